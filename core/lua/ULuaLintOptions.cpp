/*
 * Maps each lint kind to its switch in the ini options, and packs all the switches into a kind bit
 * set. One template serves both the writable options (LuaLintOption) and the const options
 * (LuaLintKindsOf).
 */
#include "core/lua/ULuaLintOptions.h"
#include "core/settings/UAppIniOptions.h"

namespace {
template <class TOptions>
auto& Option(TOptions& options, TLuaLintKind kind)
{
  switch (kind) {
  case lkArgumentCount:
    return options.LintArgumentCount;
  case lkUnusedLocal:
    return options.LintUnusedLocals;
  case lkShadowing:
    return options.LintShadowing;
  case lkLibraryAssignment:
    return options.LintLibraryAssignment;
  // Covers lkUndefinedGlobal and any other value.
  default:
    return options.LintUndefinedGlobals;
  }
}
} // namespace

bool& LuaLintOption(TAppIniOptions& options, TLuaLintKind kind) { return Option(options, kind); }

TLuaLintKinds LuaLintKindsOf(const TAppIniOptions& options)
{
  TLuaLintKinds kinds = 0;
  for (int k = 0; k < lkKindCount; ++k)
    if (Option(options, TLuaLintKind(k)))
      kinds |= 1u << k;
  return kinds;
}
