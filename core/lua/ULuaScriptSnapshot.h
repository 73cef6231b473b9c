#pragma once
#include "core/lua/ULuaScriptCheck.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// A Lua page's text with what its check needs, copied so that the check can run away from the
// editor's thread.
struct RLuaScriptSnapshot {
  QString Text;
  QByteArray ByteOrderMark; // the mark the script is saved with: Lua 4.0 sees it in front
  int CodePage = 1251;      // the legacy code page the engines read the script in
};

// Lua 4.0, then Lua 5.1 when it passed; nothing for an empty text, which is not checked.
// Once Lua 4.0 passed, beside (when given) runs on a thread of its own while the Lua 5.1
// compile runs, and has ended when this returns. Safe to call from any thread. Cancelled:
// ends early, with findings that mean nothing.
std::optional<std::vector<RLuaCheckFinding>> CheckLuaSnapshot(const RLuaScriptSnapshot& snapshot,
                                                              const TCancelTest& cancelled = {},
                                                              const std::function<void()>& beside = {});
