// Spell checking over a 1 MB Russian/English text made of the system dictionaries' words with
// a typo in about one word of thirty:
//   tool   kmse-tool spell against hunspell -l -d ru_RU,en_US on the same file, side by side in
//          each iteration; over_hunspell is the ratio of their medians (target at most 1.0).
//   page   keys typed into a real text page (offscreen) holding that text, marks included: the
//          median and the worst key as counters (targets 16 ms and 50 ms).
#include "bench/UBenchSupport.h"
#include "core/map/UMapManager.h"
#include "core/spell/USynSpellCheck.h"
#include "ui/editors/UTxtFrame.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProcess>
#include <QRandomGenerator>
#include <algorithm>
#include <ctime>
#include <benchmark/benchmark.h>
#include <vector>

namespace {
const QString DictFolder = QStringLiteral("/usr/share/hunspell");

// Every step-th stem of a dictionary (flags cut off), skipping numbers and abbreviations.
QStringList Stems(const QString& name, int step)
{
  QFile file(QDir(DictFolder).filePath(name + QStringLiteral(".dic")));
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error("no dictionary " + name.toStdString());
  QStringList words;
  file.readLine();
  for (int n = 0; !file.atEnd(); ++n) {
    const QString line = QString::fromUtf8(file.readLine()).section(u'/', 0, 0).trimmed();
    if (n % step == 0 && line.size() > 2 && line.at(0).isLower())
      words.append(line);
  }
  return words;
}

QString MakeText(qsizetype bytes)
{
  const QStringList ru = Stems(QStringLiteral("ru_RU"), 7), en = Stems(QStringLiteral("en_US"), 5);
  QRandomGenerator random(15);
  QString text;
  qsizetype size = 0;
  for (int n = 1; size < bytes; ++n) {
    QString word = random.bounded(4) == 0 ? en[random.bounded(int(en.size()))] : ru[random.bounded(int(ru.size()))];
    if (random.bounded(30) == 0) // a typo: two letters swapped
      std::swap(word[1], word[2]);
    const QString gap = n % 12 == 0 ? QStringLiteral(".\r\n") : n % 5 == 0 ? QStringLiteral(", ") : QStringLiteral(" ");
    text += word + gap;
    size += word.toUtf8().size() + gap.size();
  }
  return text;
}

const QString& Text()
{
  static const QString text = MakeText(1 << 20);
  return text;
}

// The text as UTF-8 with a byte-order mark: both tools read it as UTF-8.
QString TextFile()
{
  static const QString path = [] {
    const QString p = QDir::temp().filePath(QStringLiteral("kmse-bench-spell.txt"));
    QFile file(p);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write("\xEF\xBB\xBF" + Text().toUtf8());
    return p;
  }();
  return path;
}

double RunSeconds(const QString& program, const QStringList& args)
{
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
  process.setProcessEnvironment(env);
  process.setStandardOutputFile(QProcess::nullDevice());
  QElapsedTimer timer;
  timer.start();
  process.start(program, args);
  if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
    throw std::runtime_error("failed: " + program.toStdString());
  return double(timer.nsecsElapsed()) / 1e9;
}

double Median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

void BM_SpellToolOverHunspell(benchmark::State& state)
{
  const QString tool = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath() +
                       QStringLiteral("/../kmse-tool");
  const QString file = TextFile();
  std::vector<double> ours, theirs;
  for (auto _ : state) {
    ours.push_back(RunSeconds(tool, {QStringLiteral("spell"), QStringLiteral("--dict"), DictFolder, file}));
    theirs.push_back(RunSeconds(QStringLiteral("hunspell"),
                                {QStringLiteral("-l"), QStringLiteral("-i"), QStringLiteral("utf-8"),
                                 QStringLiteral("-d"), DictFolder + QStringLiteral("/ru_RU,") + DictFolder +
                                 QStringLiteral("/en_US"), file}));
    state.SetIterationTime(ours.back());
  }
  state.counters["kmse_s"] = Median(ours);
  state.counters["hunspell_s"] = Median(theirs);
  state.counters["over_hunspell"] = Median(ours) / Median(theirs);
}
BENCHMARK(BM_SpellToolOverHunspell)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// One iteration = one key typed in the middle of the text, Russian words with typos among them,
// then the events it leaves (the marks' timer, the repaint).
void BM_TxtPageKeystroke(benchmark::State& state)
{
  SpellChecker().LoadDictionary(QStringLiteral("ru_RU"), {DictFolder});
  QFile file(TextFile());
  file.open(QIODevice::ReadOnly);
  TMapManager map; // no package open: the text is not one of its entries
  TTxtFrame frame;
  frame.resize(1000, 700);
  frame.show();
  frame.LoadText(&map, QStringLiteral("Maps/M/Texts/big.txt"), file.readAll());
  // The main window asks every page whether it is modified after each change.
  frame.SetOnModifiedChanged([&frame](QObject*) { benchmark::DoNotOptimize(frame.IsModified()); });
  QsciScintilla* editor = frame.GetTextEditor();
  editor->setCursorPosition(editor->lines() / 2, 0);
  editor->setFocus();
  SettleEvents(); // the first paint, the marks and the wrap of the rest of the text are not a key's
  const QString keys = QStringLiteral("Превет, как дила? Всё харошо. Hello wrold!\r");
  int next = 0; // the repaint of the editor (and lists) belongs to the key
  MeasurePerOperation(state, {}, [&] { PressKey(editor, keys.at(next++ % keys.size())); });
  state.counters["text_bytes"] = double(editor->length());
}
BENCHMARK(BM_TxtPageKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

// The marks of the lines on screen alone, as after a key.
void BM_TxtPageMarks(benchmark::State& state)
{
  SpellChecker().LoadDictionary(QStringLiteral("ru_RU"), {DictFolder});
  QFile file(TextFile());
  file.open(QIODevice::ReadOnly);
  TMapManager map; // no package open: the text is not one of its entries
  TTxtFrame frame;
  frame.resize(1000, 700);
  frame.show();
  frame.LoadText(&map, QStringLiteral("Maps/M/Texts/big.txt"), file.readAll());
  frame.GetTextEditor()->setFirstVisibleLine(frame.GetTextEditor()->lines() / 2);
  QCoreApplication::processEvents();
  for (auto _ : state)
    frame.SpellPlugin()->UpdateMarks();
}
BENCHMARK(BM_TxtPageMarks)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) { return RunGuiBenchmarks(argc, argv); }
