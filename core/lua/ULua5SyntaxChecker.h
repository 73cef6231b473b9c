#pragma once
#include "core/base/UCancelTest.h"

#include <QByteArray>
#include <QString>

// Lua 5 incompatibilities: compiles (never runs) the script with liblua5.1.
class TLua5SyntaxChecker {
public:
  // True when the script compiles. Otherwise the engine's message (its leading blank kept) and
  // the line as the editor counts lines (CR, LF and CR LF each end one), 0 when the message
  // names none. The script is put into the code page first. Never throws for a bad script.
  bool Check(const QString& script, QString& message, int& line, int codePage);
  // Cancelled: the compile is handed no more text and fails early with a meaningless message.
  bool CheckBytes(const QByteArray& script, QByteArray& message, int& line, const TCancelTest& cancelled = {});
  // The engine's "CHUNK:LINE: MESSAGE" taken apart; the whole text and line 0 without a line part.
  static void SplitMessage(const QByteArray& text, QByteArray& message, int& line);
};
