/*
 * Runs the Lua 4.0 and Lua 5.1 syntax checkers over a script's bytes, and turns each failure into
 * a finding whose message is decoded from the code page.
 */
#include "core/lua/ULuaScriptCheck.h"
#include "core/base/ULegacyCodec.h"
#include "core/lua/ULua4SyntaxChecker.h"
#include "core/lua/ULua5SyntaxChecker.h"

std::vector<RLuaCheckFinding> CheckLuaScript(const QByteArray& engineText, int codePage, bool lua4, bool lua5)
{
  // Both engines read the same bytes.
  return CheckLuaScript(engineText, engineText, lua4, lua5, codePage);
}

std::vector<RLuaCheckFinding> CheckLuaScript(const QByteArray& lua4Bytes, const QByteArray& lua5Bytes, bool lua4, bool lua5,
                                             int codePage, const TCancelTest& cancelled)
{
  std::vector<RLuaCheckFinding> findings;
  QByteArray message;
  int line = -1;
  // A Lua 4.0 error returns at once as the only finding, so Lua 5.1 never judges a script Lua 4.0
  // rejects.
  if (lua4 && !TLua4SyntaxChecker().CheckBytes(lua4Bytes, message, line, cancelled))
    return {RLuaCheckFinding{true, line, DecodeLegacy(message, codePage)}};
  if (lua5 && !TLua5SyntaxChecker().CheckBytes(lua5Bytes, message, line, cancelled))
    findings.push_back(RLuaCheckFinding{false, line, DecodeLegacy(message, codePage)});
  return findings;
}
