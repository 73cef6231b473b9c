// The main window from nothing to painted with the bundled sample map open: creating the window
// (resource cache, library set), opening the map with its descriptor and script pages, showing
// and painting. Also the idle update of the actions over a map of 20,000 entries with a file
// selected, which runs five times a second. The process start (loading the libraries, the platform plugin, fonts) is not in
// it; scripts/screenshots prints the whole start as the user sees it. Run after building the
// sample map (build/Sample.krp), with QT_QPA_PLATFORM=offscreen.
#include "app/UMainForm.h"
#include "core/map/UMapManager.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <zip.h>

#include "ui/UMessages.h"
#include "ui/browser/UKRPFrame.h"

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
// Entries named like the last one selected, so the lookup of the selection scans the whole list.
void BM_IdleUpdate20k(benchmark::State& state)
{
  QTemporaryDir dir;
  const QString fileName = dir.filePath(QStringLiteral("big.krp"));
  int error = 0;
  zip_t* zip = zip_open(fileName.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  const QString folder = QStringLiteral("Maps/SingleMissions/Big/");
  static const char descriptor[] = "<AdvMapDesc/>";
  zip_file_add(zip, (folder + QStringLiteral("map.xdb")).toUtf8().constData(),
               zip_source_buffer(zip, descriptor, sizeof descriptor - 1, 0), 0);
  for (int i = 0; i < 20000; ++i)
    zip_file_add(zip, QStringLiteral("%1Part%2/Item%3.lua").arg(folder).arg(i % 100).arg(i).toUtf8().constData(),
                 zip_source_buffer(zip, "", 0, 0), 0);
  zip_close(zip);
  TMainForm window;
  if (!window.OpenMap(fileName)) {
    state.SkipWithError("the map did not open");
    return;
  }
  window.KRPFrame()->SelectPath(folder + QStringLiteral("Part99/Item19999.lua"));
  for (auto _ : state)
    window.UpdateActions();
}
BENCHMARK(BM_IdleUpdate20k)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  // A message box would wait for a click that never comes.
  SetMessageHandler([](TMessageKind, const QString& text) {
    qWarning("message: %s", qPrintable(text));
    return true;
  });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
