// Keystrokes replayed into a real Lua page (offscreen) holding a 10,000- or 50,000-line script:
// everything a key causes on the page's thread (key handling, the start of the check on its
// worker, the repaint) per key, with the median and the worst key as counters, in wall-clock
// and in CPU time; and how long after the last key of a burst the messages show the text's
// check. The parts are timed alone on the same text as well.
#include "bench/UBenchSupport.h"
#include "core/base/ULegacyCodec.h"
#include "core/lua/ULua4SyntaxChecker.h"
#include "core/lua/ULua5SyntaxChecker.h"
#include "core/map/UMapManager.h"
#include "ui/editors/ULuaFrame.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <algorithm>
#include <map>
#include <ctime>
#include <benchmark/benchmark.h>
#include <vector>

namespace {
// Ten lines a unit: functions, locals, tables with both parts, strings, comments, loops.
QString MakeScript(int lines)
{
  QString text;
  for (int n = 0; n * 10 < lines; ++n)
    text += QStringLiteral(
                "-- Section %1: what the unit does, in a comment\r\n"
                "function Unit%1(a, b, c)\r\n"
                "  local t = {1, 2, 3; name = \"unit%1\", path = \"Texts/t%1.txt\"}\r\n"
                "  if a > b then\r\n"
                "    print(\"a is greater \" .. a)\r\n"
                "  else\r\n"
                "    for i = 1, c do t[i] = i * 2 end\r\n"
                "  end\r\n"
                "  return t\r\n"
                "end\r\n")
                .arg(n);
  return text;
}

const QString& Script(int lines = 10000)
{
  static std::map<int, QString> scripts;
  QString& script = scripts[lines];
  if (script.isEmpty())
    script = MakeScript(lines);
  return script;
}

// A page shown with the script loaded, the caret inside the body of a function in the middle.
struct TPage {
  explicit TPage(int lines)
  {
    Frame.resize(1000, 700);
    Frame.show();
    Frame.LoadScript(&Map, QStringLiteral("Maps/M/script.lua"), nullptr, EncodeLegacyOrThrow(Script(lines)));
    Editor = Frame.GetTextEditor();
    Editor->setCursorPosition(lines / 2 + 2, 4);
    Editor->setFocus();
    QCoreApplication::processEvents(); // the first paint of the page is not a key's
  }
  void WaitForMessages()
  {
    // Sleeps until the workers report, as the page's event loop does: processEvents with a
    // time limit never waits, and spinning on it would take a core from the workers.
    while (!Frame.MessagesAreCurrent())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents(); // their repaint
  }
  TMapManager Map; // no package open: the script is not one of its entries
  TLuaFrame Frame;
  QsciScintilla* Editor = nullptr;
};

void PressBackspace(QWidget* editor)
{
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
  QApplication::sendEvent(editor, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Backspace, Qt::NoModifier);
  QApplication::sendEvent(editor, &release);
}

// One iteration = one key, typed in the middle of the script; the statement typed is valid
// only at its end, so the keys alternate between failing and passing checks as when typing.
void BM_LuaPageKeystroke(benchmark::State& state)
{
  TPage p(int(state.range(0)));
  const QString keys = QStringLiteral("local x = y + 1\r    ");
  int next = 0; // the repaint of the editor (and lists) belongs to the key
  MeasurePerOperation(state, {}, [&] { PressKey(p.Editor, keys.at(next++ % keys.size())); });
  state.counters["lines"] = p.Editor->lines();
}
BENCHMARK(BM_LuaPageKeystroke)->Arg(10000)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(400);

// One iteration = a burst of five keys typed without pause (each with what it causes), then
// the wait until the messages show the check of the text after the last key; timed from that
// key. The bursts in turn break a line ("q = (") and mend it again (five Backspaces).
void BM_LuaPageMessagesAfterTyping(benchmark::State& state)
{
  TPage p(int(state.range(0)));
  int burst = 0;
  std::vector<double> times;
  for (auto _ : state) {
    const bool breakIt = burst++ % 2 == 0;
    auto key = [&](int i) {
      if (breakIt)
        PressKey(p.Editor, QStringLiteral("q = (").at(i));
      else
        PressBackspace(p.Editor);
    };
    for (int i = 0; i < 4; ++i) {
      key(i);
      QCoreApplication::processEvents();
    }
    QElapsedTimer timer;
    timer.start();
    key(4);
    p.WaitForMessages();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    state.SetIterationTime(ms / 1e3);
    times.push_back(ms);
    const bool failed = p.Frame.Messages().value(0).Kind == TLuaMessagesModel::mkLua4Error;
    if (failed != breakIt)
      state.SkipWithError("the messages do not belong to the text");
  }
  state.counters["median_ms"] = Percentile(times, 0.5);
  state.counters["worst_ms"] = Percentile(times, 1.0);
}
BENCHMARK(BM_LuaPageMessagesAfterTyping)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

// The page's own work after a change (on its worker), without the key handling and the repaint.
void BM_LuaPageRefresh(benchmark::State& state)
{
  TMapManager map;
  TLuaFrame frame;
  frame.LoadScript(&map, QStringLiteral("Maps/M/script.lua"), nullptr, EncodeLegacyOrThrow(Script(int(state.range(0)))));
  for (auto _ : state)
    frame.CheckSyntax(); // both checks and the outline
}
BENCHMARK(BM_LuaPageRefresh)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_Lua4Check(benchmark::State& state)
{
  QString message;
  int line;
  for (auto _ : state)
    benchmark::DoNotOptimize(TLua4SyntaxChecker().Check(Script(int(state.range(0))), message, line, 1251));
}
BENCHMARK(BM_Lua4Check)->Arg(10000)->Arg(50000)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_Lua5Check(benchmark::State& state)
{
  QString message;
  int line;
  for (auto _ : state)
    benchmark::DoNotOptimize(TLua5SyntaxChecker().Check(Script(int(state.range(0))), message, line, 1251));
}
BENCHMARK(BM_Lua5Check)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_OutlineRescan(benchmark::State& state)
{
  TLuaOutlineModel outline;
  for (auto _ : state)
    outline.Rescan(Script(int(state.range(0))));
}
BENCHMARK(BM_OutlineRescan)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_EditorText(benchmark::State& state)
{
  QsciScintilla editor;
  editor.setUtf8(true);
  editor.setText(Script(int(state.range(0))));
  for (auto _ : state)
    benchmark::DoNotOptimize(editor.text());
}
BENCHMARK(BM_EditorText)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) { return RunGuiBenchmarks(argc, argv); }
