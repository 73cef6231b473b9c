/*
 * Tests TMapTextLines, which takes bytes in pieces through Feed and hands a callback consecutive
 * blocks of decoded lines, each with the index of its first line. The first test compares these
 * lines with DecodeMapText's whole result split at CR LF, for pieces of 1 byte, 7 bytes and the
 * whole input. The second test checks that a line longer than the reader's limit throws.
 */
#include "core/base/UErrors.h"
#include "core/base/ULegacyCodec.h"
#include "core/map/UMapManager_TextCodec.h"
#include "core/map/UMapTextLines.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

// Puts the UTF-16 LE mark before the string's raw code units.
QByteArray Utf16Le(const QString& text)
{
  QByteArray out("\xFF\xFE", 2);
  out.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  return out;
}

// The lines the blocks give, fed in pieces of `piece` bytes; each block must follow the last.
QStringList LinesOf(const QByteArray& bytes, qsizetype piece, int* blocks = nullptr)
{
  QStringList lines;
  int count = 0;
  // Splits each block at CR LF into lines and counts the blocks; the first-line check fails on any
  // gap or overlap.
  TMapTextLines reader(QStringLiteral("t"), [&](int firstLine, QStringView block) {
    EXPECT_EQ(firstLine, lines.size());
    for (QStringView line : block.tokenize(u"\r\n"))
      lines << line.toString();
    ++count;
  });
  // The last piece is cut to what remains, so 10 bytes in pieces of 7 are fed as 7 then 3.
  for (qsizetype at = 0; at < bytes.size(); at += piece)
    reader.Feed(bytes.constData() + at, qMin(piece, bytes.size() - at));
  // Results are taken only after Finish ends the input.
  reader.Finish();
  if (blocks)
    *blocks = count;
  return lines;
}

} // namespace

// Read in pieces, a text gives the lines DecodeMapText gives it whole: marks and multi-byte
// characters cut between pieces, CR LF cut between pieces or between blocks.
TEST(MapTextLines, GiveTheLinesOfTheWholeTextWhereverThePiecesEnd)
{
  const QString russian = QString::fromUtf8("Привет, мир");
  QByteArray longText;
  // 30000 lines ending in CR LF, CR and LF in turn, so breaks of all three kinds land on piece and
  // block edges.
  for (int i = 0; i < 30000; ++i)
    longText += "line " + QByteArray::number(i) + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\r" : "\n");
  const QList<std::pair<const char*, QByteArray>> cases = {
      {"UTF-16 LE", Utf16Le(russian + "\r\nb\r\n")},
      {"UTF-16 BE", QByteArray("\xFE\xFF\x04\x1F\x00\r\x00\n\x00x", 10)},
      {"UTF-8", "\xEF\xBB\xBF" + (russian + "\rb\x0B" + QChar(0x2028) + "c").toUtf8()},
      {"a second mark is text", "\xEF\xBB\xBF\xEF\xBB\xBFx"},
      {"legacy", EncodeLegacyOrThrow(russian + "\n\nb\x0C", 1251)},
      {"short", "ab"},
      {"empty lines", "\r\n\r\n\n"},
      {"long, many blocks", longText},
      {"long, ends in CR", longText + "tail\r"},
  };
  for (const auto& [what, bytes] : cases) {
    const QString whole = DecodeMapText(bytes);
    // Splitting DecodeMapText's result at CR LF gives the expected lines; an empty result means no
    // lines, not one empty line.
    const QStringList expected = whole.isEmpty() ? QStringList() : whole.split(QStringLiteral("\r\n"));
    for (const qsizetype piece : {qsizetype(1), qsizetype(7), bytes.size()})
      EXPECT_EQ(LinesOf(bytes, piece), expected) << what << " in pieces of " << piece;
  }
  int blocks = 0;
  // With 4096-byte pieces the long text must arrive in more than one block.
  LinesOf(longText, 4096, &blocks);
  EXPECT_GT(blocks, 1); // the long text did cross blocks
  EXPECT_TRUE(LinesOf("", 1).isEmpty());
}

TEST(MapTextLines, ALineOverTheLimitIsRefused)
{
  // The limit is 1 MB; four 300 KB pieces without a break build a 1200 KB line, which passes the
  // limit during the fourth Feed.
  TMapTextLines reader(QStringLiteral("big.txt"), [](int, QStringView) {}, 1024 * 1024);
  const QByteArray line(300 * 1024, 'x');
  reader.Feed("a\r\n", 3);
  try {
    for (int i = 0; i < 4; ++i)
      reader.Feed(line.constData(), line.size());
    FAIL() << "no error";
  } catch (const EKmseError& e) {
    EXPECT_EQ(e.Message(), "Cannot read \"big.txt\": a line is longer than 1 MB.");
  }
}
