#pragma once
#include "core/base/UCancelTest.h"

#include <QByteArray>
#include <cstddef>

// The Lua 4.0 engine as the syntax checker runs it, on our own front end: a buffer is compiled
// whole; of a chunk that compiles, only an opening call of a global without arguments is carried
// out (the checker's "__stop()"), and as no global has a value, that call fails. Each run is
// self-contained: it keeps no state between runs and may run on any thread.

// Status of a run.
enum TLua4Status { lsOk = 0, lsRunError = 1, lsFileError = 2, lsSyntaxError = 3, lsMemoryError = 4 };

// What a run ends with: the status and what the engine hands its error hook.
struct RLua4Run {
  int Status = lsOk;
  bool Reported = false; // the error hook was called: Message and Line are set
  QByteArray Message;    // the error text
  int Line = -1;         // the current line of the erring code; -1 while compiling
  qsizetype End = -1;    // a compile error: the offset just past where the lexer stood
};

// A run cancelled (cancelled true) ends early as a syntax error.
RLua4Run Lua4DoBuffer(const char* buffer, size_t size, const char* name, const TCancelTest& cancelled = {});
