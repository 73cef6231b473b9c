#include "core/lua/ULua4Engine.h"
#include "core/lua/ULua4Parser.h"

#include <QByteArray>
#include <cstring>
#include <map>
#include <exception>
#include <new>
#include <string>
#include <vector>

namespace {

struct RValue {
  int Type = ltyNil;
  QByteArray Text;
  TLua4CFunction Function = nullptr;
};

struct RFrame {
  bool C;
  int Line;
};

} // namespace

struct TLua4State {
  std::vector<RValue> Stack;
  std::map<std::string, RValue> Globals;
  std::vector<RFrame> Frames; // innermost last
  QByteArray Source;
};

namespace {

const RValue* At(TLua4State* state, int index)
{
  const int top = int(state->Stack.size());
  const int i = index > 0 ? index - 1 : top + index;
  return index != 0 && i >= 0 && i < top ? &state->Stack[size_t(i)] : nullptr;
}

// Hands the message to "_ERRORMESSAGE", if that is a function, in a frame of its own.
void ReportError(TLua4State* state, const QByteArray& message)
{
  auto it = state->Globals.find("_ERRORMESSAGE");
  if (it == state->Globals.end() || it->second.Type != ltyFunction)
    return;
  const size_t top = state->Stack.size();
  state->Stack.push_back(RValue{ltyString, message, nullptr});
  state->Frames.push_back(RFrame{true, -1});
  it->second.Function(state);
  state->Frames.pop_back();
  state->Stack.resize(top);
}

// The one thing a compiled chunk does here: its opening call of a global, which has no value.
int Run(TLua4State* state, const RLua4Chunk& chunk)
{
  if (chunk.FirstCall.empty())
    return lsOk;
  auto it = state->Globals.find(chunk.FirstCall);
  if (it != state->Globals.end() && it->second.Type != ltyNil)
    return lsOk;
  state->Frames.push_back(RFrame{false, chunk.FirstCallLine});
  ReportError(state, "attempt to call global `" + QByteArray::fromStdString(chunk.FirstCall).left(40) +
                         "' (a nil value)");
  state->Frames.pop_back();
  return lsRunError;
}

} // namespace

TLua4State* Lua4Open(int) { return new (std::nothrow) TLua4State; }

void Lua4Close(TLua4State* state) { delete state; }

void Lua4PushCFunction(TLua4State* state, TLua4CFunction function)
{
  state->Stack.push_back(RValue{ltyFunction, {}, function});
}

void Lua4SetGlobal(TLua4State* state, const char* name)
{
  if (state->Stack.empty())
    return;
  state->Globals[name] = state->Stack.back();
  state->Stack.pop_back();
}

int Lua4DoBuffer(TLua4State* state, const char* buffer, size_t size, const char* name)
{
  state->Source = name;
  try {
    RLua4Chunk chunk = TLua4Parser(buffer, size, state->Source).Parse();
    return Run(state, chunk);
  } catch (const ELua4Error& e) {
    ReportError(state, e.Message);
    return lsSyntaxError;
  } catch (const std::exception&) { // out of memory: no message, as in the engine
    return lsMemoryError;
  }
}

int Lua4GetTop(TLua4State* state) { return int(state->Stack.size()); }

int Lua4Type(TLua4State* state, int index)
{
  const RValue* value = At(state, index);
  return value ? value->Type : ltyNone;
}

size_t Lua4StrLen(TLua4State* state, int index)
{
  const RValue* value = At(state, index);
  return value && value->Type == ltyString ? size_t(value->Text.size()) : 0;
}

const char* Lua4ToString(TLua4State* state, int index)
{
  const RValue* value = At(state, index);
  return value && value->Type == ltyString ? value->Text.constData() : nullptr;
}

bool Lua4GetStack(TLua4State* state, int level, RLua4Debug* frame)
{
  if (level < 0 || level >= int(state->Frames.size()))
    return false;
  *frame = RLua4Debug();
  frame->Level = level;
  return true;
}

bool Lua4GetInfo(TLua4State* state, const char* what, RLua4Debug* frame)
{
  if (frame->Level < 0 || frame->Level >= int(state->Frames.size()))
    return false;
  const RFrame& f = state->Frames[state->Frames.size() - 1 - size_t(frame->Level)];
  if (std::strchr(what, 'S')) {
    frame->Source = f.C ? "=C" : state->Source.constData();
    frame->What = f.C ? "C" : "main";
  }
  if (std::strchr(what, 'l'))
    frame->CurrentLine = f.C ? -1 : f.Line;
  return true;
}
