#include "ui/editors/UUnkFrame.h"
#include "ui/editors/UUnkFrame_ByteView.h"
#include "ui/editors/UUnkFrame_ByteViewer.h"

#include <QRadioButton>
#include <QRandomGenerator>
#include <QTest>
#include <gtest/gtest.h>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

QStringList Rows(const TByteView& view)
{
  QStringList rows;
  for (qint64 offset = 0; offset < view.Size();) {
    qint64 next = offset;
    rows << view.RowText(offset, &next);
    offset = next;
  }
  return rows;
}

TByteView View(const QByteArray& bytes, TViewMode mode, int columns)
{
  TByteView view;
  view.SetContent(bytes);
  view.SetMode(mode);
  view.SetColumns(columns);
  return view;
}

QByteArray Utf16(const char16_t* text, qsizetype units)
{
  return QByteArray(reinterpret_cast<const char*>(text), units * 2);
}

} // namespace

TEST(ByteView, RowsOfEachMode)
{
  struct {
    const char* Name;
    QByteArray Bytes;
    TViewMode Mode;
    int Columns;
    QStringList Rows;
  } cases[] = {
      {"line ends", "ab\r\ncd\ref\n\ngh", vmText, 10, {"ab", "cd", "ef", "", "gh"}},
      {"trailing line end adds no row", "ab\n", vmText, 10, {"ab"}},
      {"wrap", "abcdefg\nhi", vmText, 3, {"abc", "def", "g", "hi"}},
      {"exact width then line end", "abc\ndef", vmText, 3, {"abc", "def"}},
      {"tabs", "a\tb\t\tc", vmText, 40, {"a       b               c"}},
      {"controls and code page", "\x01\xCA\xE0", vmText, 10, {".Ка"}},
      {"binary", "abc\ndefg", vmBinary, 3, {"abc", ".de", "fg"}},
      {"hex", "Hi\n", vmHex, 80, {"00000000  48 69 0A" + QString(13 * 3, u' ') + "  Hi."}},
      {"bytes without a glyph", "\x1A\xAD\x98\x7F", vmText, 10, {"...."}},
      {"hex keeps one cell a byte", "\n\x1A\xAD\xA0", vmHex, 27, {"00000000  0A 1A AD A0  ...\u00A0"}},
      {"utf-16 LE with mark", QByteArray("\xFF\xFE", 2) + Utf16(u"hi\nКа", 5), vmUnicode, 10, {"hi", "Ка"}},
      {"utf-16 BE with mark", QByteArray("\xFE\xFF\x00h\x00i", 6), vmUnicode, 10, {"hi"}},
      {"utf-16 odd tail", Utf16(u"ab", 2) + "x", vmUnicode, 10, {"ab."}},
      {"empty", "", vmText, 10, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Rows(View(c.Bytes, c.Mode, c.Columns)), c.Rows) << c.Name;
  EXPECT_EQ(View("", vmHex, 80).RowBytes(), 16);
  EXPECT_EQ(View("", vmHex, 65).RowBytes(), 12);
}

// Walking back, jumping to any offset and walking forward must agree on where rows start, in
// every mode and across the chunk breaks of very long lines.
TEST(ByteView, RowStartsAgreeInAllDirections)
{
  QRandomGenerator random(8);
  QByteArray bytes;
  const char alphabet[] = "ab\t\r\n\xCA";
  while (bytes.size() < 3 * TByteView::ChunkBytes) {
    if (random.bounded(50) == 0) // a long line crossing chunks
      bytes += QByteArray(int(random.bounded(int(TByteView::ChunkBytes))), 'x');
    bytes += alphabet[random.bounded(6)];
  }
  for (TViewMode mode : {vmText, vmBinary, vmHex, vmUnicode}) {
    const TByteView view = View(bytes, mode, 17);
    std::vector<qint64> starts;
    for (qint64 offset = 0; offset < view.Size(); offset = view.NextRow(offset))
      starts.push_back(offset);
    for (int sample = 0; sample < 400; ++sample) {
      const size_t i = 1 + random.bounded(quint32(starts.size() - 1));
      ASSERT_EQ(view.PreviousRow(starts[i]), starts[i - 1]) << mode << " row " << i;
      const qint64 inside = starts[i - 1] + qint64(random.bounded(int(starts[i] - starts[i - 1])));
      ASSERT_EQ(view.RowStartAt(inside), starts[i - 1]) << mode << " offset " << inside;
    }
    EXPECT_EQ(view.LastPageStart(3), starts[starts.size() - 3]) << mode;
  }
}

TEST(UnkFrame, LoadsOwnCopyInTextModeAndSwitchesModes)
{
  QByteArray content = "first line\nsecond line\n";
  TUnkFrame frame;
  frame.resize(600, 400);
  EXPECT_FALSE(frame.Viewer()->HasContent()); // "No file loaded"
  frame.LoadContent(nullptr, QStringLiteral("Maps/A/tex/stone.dds"), content);
  EXPECT_EQ(frame.GetCaption(), QStringLiteral("stone.dds"));
  EXPECT_EQ(frame.GetImageIndex(), 4);
  EXPECT_FALSE(frame.IsModified());
  EXPECT_FALSE(frame.Save());
  EXPECT_EQ(frame.GetTextEditor(), nullptr);
  EXPECT_EQ(frame.Mode(), vmText);
  EXPECT_TRUE(frame.findChild<QRadioButton*>(QStringLiteral("chkModeText"))->isChecked());
  const QStringList text = frame.Viewer()->VisibleText();
  EXPECT_EQ(text, QStringList({"first line", "second line"}));

  content[0] = 'F'; // the caller's bytes change, the page's do not
  frame.findChild<QRadioButton*>(QStringLiteral("chkModeHex"))->click();
  EXPECT_EQ(frame.Mode(), vmHex);
  EXPECT_TRUE(frame.Viewer()->VisibleText().value(0).startsWith(QStringLiteral("00000000  66 69")));
  frame.findChild<QRadioButton*>(QStringLiteral("chkModeUnicode"))->click();
  EXPECT_EQ(frame.Mode(), vmUnicode);
  frame.findChild<QRadioButton*>(QStringLiteral("chkModeText"))->click();
  EXPECT_EQ(frame.Viewer()->VisibleText(), text);
}

TEST(UnkFrame, EmptyAndLargeFiles)
{
  TUnkFrame empty;
  empty.LoadContent(nullptr, QStringLiteral("empty.bin"), {});
  EXPECT_TRUE(empty.Viewer()->HasContent());
  EXPECT_TRUE(empty.Viewer()->VisibleText().isEmpty());

  // one line of 32 MB: only the rows in sight are laid out, both ends reachable
  TUnkFrame big;
  big.resize(500, 300);
  QByteArray bytes(32 << 20, 'z');
  bytes.back() = 'E';
  big.LoadContent(nullptr, QStringLiteral("big.bin"), bytes);
  TByteViewer* viewer = big.Viewer();
  QTest::keyClick(viewer, Qt::Key_End);
  EXPECT_TRUE(viewer->VisibleText().last().endsWith(u'E'));
  QTest::keyClick(viewer, Qt::Key_Up);
  EXPECT_TRUE(viewer->VisibleText().value(viewer->VisibleRows() - 1).endsWith(u'z'));
  QTest::keyClick(viewer, Qt::Key_Home);
  EXPECT_EQ(viewer->TopOffset(), 0);
  QTest::keyClick(viewer, Qt::Key_PageDown);
  EXPECT_EQ(viewer->TopOffset(), qint64(viewer->VisibleRows()) * viewer->View().Columns());
}
