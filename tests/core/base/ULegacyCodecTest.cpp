/*
 * Checks the single-byte Cyrillic code pages 1251 and 866. Text encodes to one byte per character
 * and decodes back unchanged. A character the code page lacks makes encoding fail and is reported.
 * Every byte value decodes to one character that encodes back to the same byte.
 */
#include "core/base/ULegacyCodec.h"
#include "core/base/UErrors.h"
#include <gtest/gtest.h>

TEST(LegacyCodec, RoundTripsCyrillicInBothCodePages)
{
  const QString text = QStringLiteral("Привет, мир! Ёё №");
  for (int cp : {1251, 866}) {
    QByteArray bytes;
    ASSERT_TRUE(EncodeLegacy(text, &bytes, cp)) << cp;
    // Each code page uses one byte per character.
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_EQ(DecodeLegacy(bytes, cp), text) << cp;
  }
  QByteArray b;
  ASSERT_TRUE(EncodeLegacy(QStringLiteral("Ж"), &b, 1251));
  // The same letter takes a different byte in each code page.
  EXPECT_EQ(uchar(b[0]), 0xC6);
  ASSERT_TRUE(EncodeLegacy(QStringLiteral("Ж"), &b, 866));
  EXPECT_EQ(uchar(b[0]), 0x86);
}

TEST(LegacyCodec, RefusesCharactersOutsideTheCodePage)
{
  QByteArray bytes = "keep";
  QChar bad;
  // The failing character comes back through the last argument, and the encode returns false.
  EXPECT_FALSE(EncodeLegacy(QStringLiteral("a\u4E2Db"), &bytes, 1251, &bad));
  EXPECT_EQ(bad, QChar(0x4E2D));
  EXPECT_THROW(EncodeLegacyOrThrow(QStringLiteral("\u03A9"), 1251), EKmseError);
  EXPECT_FALSE(IsSupportedCodePage(99999));
}

TEST(LegacyCodec, EveryByteDecodesToOneCharacterAndEncodesBack)
{
  for (int cp : {1251, 866}) {
    for (int b = 0; b < 256; ++b) {
      const QString text = DecodeLegacy(QByteArray(1, char(b)), cp);
      ASSERT_EQ(text.size(), 1) << cp << " byte " << b;
      EXPECT_NE(text[0], QChar(QChar::ReplacementCharacter)) << cp << " byte " << b;
      QByteArray back;
      ASSERT_TRUE(EncodeLegacy(text, &back, cp)) << cp << " byte " << b;
      EXPECT_EQ(back, QByteArray(1, char(b))) << cp << " byte " << b;
    }
  }
  // The byte 1251 leaves undefined reads as the C1 control of the same value, as on Windows.
  EXPECT_EQ(DecodeLegacy("\x98", 1251), QString(QChar(0x98)));
}
