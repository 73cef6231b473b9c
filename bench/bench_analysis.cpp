// The script analysis on a generated 10,000-line script. BM_AnalysisAndLint times one analysis
// plus the lint against the installed libraries and, in the same run, one Lua 5.1 compile of
// the script (luaL_loadbuffer): analysis_over_lua51 should stay at or below 1. Times are the
// process's CPU time, so that a parse on a thread of its own counts too.
// BM_DefinitionAndReferences times the language server answering both requests in the middle
// of the script, right after an edit (the analysis made anew) and again (kept): under 20 ms.
#include "bench/UBenchMain.h"
#include "core/libs/UExtLuaLibs.h"
#include "core/lsp/ULspServer.h"
#include "core/lua/ULuaLint.h"
#include "core/lua/USyntaxCheckerText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <ctime>

namespace {

const int Lines = 10000;
const int BlockLines = 10;

// Valid in Lua 4.0 and 5.1 alike; locals, globals, fields, calls and loops in every block.
QString GeneratedScript()
{
  QString out;
  for (int block = 0; block < Lines / BlockLines; ++block)
    out += QStringLiteral("Hero%1 = {x = %1}\r\n"
                          "function Hero%1:Count(list, limit)\r\n"
                          "  local total, n = 0, 0\r\n"
                          "  for i = 1, limit do total = total + list[i] * 2 end\r\n"
                          "  local names = {\"Каменка\", \"river\"; first = %1}\r\n"
                          "  if total > 100 and not names.first then n = n + 1 else n = n - 1 end\r\n"
                          "  while n > 0 do n = n - 1 end\r\n"
                          "  Score%1 = strsub(names[1], 1, limit) .. tostring(total)\r\n"
                          "  return self.x, total, n, Score%1\r\n"
                          "end\r\n").arg(block);
  return out;
}

// The process's CPU time: what other processes' load does not inflate.
double CpuMs()
{
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void BM_AnalysisAndLint(benchmark::State& state)
{
  const QString script = GeneratedScript();
  const QByteArray bytes = ScriptToEngineText(script, 1251);
  TExtLuaLibs libs;
  libs.SetFolder(QStringLiteral(KMSE_SOURCE_DIR "/resources/Libs/"));
  libs.Reload(true);
  const TLuaLintNames names(libs);
  double analysis = 0, lua51 = 0;
  size_t warnings = 0;
  for (auto _ : state) {
    double start = CpuMs();
    {
      const TLuaAnalysis a(script);
      warnings = LintLuaScript(a, names).size();
    }
    analysis += CpuMs() - start;
    start = CpuMs();
    lua_State* L = luaL_newstate();
    benchmark::DoNotOptimize(luaL_loadbuffer(L, bytes.constData(), size_t(bytes.size()), "script"));
    lua_close(L);
    lua51 += CpuMs() - start;
  }
  const double n = double(state.iterations());
  state.counters["analysis_lint_cpu_ms"] = analysis / n;
  state.counters["lua51_cpu_ms"] = lua51 / n;
  state.counters["analysis_over_lua51"] = analysis / lua51;
  state.counters["warnings"] = double(warnings);
}
BENCHMARK(BM_AnalysisAndLint)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_DefinitionAndReferences(benchmark::State& state)
{
  const QString uri = QStringLiteral("file:///bench/script.lua");
  TLspServer server([](const QByteArray&) {}, {});
  int id = 0;
  auto send = [&](const QString& method, const QJsonObject& params, bool request) {
    QJsonObject m{{"jsonrpc", "2.0"}, {"method", method}, {"params", params}};
    if (request)
      m.insert("id", ++id);
    server.Handle(QJsonDocument(m).toJson(QJsonDocument::Compact), 0);
  };
  send("initialize", {}, true);
  send("textDocument/didOpen", {{"textDocument", QJsonObject{{"uri", uri}, {"version", 1}, {"text", GeneratedScript()}}}}, false);
  const int middle = Lines / 2 + 2; // "  local total, n = 0, 0" of a block
  const QJsonObject at{{"textDocument", QJsonObject{{"uri", uri}}}, {"position", QJsonObject{{"line", middle + 1}, {"character", 24}}}};
  QJsonObject references = at;
  references.insert("context", QJsonObject{{"includeDeclaration", true}});
  const QJsonObject edit{{"textDocument", QJsonObject{{"uri", uri}, {"version", 2}}},
                         {"contentChanges", QJsonArray{QJsonObject{
                           {"range", QJsonObject{{"start", QJsonObject{{"line", 0}, {"character", 0}}},
                                                 {"end", QJsonObject{{"line", 0}, {"character", 0}}}}},
                           {"text", " "}}}}};
  double afterEdit = 0, kept = 0;
  for (auto _ : state) {
    send("textDocument/didChange", edit, false);
    double start = CpuMs();
    send("textDocument/definition", at, true);
    send("textDocument/references", references, true);
    afterEdit += CpuMs() - start;
    start = CpuMs();
    send("textDocument/definition", at, true);
    send("textDocument/references", references, true);
    kept += CpuMs() - start;
  }
  const double n = double(state.iterations());
  state.counters["after_edit_cpu_ms"] = afterEdit / n;
  state.counters["kept_cpu_ms"] = kept / n;
}
BENCHMARK(BM_DefinitionAndReferences)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

KMSE_BENCHMARK_MAIN()
