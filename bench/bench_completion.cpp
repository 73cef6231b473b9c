// Completion, parameter hint and word marks on a real Lua page (offscreen) holding a generated
// 10,000-line script, with five definition files of 1,000 items each (5,000 in all). Each
// benchmark reports the median and the worst of its operations, wall clock, paint included.
#include "bench/UBenchSupport.h"
#include "core/base/ULegacyCodec.h"
#include "core/libs/UExtLuaLibs.h"
#include "core/map/UMapManager.h"
#include "ui/editors/ULuaFrame.h"
#include "ui/editors/ULuaFrame_Completion.h"
#include "ui/editors/ULuaFrame_CompletionControl.h"
#include "ui/editors/ULuaFrame_ParamsHint.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QListView>
#include <QTemporaryDir>
#include <algorithm>
#include <ctime>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Ten lines a unit, with dotted functions, calls of library functions, strings and comments.
QString MakeScript(int lines)
{
  QString text;
  for (int n = 0; n * 10 < lines; ++n)
    text += QStringLiteral(
                "-- Section %1: the hero of unit %1 moves\r\n"
                "function Units.Part%1.Go(hero, x, y)\r\n"
                "  local path = \"Texts/t%1.txt\"\r\n"
                "  if Lib2Func%1(hero, x) > y then\r\n"
                "    Lib0Func%1(hero, \"hero\" .. x)\r\n"
                "  else\r\n"
                "    for i = 1, y do Table3.Sub%1.Func(i, hero) end\r\n"
                "  end\r\n"
                "  return path\r\n"
                "end\r\n")
                .arg(n % 1000);
  return text;
}

QByteArray MakeLib(int lib)
{
  QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xlib name=\"Lib" + QByteArray::number(lib) + "\">\n";
  for (int i = 0; i < 1000; ++i) {
    const QByteArray n = QByteArray::number(i);
    const QByteArray name = i % 4 == 0 ? "Table" + QByteArray::number(lib) + ".Sub" + n + ".Func"
                                       : "Lib" + QByteArray::number(lib) + "Func" + n;
    xml += "  <function name=\"" + name + "\" category=\"cat" + QByteArray::number(i % 7) +
           "\" short_description=\"does thing " + n + "\"><param name=\"hero\" category=\"cat" +
           QByteArray::number(i % 5) + "\" short_description=\"the hero\"/><param name=\"x\" category=\"number\"/></function>\n";
  }
  return xml + "</xlib>\n";
}

struct TPage {
  QTemporaryDir Dir;
  TExtLuaLibs Libs;
  TMapManager Map; // no package open: the script is not one of its entries
  TLuaFrame Frame;
  QsciScintilla* Editor;

  TPage()
  {
    QDir(Dir.path()).mkdir("Libs");
    for (int l = 0; l < 5; ++l) {
      QFile f(Dir.filePath(QStringLiteral("Libs/lib%1.xlib").arg(l)));
      f.open(QIODevice::WriteOnly);
      f.write(MakeLib(l));
    }
    Libs.SetFolder(Dir.filePath("Libs") + "/");
    Frame.resize(1000, 700);
    Frame.show();
    Frame.LoadScript(&Map, QStringLiteral("Maps/M/script.lua"), &Libs, EncodeLegacyOrThrow(MakeScript(10000)));
    Frame.Completion()->SetTriggerDelay(0);
    Editor = Frame.GetTextEditor();
    Editor->setFocus();
    QCoreApplication::processEvents();
  }
  // Puts new text on a fresh line in the middle of the script, the caret after it.
  void NewLine(const QString& text)
  {
    Frame.Completion()->CloseAll();
    Editor->setCursorPosition(5002, 0);
    Editor->insert(text + "\r\n");
    Editor->setCursorPosition(5002, int(text.size()));
    Settle();
  }
  // What the last change left to do (the check and the outline on their workers, then their
  // display) is done before the next timed operation, as when the user pauses. A caret move
  // is reported while the editor paints, so the trim of the line it left comes after that
  // paint and changes the text once more.
  void Settle()
  {
    do {
      while (!Frame.MessagesAreCurrent())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
      SettleEvents();
    } while (!Frame.MessagesAreCurrent());
  }
};

// One page for all the benchmarks, gone before the application (its widgets need it).
TPage& Page()
{
  static std::unique_ptr<TPage> page;
  if (!page) {
    page = std::make_unique<TPage>();
    qAddPostRoutine([] { page.reset(); });
  }
  return *page;
}

// The whole activation: library refresh (not due), script parse, word scan, list build, paint.
void BM_CompletionOpen(benchmark::State& state)
{
  TPage& p = Page();
  MeasurePerOperation(state, [&] { p.NewLine("  x = Lib"); }, [&] {
    p.Frame.Completion()->ShowCompletion();
    p.Frame.Completion()->CompletionPopup()->repaint();
  });
  state.counters["rows"] = p.Frame.Completion()->CompletionPopup()->Model().rowCount();
}
BENCHMARK(BM_CompletionOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// One typed character narrowing the open list (the key's page work not included: the editor's
// own refresh after the change is timed by the keystroke benchmark).
void BM_CompletionNarrow(benchmark::State& state)
{
  TPage& p = Page();
  auto* list = p.Frame.Completion()->CompletionPopup();
  int n = 0;
  MeasurePerOperation(state, [&] {
    if (n++ % 4 == 0) {
      p.NewLine("  x = ");
      p.Frame.Completion()->ShowCompletion();
    }
  }, [&] {
    list->Model().Narrow(QStringLiteral("Lib1Func1").left(n % 4 + 1));
    list->repaint();
  });
}
BENCHMARK(BM_CompletionNarrow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_ParamsHint(benchmark::State& state)
{
  TPage& p = Page();
  MeasurePerOperation(state, [&] { p.NewLine("  Lib1Func7(hero, "); }, [&] {
    p.Frame.Completion()->ShowParamsHint();
    p.Frame.Completion()->ParamsHintPopup()->repaint();
  });
}
BENCHMARK(BM_ParamsHint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// Selecting "hero" (on 4 of every 10 lines, in code, strings and comments) and its marks.
void BM_WordMarks(benchmark::State& state)
{
  TPage& p = Page();
  int n = 0;
  // Leaving the lines the previous benchmark typed trims their trailing blanks (all of them at
  // once): a change of the text, settled before the first selection as after a user's pause.
  MeasurePerOperation(state, [&] { p.Editor->setCursorPosition(0, 0); p.Settle(); }, [&] {
    const int line = 1 + 10 * (n++ % 900);
    p.Editor->setSelection(line, 28, line, 32);
    p.Editor->viewport()->repaint();
  });
}
BENCHMARK(BM_WordMarks)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

// Keys typed while the list is open: the page's whole work per key (checks, outline, the
// list narrowing and its repaint).
void BM_KeystrokeWithListOpen(benchmark::State& state)
{
  TPage& p = Page();
  const QString keys = QStringLiteral("Lib2Func");
  int n = 0;
  MeasurePerOperation(state, [&] {
    if (n % keys.size() == 0 || !p.Frame.Completion()->CompletionPopup()->isVisible()) {
      p.NewLine("  y = ");
      p.Frame.Completion()->ShowCompletion();
      n = 0;
    }
  }, [&] { PressKey(p.Editor, keys[n++ % keys.size()]); });
}
BENCHMARK(BM_KeystrokeWithListOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char** argv) { return RunGuiBenchmarks(argc, argv); }
