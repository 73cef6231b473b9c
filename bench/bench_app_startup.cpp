// The main window from nothing to painted with the bundled sample map open: creating the window
// (resource cache, library set), opening the map with its descriptor and script pages, showing
// and painting. The process start (loading the libraries, the platform plugin, fonts) is not in
// it; scripts/screenshots prints the whole start as the user sees it. Run after building the
// sample map (build/Sample.krp), with QT_QPA_PLATFORM=offscreen.
#include "app/UMainForm.h"
#include "core/map/UMapManager.h"

#include <QApplication>
#include <QFileInfo>
#include <benchmark/benchmark.h>

namespace {
QString SampleMap()
{
  return QCoreApplication::applicationDirPath() + QStringLiteral("/../Sample.krp");
}

void BM_MainWindowWithSampleMap(benchmark::State& state)
{
  if (!QFileInfo::exists(SampleMap())) {
    state.SkipWithError("build/Sample.krp is missing");
    return;
  }
  for (auto _ : state) {
    TMainForm window;
    window.show();
    if (!window.OpenMap(SampleMap()))
      state.SkipWithError("the sample map did not open");
    QApplication::processEvents();
    window.repaint();
    benchmark::DoNotOptimize(window.GetPageCount());
  }
}
BENCHMARK(BM_MainWindowWithSampleMap)->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
