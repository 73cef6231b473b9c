// A document's bytes and text: decoding, the encoding written back, line ends.
#include "core/base/UErrors.h"
#include "core/base/ULegacyCodec.h"
#include "core/map/UDocumentText.h"

#include <gtest/gtest.h>

namespace {
QByteArray Bom(const char* bom, const QByteArray& body) { return QByteArray(bom) + body; }
// Two bytes per UTF-16 code unit, copied straight from the string's storage.
QByteArray Utf16Le(const QString& s) { return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2); }
QByteArray Utf16Be(const QString& s)
{
  QByteArray b = Utf16Le(s);
  // Swapping each pair of bytes turns the units of Utf16Le into big-endian ones.
  for (qsizetype i = 0; i + 1 < b.size(); i += 2)
    std::swap(b[i], b[i + 1]);
  return b;
}
} // namespace

// Each encoding, told apart by its byte order mark or, with no mark, taken as the legacy code
// page, must load to the same text and be the encoding that Encode writes with.
TEST(DocumentText, WritesBackInTheEncodingItCameIn)
{
  const QString text = QStringLiteral("x = \"Привет\"\r\nprint(x)");
  // The Cyrillic word makes the legacy bytes differ from UTF-8, so loading with the wrong codec
  // would fail the comparison.
  const QByteArray legacy = EncodeLegacyOrThrow(text);
  struct RCase {
    const char* Name;
    QByteArray Content;
    TDocumentText::TEncoding Encoding;
    QByteArray Expected; // every line followed by CR LF
  } cases[] = {
      {"legacy", legacy, TDocumentText::enLegacy, legacy + "\r\n"},
      {"utf-8", Bom("\xEF\xBB\xBF", text.toUtf8()), TDocumentText::enUtf8,
       Bom("\xEF\xBB\xBF", (text + "\r\n").toUtf8())},
      {"utf-16le", Bom("\xFF\xFE", Utf16Le(text)), TDocumentText::enUtf16LE,
       Bom("\xFF\xFE", Utf16Le(text + "\r\n"))},
      {"utf-16be", Bom("\xFE\xFF", Utf16Be(text)), TDocumentText::enUtf16BE,
       Bom("\xFE\xFF", Utf16Be(text + "\r\n"))},
  };
  for (const RCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TDocumentText script;
    // Load returns the decoded text without the byte order mark, and SavedText holds the same text
    // as the baseline.
    EXPECT_EQ(script.Load(c.Content), text);
    EXPECT_EQ(script.SavedText(), text);
    EXPECT_EQ(script.Encoding(), c.Encoding);
    // The text ends in "print(x)" with no line end, so Encode adds CR LF and writes the same byte
    // order mark back.
    EXPECT_EQ(script.Encode(text), c.Expected);
  }
}

TEST(DocumentText, LineEndsOfTheSavedBytes)
{
  TDocumentText script;
  script.Load("a");
  EXPECT_EQ(script.Encode(QString()), QByteArray());
  // Each lone LF or CR becomes CR LF, and a final CR LF is added after the last line.
  EXPECT_EQ(script.Encode("a\nb\rc"), QByteArray("a\r\nb\r\nc\r\n"));
  EXPECT_EQ(script.Encode("a\r\nb\r\n"), QByteArray("a\r\nb\r\n")); // the last line end is not doubled
  // A blank last line keeps its own line end; only a missing final one is added.
  EXPECT_EQ(script.Encode("a\r\n\r\n"), QByteArray("a\r\n\r\n"));
  EXPECT_EQ(script.Encode("\r\n"), QByteArray("\r\n"));
}

TEST(DocumentText, RefusesCharactersItCannotWrite)
{
  TDocumentText legacy;
  legacy.Load("x = 1");
  try {
    // A character outside the code page makes Encode throw, and the message names that character.
    legacy.Encode(QStringLiteral("x = \"漢\""));
    FAIL() << "no error for a character outside the code page";
  } catch (const EKmseError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("漢"))) << e.Message().toStdString();
  }
  TDocumentText utf8;
  // The UTF-8 mark makes this document UTF-8, so the same character is written as its three UTF-8
  // bytes.
  utf8.Load("\xEF\xBB\xBFx = 1");
  EXPECT_EQ(utf8.Encode(QStringLiteral("x = \"漢\"")), QByteArray("\xEF\xBB\xBFx = \"\xE6\xBC\xA2\"\r\n"));
  EXPECT_THROW(utf8.Encode(QString(QChar(0xD800))), EKmseError); // a lone surrogate has no UTF-8 form
}

TEST(DocumentText, ModifiedComparesWithTheSavedText)
{
  TDocumentText script;
  script.Load("a\r\nb");
  EXPECT_FALSE(script.IsModified("a\r\nb"));
  EXPECT_TRUE(script.IsModified("a\r\nB"));
  // SetSavedText moves the baseline that IsModified compares against, as after a save.
  script.SetSavedText("a\r\nB");
  EXPECT_FALSE(script.IsModified("a\r\nB"));
}
