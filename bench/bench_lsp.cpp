// The language server as a client sees it, over pipes, on a generated 10,000-line script:
// BM_DiagnosticsAfterChange times a didChange until its diagnostics arrive (median and p95 of
// 200 edits that break and mend one line by turns); BM_CompletionAndSignatureHelp times both
// requests inside a library call in the middle of the script (the whole list: libraries and
// the script's words); BM_MemoryOverChanges sends 10,000 edits and reports the server's
// resident memory after the first 1,000 and after all of them. server_cpu_ms* is the server's own
// CPU time per request, which load from other processes does not inflate.
#include "bench/UBenchMain.h"
#include "tests/tools/ULspClient.h"

#include <QFile>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <unistd.h>

namespace {

const QString Uri = QStringLiteral("file:///bench/script.lua");
const int Lines = 10000;
const int BlockLines = 10;

// Valid Lua 4.0 and 5.1; line 10k+3 of each block reads "  local n = 0".
QString GeneratedScript()
{
  QString out;
  for (int block = 0; block < Lines / BlockLines; ++block)
    out += QStringLiteral("-- Блок %1: счёт, строки и таблицы\r\n"
                          "function Count%1(list, limit)\r\n"
                          "  local total = 0\r\n"
                          "  local n = 0\r\n"
                          "  for i = 1, limit do total = total + list[i] * 2 end\r\n"
                          "  local names = {\"Каменка\", \"river\"; first = %1}\r\n"
                          "  if total > 100 and not names.first then n = n + 1 else n = n - 1 end\r\n"
                          "  while n > 0 do n = n - 1 end\r\n"
                          "  return strsub(names[1], 1, limit), total, n\r\n"
                          "end\r\n").arg(block);
  return out;
}

qint64 ResidentKb(qint64 pid)
{
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  status.open(QIODevice::ReadOnly);
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:"))
      return line.mid(6).trimmed().split(' ').first().toLongLong();
  return -1;
}

// The process's user and system CPU time in milliseconds: what a request costs the server
// whatever else loads the machine.
double CpuMs(qint64 pid)
{
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  stat.open(QIODevice::ReadOnly);
  const QList<QByteArray> fields = stat.readAll().split(')').last().trimmed().split(' ');
  return (fields.value(11).toDouble() + fields.value(12).toDouble()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// Line of the middle block's "local n = 0", broken into "local n = = 0" and back by turns.
void Toggle(TLspClient& client, int version, bool breakIt)
{
  const int line = (Lines / 2 / BlockLines) * BlockLines + 3;
  if (breakIt)
    client.Change(Uri, version, line, 12, line, 12, QStringLiteral("= "));
  else
    client.Change(Uri, version, line, 12, line, 14, QString());
}

void BM_DiagnosticsAfterChange(benchmark::State& state)
{
  TLspClient client;
  client.Initialize();
  client.Open(Uri, GeneratedScript());
  client.Diagnostics(Uri);
  std::vector<double> ms;
  int version = 1;
  const qint64 pid = client.Process().processId();
  const double cpuBefore = CpuMs(pid);
  for (auto _ : state) {
    ms.clear();
    for (int i = 0; i < 200; ++i) {
      const auto start = std::chrono::steady_clock::now();
      Toggle(client, ++version, i % 2 == 0);
      const QJsonArray diagnostics = client.Diagnostics(Uri);
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      if (diagnostics.size() != (i % 2 == 0 ? 1 : 0))
        state.SkipWithError("unexpected diagnostics");
    }
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
  state.counters["server_cpu_ms"] = (CpuMs(pid) - cpuBefore) / double(ms.size());
}
BENCHMARK(BM_DiagnosticsAfterChange)->Iterations(1)->Unit(benchmark::kMillisecond);

// Medians of 100 requests each, in milliseconds.
void BM_CompletionAndSignatureHelp(benchmark::State& state)
{
  TLspClient client({QStringLiteral("--libs"), QStringLiteral(KMSE_SOURCE_DIR "/resources/Libs")});
  client.Initialize();
  const QString script = GeneratedScript();
  client.Open(Uri, script);
  client.Diagnostics(Uri);
  const int line = (Lines / 2 / BlockLines) * BlockLines + 8;
  const QJsonObject params{{"textDocument", QJsonObject{{"uri", Uri}}},
                           {"position", QJsonObject{{"line", line}, {"character", 26}}}}; // after "strsub(names[1], "
  std::vector<double> completion, signature;
  const qint64 pid = client.Process().processId();
  const double cpuBefore = CpuMs(pid);
  const auto timed = [&](const QString& method, std::vector<double>& into) {
    const auto start = std::chrono::steady_clock::now();
    const QJsonValue result = client.Call(method, params);
    into.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    return result;
  };
  for (auto _ : state)
    for (int i = 0; i < 100; ++i) {
      if (timed(QStringLiteral("textDocument/completion"), completion).toObject()["items"].toArray().isEmpty() ||
          timed(QStringLiteral("textDocument/signatureHelp"), signature).toObject()["activeParameter"].toInt() != 1)
        state.SkipWithError("unexpected answer");
    }
  std::sort(completion.begin(), completion.end());
  std::sort(signature.begin(), signature.end());
  state.counters["completion_median_ms"] = completion[completion.size() / 2];
  state.counters["signature_median_ms"] = signature[signature.size() / 2];
  state.counters["server_cpu_ms_per_pair"] = (CpuMs(pid) - cpuBefore) / double(completion.size());
}
BENCHMARK(BM_CompletionAndSignatureHelp)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MemoryOverChanges(benchmark::State& state)
{
  TLspClient client;
  client.Initialize();
  client.Open(Uri, GeneratedScript());
  client.Diagnostics(Uri);
  int version = 1;
  qint64 warm = 0;
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) {
      Toggle(client, ++version, i % 2 == 0);
      if (i % 10 == 9) // a few edits at a time, as a typist's bursts; each burst is checked once
        client.Diagnostics(Uri);
      if (i == 999)
        warm = ResidentKb(client.Process().processId());
    }
  }
  state.counters["rss_after_1000_kb"] = double(warm);
  state.counters["rss_after_10000_kb"] = double(ResidentKb(client.Process().processId()));
}
BENCHMARK(BM_MemoryOverChanges)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

KMSE_BENCHMARK_MAIN()
