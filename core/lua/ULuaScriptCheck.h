#pragma once
#include "core/base/UCancelTest.h"

#include <QByteArray>
#include <QString>
#include <vector>

// One complaint of a script check: the Lua 4.0 error, or a Lua 5.1 incompatibility.
struct RLuaCheckFinding {
  bool Lua4 = true;  // false: the Lua 5.1 warning
  int Line = -1;     // 1-based, as the editor counts lines (CR, LF and CR LF each end one);
                     // -1 (Lua 4.0) or 0 (Lua 5.1) when the engine names no line
  QString Message;   // as the checker gives it, decoded from the code page
};

// The check the editor runs after every change: Lua 4.0 decides; Lua 5.1 only warns, and only
// about what Lua 4.0 accepted. With one engine switched off the other runs alone. The bytes
// are the script in the code page (ScriptToEngineText). No findings: the script passed.
// Safe on any thread.
std::vector<RLuaCheckFinding> CheckLuaScript(const QByteArray& engineText, int codePage, bool lua4 = true, bool lua5 = true);
// The same with each engine given its own bytes: Lua 4.0 reads the script as the game stores it
// (a byte-order mark included), Lua 5.1 judges the text. Cancelled: ends early, with findings
// that mean nothing.
std::vector<RLuaCheckFinding> CheckLuaScript(const QByteArray& lua4Bytes, const QByteArray& lua5Bytes, bool lua4, bool lua5,
                                             int codePage, const TCancelTest& cancelled = {});
