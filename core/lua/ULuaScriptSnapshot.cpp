#include "core/lua/ULuaScriptSnapshot.h"
#include "core/lua/USyntaxCheckerText.h"

std::optional<std::vector<RLuaCheckFinding>> CheckLuaSnapshot(const RLuaScriptSnapshot& snapshot,
                                                              const TCancelTest& cancelled)
{
  if (snapshot.Text.isEmpty())
    return std::nullopt;
  const QByteArray engineText = ScriptToEngineText(snapshot.Text, snapshot.CodePage);
  return CheckLuaScript(snapshot.ByteOrderMark + engineText, engineText, true, true, snapshot.CodePage, cancelled);
}
