// The syntax checks the Lua editor runs after every keystroke, on a generated 10,000-line script.
// The Lua 4.0 parse runs on a thread of its own: its benchmarks count the whole process's time.
// lua4_over_lua51 and keystroke_over_lua51 compare with one Lua 5.1 compile, timed in the
// same process: the Lua 4.0 check should stay at or below 1, the keystroke work within 2.5.
#include "bench/UBenchMain.h"
#include "core/lua/ULua4SyntaxChecker.h"
#include "core/lua/ULua5SyntaxChecker.h"
#include "core/lua/ULuaScriptFunctionsScaner.h"
#include "core/lua/USyntaxCheckerText.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <chrono>

namespace {

const int CodePage = 1251;

// Valid in Lua 4.0 and 5.1 alike, so both engines read it to the end.
QString GeneratedScript(int lines)
{
  QString out;
  int n = 0;
  while (n < lines) {
    const QString i = QString::number(n);
    out += QStringLiteral(
               "-- part %1: objects, loops and strings\r\n"
               "function Obj%1:Update(dx, dy, ...)\r\n"
               "  local x, y = self.x + dx * 2, self.y - dy / 3\r\n"
               "  local t = {1, 2, 3, \"four\"; name = \"obj%1\", [x] = y, nested = {a = 1}}\r\n"
               "  if x > 10 and y < 20 or not self.hidden then\r\n"
               "    self:Move(x, y, \"Река Каменка\")\r\n"
               "  elseif x == y then\r\n"
               "    t.name = t.name .. \"-\" .. x\r\n"
               "  else\r\n"
               "    for k, v in t do print(k, v) end\r\n"
               "  end\r\n"
               "  for j = 1, 10, 2 do x = x + j ^ 2 end\r\n"
               "  while x > 0 do x = x - 1 if x == 5 then break end end\r\n"
               "  repeat y = y + 1 until y >= 100\r\n"
               "  return x, y, [[long\r\n string]]\r\n"
               "end\r\n"
               "SetObjectPosition(\"hero%1\", 10, 20, 0); StartThread(Obj%1.Update)\r\n")
               .arg(i);
    n += 17;
  }
  return out;
}

const QString& Script()
{
  static const QString script = GeneratedScript(10000);
  return script;
}

const QByteArray& ScriptBytes()
{
  static const QByteArray bytes = ScriptToEngineText(Script(), CodePage);
  return bytes;
}

void Lua51Compile()
{
  lua_State* L = luaL_newstate();
  const QByteArray& bytes = ScriptBytes();
  if (luaL_loadbuffer(L, bytes.constData(), size_t(bytes.size()), "script") != 0)
    std::abort();
  lua_close(L);
}

void Lua4Check()
{
  QString message;
  int line = 0;
  if (!TLua4SyntaxChecker().Check(Script(), message, line, CodePage))
    std::abort();
}

// As the Lua page does it: the text put into the code page once, for both engines.
void Keystroke()
{
  const QByteArray bytes = ScriptToEngineText(Script(), CodePage);
  QByteArray message;
  int line = 0;
  if (TLua4SyntaxChecker().CheckBytes(bytes, message, line))
    TLua5SyntaxChecker().CheckBytes(bytes, message, line);
  TLuaScriptFunctionsScaner scanner;
  scanner.Scan(Script());
  benchmark::DoNotOptimize(scanner.Count());
}

void BM_Lua51Compile(benchmark::State& state)
{
  for (auto _ : state)
    Lua51Compile();
}
BENCHMARK(BM_Lua51Compile)->Unit(benchmark::kMillisecond);

void BM_Lua4Check(benchmark::State& state)
{
  for (auto _ : state)
    Lua4Check();
}
BENCHMARK(BM_Lua4Check)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_Lua5Check(benchmark::State& state)
{
  for (auto _ : state) {
    QString message;
    int line = 0;
    TLua5SyntaxChecker().Check(Script(), message, line, CodePage);
  }
}
BENCHMARK(BM_Lua5Check)->Unit(benchmark::kMillisecond);

void BM_Keystroke(benchmark::State& state)
{
  for (auto _ : state)
    Keystroke();
}
BENCHMARK(BM_Keystroke)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Hostile shape: 900 nested functions of 150 locals each, then 300,000 global references at
// the bottom. Telling globals from outer locals must not walk every enclosing function.
void BM_Lua4NestedLocals(benchmark::State& state)
{
  QByteArray script;
  QByteArray locals;
  for (int i = 0; i < 150; ++i)
    locals += "local v" + QByteArray::number(i) + ' ';
  for (int i = 0; i < 900; ++i)
    script += "x = function() " + locals + '\n';
  for (int i = 0; i < 300000; ++i)
    script += "y = g\n";
  for (int i = 0; i < 900; ++i)
    script += " end";
  for (auto _ : state) {
    QByteArray message;
    int line = 0;
    if (!TLua4SyntaxChecker().CheckBytes(script, message, line))
      std::abort();
  }
}
BENCHMARK(BM_Lua4NestedLocals)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The three measured in turn, round after round, so both sides see the same machine load.
void BM_RatiosToLua51Compile(benchmark::State& state)
{
  using Clock = std::chrono::steady_clock;
  Clock::duration lua51{}, lua4{}, keystroke{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    Lua51Compile();
    auto t1 = Clock::now();
    Lua4Check();
    auto t2 = Clock::now();
    Keystroke();
    auto t3 = Clock::now();
    lua51 += t1 - t0;
    lua4 += t2 - t1;
    keystroke += t3 - t2;
  }
  state.counters["lua4_over_lua51"] = double(lua4.count()) / double(lua51.count());
  state.counters["keystroke_over_lua51"] = double(keystroke.count()) / double(lua51.count());
}
BENCHMARK(BM_RatiosToLua51Compile)->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace

KMSE_BENCHMARK_MAIN()
