#pragma once
#include "core/lua/ULuaLint.h"

class TAppIniOptions;

// The [LUA_EDITOR] switch of each lint kind, for the settings dialog and the Lua pages.
bool& LuaLintOption(TAppIniOptions& options, TLuaLintKind kind);
TLuaLintKinds LuaLintKindsOf(const TAppIniOptions& options);
