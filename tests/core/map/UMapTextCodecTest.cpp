/*
 * Tests the map text codec. DecodeMapText picks UTF-16 LE, UTF-16 BE or UTF-8 by the byte order
 * mark, and without a mark it falls back to a legacy code page, tested with 1251.
 * NormalizeLineEnds turns every kind of break into CR LF and drops a final one. EncodeMapText
 * writes UTF-16 LE with a mark and throws on lone surrogates.
 */
#include "core/base/UErrors.h"
#include "core/base/ULegacyCodec.h"
#include "core/map/UMapManager_TextCodec.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

// Writes each UTF-16 code unit as two bytes in the chosen order, with no mark; U+0041 gives 41 00
// little-endian and 00 41 big-endian.
QByteArray Utf16(const QString& text, bool bigEndian)
{
  QByteArray out;
  for (QChar c : text) {
    const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
    out.append(bigEndian ? hi : lo);
    out.append(bigEndian ? lo : hi);
  }
  return out;
}

const QString Russian = QString::fromUtf8("Привет, мир");

TEST(MapTextCodec, DecodesByMarkOrLegacyCodePage)
{
  const QList<std::pair<const char*, QByteArray>> cases = {
      {"UTF-16 LE", "\xFF\xFE" + Utf16(Russian + "\r\nb", false)},
      {"UTF-16 BE", "\xFE\xFF" + Utf16(Russian + "\r\nb", true)},
      {"UTF-8", "\xEF\xBB\xBF" + (Russian + "\r\nb").toUtf8()},
      {"legacy", EncodeLegacyOrThrow(Russian + "\r\nb", 1251)},
  };
  for (const auto& [what, bytes] : cases)
    EXPECT_EQ(DecodeMapText(bytes), Russian + "\r\nb") << what;
  // A mark alone, or no bytes at all, decode to empty text.
  EXPECT_EQ(DecodeMapText("\xFF\xFE"), "");
  EXPECT_EQ(DecodeMapText(""), "");
}

TEST(MapTextCodec, SplitsLinesAtEveryBreakAndJoinsWithCrLf)
{
  // LF, CR, CR LF, VT, FF, U+2028 and U+2029 each end a line, and lines are joined with CR LF; one
  // break at the very end is dropped, so "a\n\n" keeps one.
  const QList<std::pair<QString, QString>> cases = {
      {"a\r\nb\r\n", "a\r\nb"},
      {"a\nb\rc\r\nd", "a\r\nb\r\nc\r\nd"},
      {QString("a\vb\fc") + QChar(0x2028) + "d" + QChar(0x2029) + "e", "a\r\nb\r\nc\r\nd\r\ne"},
      {"a\n\nb", "a\r\n\r\nb"},
      {"a\n\n", "a\r\n"},
      {"\r\n", ""},
      {"a\n\r", "a\r\n"}, // LF then CR: two breaks, the last one at the end
      {"no break", "no break"},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(NormalizeLineEnds(in), out) << in.toStdString();
    // DecodeMapText must normalize the same way for UTF-8 with a mark.
    EXPECT_EQ(DecodeMapText(in.toUtf8().prepend("\xEF\xBB\xBF")), out) << in.toStdString();
  }
}

TEST(MapTextCodec, EncodesUtf16LeWithMarkWithoutLoss)
{
  const QString text = Russian + "\n" + QString::fromUtf8("日本 😀 ü");
  const QByteArray bytes = EncodeMapText(text);
  EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
  // After the mark come the text's code units with LF turned into CR LF and the emoji as its
  // surrogate pair, so decoding gives the same text back.
  EXPECT_EQ(bytes.mid(2), Utf16(Russian + "\r\n" + QString::fromUtf8("日本 😀 ü"), false));
  EXPECT_EQ(DecodeMapText(bytes), Russian + "\r\n" + QString::fromUtf8("日本 😀 ü"));
  EXPECT_EQ(EncodeMapText(""), "\xFF\xFE");
}

TEST(MapTextCodec, RefusesLoneSurrogatesNamingThem)
{
  // Each string has an unpaired high or low surrogate, and the message must name it in U+ form.
  for (const QString& bad : {QString("a") + QChar(0xD800) + "b", QString("a") + QChar(0xDC01), QString(QChar(0xD83D))}) {
    try {
      EncodeMapText(bad);
      ADD_FAILURE() << "encoded";
    } catch (const EKmseError& e) {
      EXPECT_TRUE(e.Message().contains("U+D8") || e.Message().contains("U+DC")) << e.what();
    }
  }
}

} // namespace
