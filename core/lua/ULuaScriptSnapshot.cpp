#include "core/lua/ULuaScriptSnapshot.h"
#include "core/lua/USyntaxCheckerText.h"

#include <QMutex>

namespace {
// The Lua 4.0 checker still records its errors in one list for the whole process.
QMutex& CheckMutex()
{
  static QMutex mutex;
  return mutex;
}
} // namespace

std::optional<std::vector<RLuaCheckFinding>> CheckLuaSnapshot(const RLuaScriptSnapshot& snapshot)
{
  if (snapshot.Text.isEmpty())
    return std::nullopt;
  const QByteArray engineText = ScriptToEngineText(snapshot.Text, snapshot.CodePage);
  QMutexLocker lock(&CheckMutex());
  return CheckLuaScript(snapshot.ByteOrderMark + engineText, engineText, true, true);
}
