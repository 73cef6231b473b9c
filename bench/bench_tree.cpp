// The map tree over a map of 20,000 entries: building the model, and what the user waits for
// when the map opens (build, expand, lay out and paint the tree). Run with
// QT_QPA_PLATFORM=offscreen.
#include "core/map/UMapManager.h"
#include "ui/browser/UKRPFrame.h"
#include "ui/browser/UKRPTreeModel.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <memory>
#include <zip.h>

namespace {
const QString MapFolder = QStringLiteral("Maps/SingleMissions/Big/");

// 20,000 paths: the descriptor, 100 folders of 150 files in the map folder (a third of them
// Lua scripts) and 5,000 files elsewhere in the package.
QStringList BigMapPaths(int total = 20000)
{
  QStringList paths = {MapFolder + "map.xdb"};
  for (int folder = 0; folder < 100; ++folder)
    for (int file = 0; file < 150; ++file)
      paths << MapFolder + QStringLiteral("Part%1/Item%2.%3").arg(folder).arg(file).arg(file % 3 ? "xdb" : "lua");
  for (int i = 0; paths.size() < total; ++i)
    paths << QStringLiteral("MapObjects/Set%1/Object%2.txt").arg(i % 50).arg(i);
  return paths;
}

TMapEntryCollection BigEntries()
{
  TMapEntryCollection entries;
  for (const QString& path : BigMapPaths())
    entries.Add({mekArchive, QStringLiteral("big.krp"), {}, true, path});
  return entries;
}

// A package of empty entries with the same paths.
QString WriteBigPackage(const QTemporaryDir& dir, int total = 20000)
{
  const QString fileName = dir.filePath(QStringLiteral("big.krp"));
  int error = 0;
  zip_t* zip = zip_open(fileName.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  for (const QString& path : BigMapPaths(total))
    zip_file_add(zip, path.toUtf8().constData(), zip_source_buffer(zip, "", 0, 0), ZIP_FL_ENC_UTF_8);
  zip_close(zip);
  return fileName;
}

void BM_TreeModelBuild20k(benchmark::State& state)
{
  const TMapEntryCollection entries = BigEntries();
  TKRPTreeModel model;
  for (auto _ : state)
    model.Build(entries, MapFolder, {}, false);
  state.counters["nodes"] = double(entries.Count() + 100 + 50 + 5);
}

void BM_TreeModelBuild20kFiltered(benchmark::State& state)
{
  const TMapEntryCollection entries = BigEntries();
  TKRPTreeModel model;
  for (auto _ : state)
    model.Build(entries, MapFolder, QStringLiteral("|*.lua|*.txt"), false);
}

// Build with the folder-opening mode, then lay out and paint the first screen.
void BM_FrameOpen20k(benchmark::State& state)
{
  QTemporaryDir dir;
  TMapManager manager;
  manager.Open(WriteBigPackage(dir));
  TKRPFrame frame;
  frame.resize(260, 800);
  frame.show();
  frame.SetOpenFolders(int(state.range(0)));
  for (auto _ : state) {
    frame.BuildTree(&manager, {}, false);
    benchmark::DoNotOptimize(frame.grab());
  }
}

// What the user waits for when a map of 100,000 entries opens: the package read, the entry list
// and the tree built, the first screen painted (target under 1 s).
void BM_MapOpen100k(benchmark::State& state)
{
  QTemporaryDir dir;
  const QString package = WriteBigPackage(dir, 100000);
  TKRPFrame frame;
  frame.resize(260, 800);
  frame.show();
  std::unique_ptr<TMapManager> shown;
  for (auto _ : state) {
    auto manager = std::make_unique<TMapManager>();
    manager->Open(package);
    frame.BuildTree(manager.get(), {}, false);
    benchmark::DoNotOptimize(frame.grab());
    shown = std::move(manager); // the frame refers to it until the next one is shown
  }
}

// The refresh after every change: remember the view, rebuild, restore it, paint.
void BM_FrameRefresh20k(benchmark::State& state)
{
  QTemporaryDir dir;
  TMapManager manager;
  manager.Open(WriteBigPackage(dir));
  TKRPFrame frame;
  frame.resize(260, 800);
  frame.show();
  frame.SetOpenFolders(3);
  frame.BuildTree(&manager, {}, false);
  for (auto _ : state) {
    frame.RefreshTree();
    benchmark::DoNotOptimize(frame.grab());
  }
}
} // namespace

BENCHMARK(BM_TreeModelBuild20k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeModelBuild20kFiltered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameOpen20k)->Arg(0)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameRefresh20k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapOpen100k)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
