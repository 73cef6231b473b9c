// Opening and filtering a large .xdb in the XML view, and opening and scrolling a large file
// in the byte viewer. Run with QT_QPA_PLATFORM=offscreen.
#include "core/base/UXmlDocument.h"
#include "ui/editors/UUnkFrame.h"
#include "ui/editors/UUnkFrame_ByteViewer.h"
#include "ui/editors/UXMLFrame.h"
#include "core/base/UXMLFrame_SourceText.h"
#include "ui/editors/UXMLFrame_TreeModel.h"

#include <Qsci/qscilexerxml.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

// A descriptor-like document of about the given size: nested objects with attributes,
// text-only elements and line breaks kept as white space.
QByteArray MakeXdb(qsizetype bytes)
{
  // One Item is appended per round until the size reaches `bytes`, so the result overshoots by up
  // to one Item plus the closing tags.
  QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AdvMapDesc>\n <objects>\n";
  for (int i = 0; xml.size() < bytes; ++i) {
    const QByteArray n = QByteArray::number(i);
    xml += "  <Item id=\"item-" + n + "\">\n"
           "   <Object href=\"/MapObjects/Tree_" + n + ".xdb#xpointer(/AdvMapStatic)\"/>\n"
           "   <Pos><x>" + QByteArray::number(i % 512) + "</x><y>" + QByteArray::number(i % 311) +
           "</y><z>0</z></Pos>\n"
           "   <Name>Object " + n + "</Name>\n"
           "   <Rot>0.5</Rot>\n"
           "  </Item>\n";
  }
  return xml + " </objects>\n</AdvMapDesc>\n";
}

const QByteArray& Xdb20MB()
{
  // 20 << 20 is 20,971,520 bytes, built on the first call and shared by every benchmark here.
  static const QByteArray xml = MakeXdb(20 << 20);
  return xml;
}

void BM_ParseXdb20MB(benchmark::State& state)
{
  for (auto _ : state)
    benchmark::DoNotOptimize(TXmlDocument::ParseOrThrow(Xdb20MB()));
  // Throughput is reported as the document's size times the iteration count.
  state.SetBytesProcessed(state.iterations() * Xdb20MB().size());
}

// The parse and SetDocument run once outside the loop, so only ApplyFilter and reading its rows
// are timed; an empty text with fmNames is the "all" case below.
void BM_TreeModelFilter(benchmark::State& state, const QString& text, int mode)
{
  const auto doc = TXmlDocument::ParseOrThrow(Xdb20MB());
  TXmlTreeModel model;
  model.SetDocument(doc.get());
  for (auto _ : state) {
    model.ApplyFilter(text, mode);
    benchmark::DoNotOptimize(model.RowsToExpand());
  }
  // Reports how many rows the last filter returned, so the cases can be compared by result size.
  state.counters["rows"] = double(model.RowsToExpand().size());
}

void BM_XmlSourceText20MB(benchmark::State& state)
{
  // Only the source text is timed; it is built from both the raw bytes and the parsed document.
  const auto doc = TXmlDocument::ParseOrThrow(Xdb20MB());
  for (auto _ : state)
    benchmark::DoNotOptimize(XmlSourceText(Xdb20MB(), *doc));
}

void BM_ScintillaXmlText20MB(benchmark::State& state)
{
  const auto doc = TXmlDocument::ParseOrThrow(Xdb20MB());
  const QString text = XmlSourceText(Xdb20MB(), *doc);
  // A new editor each round times creating it, lexing the whole text and painting the first
  // screen; the lexer is parented to the editor and goes with it.
  for (auto _ : state) {
    QsciScintilla editor;
    editor.setUtf8(true);
    editor.setLexer(new QsciLexerXML(&editor));
    editor.resize(900, 700);
    editor.setText(text);
    editor.show();
    benchmark::DoNotOptimize(editor.grab());
  }
}

// What the user waits for: parse, build the tree, lay it out and paint the first screen.
void BM_XmlFrameOpen20MB(benchmark::State& state)
{
  for (auto _ : state) {
    // A fresh frame per round, so every open starts from nothing.
    auto frame = std::make_unique<TXMLFrame>();
    frame->resize(900, 700);
    frame->LoadDocument(QStringLiteral("big.xdb"), Xdb20MB());
    frame->show();
    benchmark::DoNotOptimize(frame->grab());
    state.PauseTiming(); // closing the page is not part of opening it
    frame.reset();
    state.ResumeTiming();
  }
}

void BM_XmlFrameFilter20MB(benchmark::State& state, const QString& text)
{
  // Loading and the first paint happen before the loop, so only filtering and the repaint are
  // timed.
  TXMLFrame frame;
  frame.resize(900, 700);
  frame.LoadDocument(QStringLiteral("big.xdb"), Xdb20MB());
  frame.show();
  frame.grab();
  for (auto _ : state) {
    frame.ApplyFilter(text);
    benchmark::DoNotOptimize(frame.grab());
  }
}

void BM_UnkFrameOpen200MB(benchmark::State& state)
{
  // 200 << 20 is 209,715,200 bytes, all of one value.
  const QByteArray bytes(200 << 20, '\x5A');
  for (auto _ : state) {
    TUnkFrame frame;
    frame.resize(900, 700);
    frame.LoadContent(nullptr, QStringLiteral("big.bin"), bytes);
    frame.show();
    benchmark::DoNotOptimize(frame.grab());
  }
}

void BM_UnkFrameScroll200MB(benchmark::State& state)
{
  QByteArray bytes(200 << 20, 'a');
  // A newline at offset 80 and every 97 bytes after: the first line has 80 characters, the rest
  // 96, about 2.16 million lines in all.
  for (qsizetype i = 80; i < bytes.size(); i += 97)
    bytes[i] = '\n';
  TUnkFrame frame;
  frame.resize(900, 700);
  frame.LoadContent(nullptr, QStringLiteral("big.txt"), bytes);
  frame.show();
  TByteViewer* viewer = frame.Viewer();
  // The viewer is not scrolled back between rounds, so each round shows the page after the
  // previous one.
  for (auto _ : state) {
    viewer->ScrollRows(viewer->VisibleRows()); // one page down
    benchmark::DoNotOptimize(frame.grab());
  }
}

} // namespace

BENCHMARK(BM_ParseXdb20MB)->Unit(benchmark::kMillisecond);
// The first name after the function labels each case; the remaining values are the captured filter
// text and mode.
BENCHMARK_CAPTURE(BM_TreeModelFilter, all, QString(), int(fmNames))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TreeModelFilter, name_href, QStringLiteral("href"), int(fmNames))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TreeModelFilter, name_pos, QStringLiteral("pos"), int(fmNames))->Unit(benchmark::kMillisecond);
// The one case that matches values (fmValues) instead of names.
BENCHMARK_CAPTURE(BM_TreeModelFilter, value_tree_7, QStringLiteral("tree_7"), int(fmValues))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlSourceText20MB)->Unit(benchmark::kMillisecond);
// Heavy whole-page cases run a fixed three iterations.
BENCHMARK(BM_ScintillaXmlText20MB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_XmlFrameOpen20MB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_XmlFrameFilter20MB, all, QString())->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_XmlFrameFilter20MB, name_href, QStringLiteral("href"))->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_XmlFrameFilter20MB, name_name, QStringLiteral("name"))->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UnkFrameOpen200MB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UnkFrameScroll200MB)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
  // Offscreen only when the variable is unset or empty, so a platform chosen by the caller is
  // kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // Created before any widget the benchmarks construct.
  QApplication app(argc, argv);
  Xdb20MB(); // made once, outside the timings
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
