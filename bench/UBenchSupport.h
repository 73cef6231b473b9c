#pragma once
// What the widget benchmarks share: per-thread CPU time, percentiles, typed keys, timing per
// operation, and a main that runs them in an application on the offscreen platform unless
// another one is asked for.
#include "core/base/UProcessSetup.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

inline double ThreadCpuMs()
{
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

inline double Percentile(std::vector<double> values, double p)
{
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[size_t(p * double(values.size() - 1))];
}

// One key typed into a widget: Return for "\r", otherwise the character as text.
inline void PressKey(QWidget* editor, QChar c)
{
  const int key = c == u'\r' ? int(Qt::Key_Return) : c == u' ' ? int(Qt::Key_Space) : int(Qt::Key_unknown);
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, c == u'\r' ? QString() : QString(c));
  QApplication::sendEvent(editor, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, c == u'\r' ? QString() : QString(c));
  QApplication::sendEvent(editor, &release);
}

// Runs the event loop until the widgets' background work is done (ten passes in a row that take
// under a millisecond each), at most ten seconds: what a user's pause after opening a page gives.
inline void SettleEvents()
{
  QElapsedTimer total;
  total.start();
  for (int quiet = 0; quiet < 10 && total.elapsed() < 10000;) {
    QElapsedTimer pass;
    pass.start();
    QCoreApplication::processEvents();
    quiet = pass.nsecsElapsed() < 1000000 ? quiet + 1 : 0;
  }
}

// Times op per iteration with the events it leaves (repaints, timers); prepare, when given, runs
// untimed before each. Counters: wall clock median, p95 and worst, and this thread's CPU time
// (which other load disturbs less), median and worst.
inline void MeasurePerOperation(benchmark::State& state, const std::function<void()>& prepare,
                                const std::function<void()>& op)
{
  std::vector<double> times, cpuTimes;
  for (auto _ : state) {
    if (prepare)
      prepare();
    QElapsedTimer timer;
    timer.start();
    const double cpu = ThreadCpuMs();
    op();
    QCoreApplication::processEvents();
    cpuTimes.push_back(ThreadCpuMs() - cpu);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    state.SetIterationTime(ms / 1e3);
    times.push_back(ms);
  }
  state.counters["median_ms"] = Percentile(times, 0.5);
  state.counters["p95_ms"] = Percentile(times, 0.95);
  state.counters["worst_ms"] = Percentile(times, 1.0);
  state.counters["cpu_median_ms"] = Percentile(cpuTimes, 0.5);
  state.counters["cpu_worst_ms"] = Percentile(cpuTimes, 1.0);
}

inline int RunGuiBenchmarks(int argc, char** argv)
{
  SetUpProcess(); // as the programs do
  if (qgetenv("QT_QPA_PLATFORM").isEmpty())
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
