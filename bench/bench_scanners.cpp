// The script scanners on a generated 10,000-line script (about 400 KB: many functions, strings and
// comments) and on 4x and 16x that size. The outline rescans after every keystroke, so the
// functions scan (lexer included) is compared with Lua 5.1 compiling the same text, timed in
// turn in one process: functions_over_lua51 should stay at or below 0.5.
#include "bench/UBenchMain.h"
#include "core/base/ULegacyCodec.h"
#include "core/lua/ULuaScriptFunctionsScaner.h"
#include "core/lua/ULuaScriptTokensScaner.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <chrono>
#include <cstdlib>
#include <map>

namespace {

// Each unit of GeneratedScript is 20 lines, so the base of 10,000 lines is 500 units, and Script
// multiplies this count by its argument.
constexpr int BaseLines = 10000;

// Appends one 20-line unit per step of 20, so a count that is not a multiple of 20 is rounded up
// (10,010 lines give 501 units). Each unit numbers its names by its first line (0, 20, 40, …), so
// no two Quest tables or helpers share a name. The units mix named, assigned and anonymous
// functions, a nested local function, and the word function inside a long string and a comment.
QString GeneratedScript(int lines)
{
  QString out;
  for (int n = 0; n < lines; n += 20) {
    const QString i = QString::number(n);
    out += QStringLiteral(
               "-- Part %1: the hero's route and the messages of the quest\r\n"
               "function Quest%1.OnEnter(heroName, x, y)\r\n"
               "  local text = \"Герой \" .. heroName .. \" входит в клетку \" .. x .. \",\" .. y\r\n"
               "  if x > 10 and y < 20 then ShowMessage(text) end -- tell the player\r\n"
               "  return 'done'\r\n"
               "end\r\n"
               "Quest%1.Check = function(a, b)\r\n"
               "  --[[ The check runs every turn;\r\n"
               "       it must stay cheap. ]]\r\n"
               "  local t = {1, 2.5, 0x1F, 1e3, name = \"q%1\", [a] = b}\r\n"
               "  for k, v in pairs(t) do print(k, v) end\r\n"
               "  return a == b or t.name ~= nil\r\n"
               "end\r\n"
               "do local function helper%1(...)\r\n"
               "  local s = [[long string with function inside\r\n"
               "  that spans lines]]\r\n"
               "  return s, call(function(z) return z * 2 end, 21)\r\n"
               "end end\r\n"
               "Quest%1.Handlers = { onWin = function() Win(PLAYER_1) end }\r\n"
               "AddGold(PLAYER_1, 100); OnEnterCell(12, 34, \"Quest%1.OnEnter\")\r\n")
               .arg(i);
  }
  return out;
}

// The script at 1x, 4x or 16x the base size.
const QString& Script(int times)
{
  // Each size is generated once per process; the returned reference stays valid because std::map
  // nodes do not move when later sizes are inserted.
  static std::map<int, QString> scripts;
  auto it = scripts.find(times);
  if (it == scripts.end())
    it = scripts.emplace(times, GeneratedScript(BaseLines * times)).first;
  return it->second;
}

// The encoded bytes are cached per size the same way, since luaL_loadbuffer takes bytes rather
// than a QString.
const QByteArray& ScriptBytes(int times)
{
  static std::map<int, QByteArray> bytes;
  auto it = bytes.find(times);
  if (it == bytes.end())
    it = bytes.emplace(times, EncodeLegacyOrThrow(Script(times))).first;
  return it->second;
}

void Lua51Compile(const QByteArray& bytes)
{
  // A fresh state per call, so each timed compile includes creating and closing it;
  // luaL_loadbuffer only compiles the chunk and never runs it.
  lua_State* L = luaL_newstate();
  if (luaL_loadbuffer(L, bytes.constData(), size_t(bytes.size()), "script") != 0)
    std::abort(); // the generated script must compile to the end
  lua_close(L);
}

// The scanner is built inside the call, so its setup is timed with the scan; the returned count
// gives DoNotOptimize a result that depends on the scan.
int FunctionsScan(const QString& text)
{
  TLuaScriptFunctionsScaner scaner;
  scaner.Scan(text);
  return scaner.Count();
}

void BM_FunctionsScan(benchmark::State& state)
{
  const QString& text = Script(int(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(FunctionsScan(text));
  // text.size() counts UTF-16 code units, so this throughput is in characters, while
  // BM_Lua51LoadBuffer reports encoded bytes.
  state.SetBytesProcessed(state.iterations() * text.size());
  state.SetComplexityN(text.size());
}
// Arguments 1, 4 and 16 mean 10,000, 40,000 and 160,000 lines; Complexity(oN) fits the times
// against the N set in each run.
BENCHMARK(BM_FunctionsScan)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_Lua51LoadBuffer(benchmark::State& state)
{
  const QByteArray& bytes = ScriptBytes(int(state.range(0)));
  for (auto _ : state)
    Lua51Compile(bytes);
  state.SetBytesProcessed(state.iterations() * bytes.size());
  state.SetComplexityN(bytes.size());
}
BENCHMARK(BM_Lua51LoadBuffer)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_TokensScan(benchmark::State& state)
{
  const QString& text = Script(int(state.range(0)));
  for (auto _ : state) {
    // Built inside the loop, so construction is timed as in FunctionsScan.
    TLuaScriptTokensScaner scaner;
    scaner.Scan(text);
    benchmark::DoNotOptimize(scaner.Count());
  }
  state.SetBytesProcessed(state.iterations() * text.size());
  state.SetComplexityN(text.size());
}
BENCHMARK(BM_TokensScan)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// Both measured in turn, round after round, so both see the same machine load.
void BM_FunctionsScanOverLua51(benchmark::State& state)
{
  using Clock = std::chrono::steady_clock;
  const QString& text = Script(1);
  const QByteArray& bytes = ScriptBytes(1);
  // Both durations are summed over all rounds, and the ratio is taken from the totals: 30 ms of
  // scanning over 60 ms of compiling gives 0.5.
  Clock::duration lua51{}, functions{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    Lua51Compile(bytes);
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(FunctionsScan(text));
    auto t2 = Clock::now();
    lua51 += t1 - t0;
    functions += t2 - t1;
  }
  state.counters["functions_over_lua51"] = double(functions.count()) / double(lua51.count());
  state.counters["script_kb"] = double(bytes.size()) / 1024;
  // One extra scan after the loop, only to report how many functions it finds.
  state.counters["functions"] = FunctionsScan(text);
}
// MinTime(3) keeps rounds running for at least three seconds, so the totals cover many pairs.
BENCHMARK(BM_FunctionsScanOverLua51)->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace

KMSE_BENCHMARK_MAIN()
