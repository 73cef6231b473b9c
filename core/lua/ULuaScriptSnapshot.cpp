#include "core/lua/ULuaScriptSnapshot.h"
#include "core/lua/USyntaxCheckerText.h"

#include <future>

std::optional<std::vector<RLuaCheckFinding>> CheckLuaSnapshot(const RLuaScriptSnapshot& snapshot,
                                                              const TCancelTest& cancelled,
                                                              const std::function<void()>& beside)
{
  if (snapshot.Text.isEmpty())
    return std::nullopt;
  const QByteArray engineText = ScriptToEngineText(snapshot.Text, snapshot.CodePage);
  const QByteArray lua4Bytes = snapshot.ByteOrderMark + engineText;
  auto engine = [&](bool lua4) {
    return CheckLuaScript(lua4Bytes, engineText, lua4, !lua4, snapshot.CodePage, cancelled);
  };
  std::vector<RLuaCheckFinding> findings = engine(true);
  if (!findings.empty() || (cancelled && cancelled()))
    return findings;
  std::future<void> besideDone;
  if (beside)
    besideDone = std::async(std::launch::async, beside);
  findings = engine(false);
  if (besideDone.valid())
    besideDone.get();
  return findings;
}
