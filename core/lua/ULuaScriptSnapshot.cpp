/*
 * Converts the snapshot into engine bytes and runs the two engines in turn, overlapping the
 * optional beside callback with the Lua 5.1 pass.
 */
#include "core/lua/ULuaScriptSnapshot.h"
#include "core/lua/USyntaxCheckerText.h"

#include <future>
#include <system_error>

std::optional<std::vector<RLuaCheckFinding>> CheckLuaSnapshot(const RLuaScriptSnapshot& snapshot,
                                                              const TCancelTest& cancelled,
                                                              const std::function<void()>& beside)
{
  if (snapshot.Text.isEmpty())
    return std::nullopt;
  const QByteArray engineText = ScriptToEngineText(snapshot.Text, snapshot.CodePage);
  // The byte-order mark goes only in front of the Lua 4.0 bytes.
  const QByteArray lua4Bytes = snapshot.ByteOrderMark + engineText;
  auto engine = [&](bool lua4) {
    return CheckLuaScript(lua4Bytes, engineText, lua4, !lua4, snapshot.CodePage, cancelled);
  };
  std::vector<RLuaCheckFinding> findings = engine(true);
  // A Lua 4.0 error or a cancel returns here, before beside starts, so beside does not run in
  // those cases.
  if (!findings.empty() || (cancelled && cancelled()))
    return findings;
  std::future<void> besideDone;
  if (beside) {
    // std::async throws std::system_error when it cannot start a thread; beside then runs here
    // after the Lua 5.1 pass.
    try {
      besideDone = std::async(std::launch::async, beside);
    } catch (const std::system_error&) { // no thread to be had: it runs after the compile
    }
  }
  findings = engine(false);
  // get waits for beside to end and rethrows any exception it threw.
  if (besideDone.valid())
    besideDone.get();
  else if (beside)
    beside();
  return findings;
}
