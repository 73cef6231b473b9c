// Keystrokes replayed into a real Lua page (offscreen) holding a 10,000-line script: the work
// after each key (Lua 4.0 and Lua 5.1 checks, outline rescan, gutter marks, the repaint) per
// key, with the median and the worst key as counters, in wall-clock and in CPU time. The parts are timed alone on the same text as well.
#include "bench/UBenchSupport.h"
#include "core/base/ULegacyCodec.h"
#include "core/lua/ULua4SyntaxChecker.h"
#include "core/lua/ULua5SyntaxChecker.h"
#include "ui/editors/ULuaFrame.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <algorithm>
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

const QString& Script()
{
  static const QString script = MakeScript(10000);
  return script;
}

// One iteration = one key, typed in the middle of the script; the statement typed is valid
// only at its end, so the keys alternate between failing and passing checks as when typing.
void BM_LuaPageKeystroke(benchmark::State& state)
{
  TLuaFrame frame;
  frame.resize(1000, 700);
  frame.show();
  frame.LoadScript(nullptr, QStringLiteral("Maps/M/script.lua"), nullptr, EncodeLegacyOrThrow(Script()));
  QsciScintilla* editor = frame.GetTextEditor();
  editor->setCursorPosition(5002, 4); // inside the body of a function
  editor->setFocus();
  QCoreApplication::processEvents(); // the first paint of the page is not a key's
  const QString keys = QStringLiteral("local x = y + 1\r    ");
  int next = 0; // the repaint of the editor (and lists) belongs to the key
  MeasurePerOperation(state, {}, [&] { PressKey(editor, keys.at(next++ % keys.size())); });
  state.counters["lines"] = editor->lines();
}
BENCHMARK(BM_LuaPageKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(400);

// The page's own work after a change, without the key handling and the repaint.
void BM_LuaPageRefresh(benchmark::State& state)
{
  TLuaFrame frame;
  frame.LoadScript(nullptr, QStringLiteral("Maps/M/script.lua"), nullptr, EncodeLegacyOrThrow(Script()));
  for (auto _ : state) {
    frame.CheckSyntax();
    frame.UpdateOutline();
  }
}
BENCHMARK(BM_LuaPageRefresh)->Unit(benchmark::kMillisecond);

void BM_Lua4Check(benchmark::State& state)
{
  QString message;
  int line;
  for (auto _ : state)
    benchmark::DoNotOptimize(TLua4SyntaxChecker().Check(Script(), message, line, 1251));
}
BENCHMARK(BM_Lua4Check)->Unit(benchmark::kMillisecond);

void BM_Lua5Check(benchmark::State& state)
{
  QString message;
  int line;
  for (auto _ : state)
    benchmark::DoNotOptimize(TLua5SyntaxChecker().Check(Script(), message, line, 1251));
}
BENCHMARK(BM_Lua5Check)->Unit(benchmark::kMillisecond);

void BM_OutlineRescan(benchmark::State& state)
{
  TLuaOutlineModel outline;
  for (auto _ : state)
    outline.Rescan(Script());
}
BENCHMARK(BM_OutlineRescan)->Unit(benchmark::kMillisecond);

void BM_EditorText(benchmark::State& state)
{
  QsciScintilla editor;
  editor.setUtf8(true);
  editor.setText(Script());
  for (auto _ : state)
    benchmark::DoNotOptimize(editor.text());
}
BENCHMARK(BM_EditorText)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) { return RunGuiBenchmarks(argc, argv); }
