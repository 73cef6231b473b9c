/*
 * Checks how TByteView cuts a byte buffer into display rows in its text, binary, hex and UTF-16
 * modes, and that its row navigation agrees with a plain forward walk. View sets content, mode and
 * column count on a fresh view. Rows collects every row by following the next offset that RowText
 * reports, so each expected list is the whole view as a reader would see it.
 */
#include "core/base/UUnkFrame_ByteView.h"

#include <QRandomGenerator>
#include <QStringList>
#include <gtest/gtest.h>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

QStringList Rows(const TByteView& view)
{
  QStringList rows;
  // The walk ends only because RowText moves next past offset for each row; an empty view gives no
  // rows at all.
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
  // Copies the char16_t units as raw bytes in host order, two bytes per unit, which the LE case
  // below pairs with a little-endian mark.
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
  // In hex mode the row width follows the column count alone: 80 columns hold 16 bytes a row and
  // 65 hold 12.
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
  // Builds at least three chunks of text; about one pick in fifty first adds a run of 'x' up to a
  // whole chunk long, so some lines cross chunk breaks.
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
      // i starts at 1 so that row i-1 exists; each sample checks one step back and one jump into
      // the row before.
      const size_t i = 1 + random.bounded(quint32(starts.size() - 1));
      ASSERT_EQ(view.PreviousRow(starts[i]), starts[i - 1]) << mode << " row " << i;
      const qint64 inside = starts[i - 1] + qint64(random.bounded(int(starts[i] - starts[i - 1])));
      ASSERT_EQ(view.RowStartAt(inside), starts[i - 1]) << mode << " offset " << inside;
    }
    // A last page of three rows starts at the third row start from the end.
    EXPECT_EQ(view.LastPageStart(3), starts[starts.size() - 3]) << mode;
  }
}
