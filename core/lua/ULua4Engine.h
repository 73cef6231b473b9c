#pragma once
#include <cstddef>

// The Lua 4.0 engine as the syntax checker drives it: a small C interface over our own front
// end. Running a buffer compiles it whole; of a chunk that compiles, only an opening call of a
// global without arguments is carried out (the checker's "__stop()"), nothing else runs.
struct TLua4State;
using TLua4CFunction = int (*)(TLua4State*);

// Status of a run.
enum TLua4Status { lsOk = 0, lsRunError = 1, lsFileError = 2, lsSyntaxError = 3, lsMemoryError = 4 };
// Types of stack values.
enum TLua4Type { ltyNone = -1, ltyNil = 1, ltyString = 3, ltyFunction = 5 };

// A stack frame, filled by Lua4GetStack and completed by Lua4GetInfo.
struct RLua4Debug {
  int Level = 0;
  const char* Source = nullptr; // "S": the chunk name
  const char* What = nullptr;   // "S": "main" or "C"
  int CurrentLine = -1;         // "l": -1 when the frame has no line (a C function)
};

TLua4State* Lua4Open(int stackSize); // 0: the default size; null when out of memory
void Lua4Close(TLua4State* state);
void Lua4PushCFunction(TLua4State* state, TLua4CFunction function);
void Lua4SetGlobal(TLua4State* state, const char* name); // pops the value
// Compiles and runs; on an error calls the global "_ERRORMESSAGE" with the text and returns
// lsSyntaxError or lsRunError.
int Lua4DoBuffer(TLua4State* state, const char* buffer, size_t size, const char* name);
int Lua4GetTop(TLua4State* state);
int Lua4Type(TLua4State* state, int index); // 1-based from the bottom, negative from the top
size_t Lua4StrLen(TLua4State* state, int index);
const char* Lua4ToString(TLua4State* state, int index); // null unless a string
// Frame at a level (0 the running function, 1 its caller); false when there is none.
bool Lua4GetStack(TLua4State* state, int level, RLua4Debug* frame);
bool Lua4GetInfo(TLua4State* state, const char* what, RLua4Debug* frame);
