// Find, replace and search in map files, each beside what it is measured against:
//   grep       kmse-tool grep over a package of 2,000 script and text entries (about 50 MB of
//              text, deflated; scripts in cp1251, texts in UTF-16 with Cyrillic) against
//              `unzip -p PKG | grep -c PATTERN` on the same package, whole commands.
//   dialog     the search in map files dialog over the same package, from Find to the last hit
//              in the tree, with the event loop's worst delay while it runs (a 5 ms timer).
//   editor     find next and replace all in a 10,000-line script in the editor control.
// The package is generated once under $TMPDIR/kmse-bench-search.
#include "bench/UBenchSupport.h"
#include <benchmark/benchmark.h>
#include "core/base/ULegacyCodec.h"
#include "core/map/UMapManager.h"
#include "core/search/USearchReplace.h"
#include "ui/search/UEditorSearchText.h"
#include "ui/search/USearchHitsModel.h"
#include "ui/search/USearchInFilesForm.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

namespace {

const QString Pattern = QStringLiteral("StartAlarm");

QString Tool() { return QFileInfo(QFile::symLinkTarget("/proc/self/exe")).absolutePath() + "/../kmse-tool"; }

QByteArray Utf16Le(const QString& text)
{
  QByteArray out("\xFF\xFE", 2);
  out.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  return out;
}

// 1,000 scripts of about 33 KB and 1,000 texts of about 17 KB (34 KB in UTF-16); every 500th
// line holds the pattern.
QString Package()
{
  static const QString package = [] {
    const QString root = QDir::tempPath() + "/kmse-bench-search/";
    const QString file = root + "search.krp";
    if (QFileInfo::exists(file))
      return file;
    QDir(root + "src").removeRecursively();
    const QString folder = root + "src/Maps/SingleMissions/Big/";
    QDir().mkpath(folder + "Texts");
    for (int f = 0; f < 1000; ++f) {
      QString script, text;
      for (int i = 0; i < 600; ++i) {
        script += QStringLiteral("SetObjectOwner(\"hero_%1_%2\", PLAYER_%3) -- Герой %2\r\n").arg(f).arg(i).arg(i % 8);
        if (i % 500 == 250)
          script += QStringLiteral("%1(\"town_%2\")\r\n").arg(Pattern).arg(f);
        text += QStringLiteral("Герой %1 идёт в город %2, где его ждут.\r\n").arg(i).arg(f);
        if (i % 500 == 100)
          text += QStringLiteral("%1: тревога в городе %2\r\n").arg(Pattern).arg(f);
      }
      QFile lua(folder + QStringLiteral("Script%1.lua").arg(f));
      lua.open(QIODevice::WriteOnly);
      lua.write(EncodeLegacyOrThrow(script, 1251));
      QFile txt(folder + QStringLiteral("Texts/Text%1.txt").arg(f));
      txt.open(QIODevice::WriteOnly);
      txt.write(Utf16Le(text));
    }
    QProcess zip;
    zip.setWorkingDirectory(root + "src");
    zip.start("zip", {"-q", "-r", "-6", file, "Maps"});
    zip.waitForFinished(-1);
    QDir(root + "src").removeRecursively();
    return file;
  }();
  return package;
}

double RunSeconds(const QString& program, const QStringList& args)
{
  QElapsedTimer timer;
  timer.start();
  QProcess process;
  process.setStandardOutputFile(QProcess::nullDevice());
  process.start(program, args);
  process.waitForFinished(-1);
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    throw std::runtime_error(("failed: " + program + " " + args.join(' ')).toStdString());
  return timer.nsecsElapsed() / 1e9;
}

// kmse-tool grep and the unzip | grep pipe, alternately; counters: both times and their ratio.
void GrepBeside(benchmark::State& state, const QStringList& options)
{
  const QString package = Package();
  double grep = 0, baseline = 0;
  for (auto _ : state) {
    const double g = RunSeconds(Tool(), QStringList{"grep", package, Pattern} + options);
    const double b = RunSeconds("sh", {"-c", QStringLiteral("unzip -p '%1' | grep -c %2").arg(package, Pattern)});
    grep += g;
    baseline += b;
    state.SetIterationTime(g);
  }
  state.counters["grep_s"] = grep / state.iterations();
  state.counters["unzip_grep_s"] = baseline / state.iterations();
  state.counters["over_unzip_grep"] = grep / baseline;
}

void BM_GrepPackage(benchmark::State& state) { GrepBeside(state, {}); }
BENCHMARK(BM_GrepPackage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GrepPackageMatchCase(benchmark::State& state) { GrepBeside(state, {"--case"}); }
BENCHMARK(BM_GrepPackageMatchCase)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The dialog's search from Find to its end, beside the command; the worst delay of a 5 ms
// timer during it is the window's latency.
void BM_DialogSearch(benchmark::State& state)
{
  TMapManager manager;
  manager.Open(Package());
  TSearchInFilesForm form;
  form.SetMapManager(&manager);
  form.show();
  double dialog = 0, command = 0, worst = 0, idle = 0;
  int hits = 0;
  for (auto _ : state) {
    QElapsedTimer clock;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    qint64 last = 0;
    double maxGap = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] {
      const qint64 now = clock.nsecsElapsed();
      maxGap = std::max(maxGap, (now - last) / 1e6 - 5);
      last = now;
    });
    QEventLoop loop;
    QObject::connect(&form, &TSearchInFilesForm::SearchFinished, &loop, &QEventLoop::quit);
    form.cboSearchText->setEditText(Pattern);
    clock.start();
    tick.start(5);
    form.acFindExecute();
    loop.exec();
    const double seconds = clock.nsecsElapsed() / 1e9;
    tick.stop();
    hits = form.Model()->HitCount();
    state.SetIterationTime(seconds);
    dialog += seconds;
    worst = std::max(worst, maxGap);
    command += RunSeconds(Tool(), {"grep", Package(), Pattern});
    // The same timer with nothing to do, as long: what the machine's load alone costs.
    clock.restart();
    last = 0;
    maxGap = 0;
    tick.start(5);
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    tick.stop();
    idle = std::max(idle, maxGap);
  }
  state.counters["hits"] = hits;
  state.counters["dialog_s"] = dialog / state.iterations();
  state.counters["over_command"] = dialog / command;
  state.counters["max_latency_ms"] = worst;
  state.counters["idle_latency_ms"] = idle;
}
BENCHMARK(BM_DialogSearch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

QString Script()
{
  QString text;
  for (int i = 0; i < 10000; ++i)
    text += QStringLiteral("  SetObjectOwner(\"hero_%1\", PLAYER_1) -- Герой\n").arg(i);
  return text;
}

// Find next from the first line to the last one: the whole script searched once.
void BM_FindNextIn10000Lines(benchmark::State& state)
{
  QsciScintilla editor;
  editor.setUtf8(true);
  editor.setText(Script());
  TEditorSearchText text(&editor);
  for (auto _ : state) {
    editor.setCursorPosition(0, 0);
    if (SearchReplace(text, "hero_9999\"", {}, 0, false) != 1)
      state.SkipWithError("not found");
  }
}
BENCHMARK(BM_FindNextIn10000Lines)->Unit(benchmark::kMillisecond);

// Replace all of 10,000 matches, then the one undo step that takes them back.
void BM_ReplaceAll10000Matches(benchmark::State& state)
{
  QsciScintilla editor;
  editor.setUtf8(true);
  editor.setText(Script());
  const QString original = editor.text();
  TEditorSearchText text(&editor);
  for (auto _ : state) {
    editor.setCursorPosition(0, 0);
    if (SearchReplace(text, QStringLiteral("Герой"), "Hero", srReplace | srReplaceAll, false) != 10000)
      state.SkipWithError("count");
    state.PauseTiming();
    editor.undo();
    if (editor.text() != original)
      state.SkipWithError("not one undo step");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReplaceAll10000Matches)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunGuiBenchmarks(argc, argv); }
