/*
 * Compiles a script with the Lua 5.1 library in a fresh state that is closed on every return, so
 * nothing runs and nothing carries over between checks. The compile pulls the script through
 * ReadPiece in pieces, which lets a cancel test stop it between pieces. On failure, the error
 * string left on the stack is split into line and message, and the line is mapped to the editor's
 * way of counting lines. Check puts the text into the code page first and decodes the message back
 * from it.
 */
#include "core/lua/ULua5SyntaxChecker.h"
#include "core/base/ULegacyCodec.h"
#include "core/lua/USyntaxCheckerText.h"

#include <lua.hpp>
#include <algorithm>
#include <memory>

namespace {

const char* const ChunkName = "script";
// The compile reads the script in pieces this large, asking between them whether to go on.
constexpr qsizetype PieceSize = 64 * 1024;

struct RPieces {
  const QByteArray& Script;
  const TCancelTest& Cancelled;
  qsizetype Pos = 0;
};

const char* ReadPiece(lua_State*, void* data, size_t* size)
{
  auto& p = *static_cast<RPieces*>(data);
  // The first piece is handed out before any cancel test, so a cancel only cuts the script short
  // after some text was read; returning null with size 0 tells lua_load the input has ended.
  if (p.Pos >= p.Script.size() || (p.Pos > 0 && p.Cancelled && p.Cancelled())) {
    *size = 0;
    return nullptr;
  }
  const qsizetype n = std::min(PieceSize, p.Script.size() - p.Pos);
  const char* piece = p.Script.constData() + p.Pos;
  p.Pos += n;
  *size = size_t(n);
  return piece;
}

} // namespace

// Splits "CHUNK:LINE: MESSAGE" at the first ':' followed by digits and another ':'.
void TLua5SyntaxChecker::SplitMessage(const QByteArray& text, QByteArray& message, int& line)
{
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n) {
    if (text[i] != ':') {
      ++i;
      continue;
    }
    qsizetype j = i + 1;
    while (j < n && text[j] >= '0' && text[j] <= '9')
      ++j;
    if (j > i + 1 && j < n && text[j] == ':') {
      bool ok = false;
      line = text.mid(i + 1, j - i - 1).toInt(&ok);
      if (!ok)
        line = 0;
      message = text.mid(j + 1);
      return;
    }
    i = j == i + 1 ? i + 2 : j; // the character right after a lone ':' is never a start
  }
  message = text;
  line = 0;
}

bool TLua5SyntaxChecker::CheckBytes(const QByteArray& script, QByteArray& message, int& line,
                                    const TCancelTest& cancelled)
{
  std::unique_ptr<lua_State, void (*)(lua_State*)> state(luaL_newstate(), lua_close);
  if (!state) {
    message = "not enough memory";
    line = 0;
    return false;
  }
  lua_State* L = state.get();
  RPieces pieces{script, cancelled};
  if (lua_load(L, ReadPiece, &pieces, ChunkName) == 0)
    return true;
  QByteArray text;
  if (lua_gettop(L) > 0 && lua_type(L, -1) == LUA_TSTRING) {
    size_t length = 0;
    const char* chars = lua_tolstring(L, -1, &length);
    text = QByteArray(chars, qsizetype(length));
  }
  SplitMessage(text, message, line);
  line = EditorLineOfEngineLine(script, line, lcLua51);
  return false;
}

bool TLua5SyntaxChecker::Check(const QString& script, QString& message, int& line, int codePage)
{
  QByteArray bytes;
  if (CheckBytes(ScriptToEngineText(script, codePage), bytes, line))
    return true;
  message = DecodeLegacy(bytes, codePage);
  return false;
}
