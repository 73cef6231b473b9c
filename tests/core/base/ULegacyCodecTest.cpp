#include "core/base/ULegacyCodec.h"
#include "core/base/UErrors.h"
#include <gtest/gtest.h>

TEST(LegacyCodec, RoundTripsCyrillicInBothCodePages)
{
  const QString text = QStringLiteral("Привет, мир! Ёё №");
  for (int cp : {1251, 866}) {
    QByteArray bytes;
    ASSERT_TRUE(EncodeLegacy(text, &bytes, cp)) << cp;
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_EQ(DecodeLegacy(bytes, cp), text) << cp;
  }
  QByteArray b;
  ASSERT_TRUE(EncodeLegacy(QStringLiteral("Ж"), &b, 1251));
  EXPECT_EQ(uchar(b[0]), 0xC6);
  ASSERT_TRUE(EncodeLegacy(QStringLiteral("Ж"), &b, 866));
  EXPECT_EQ(uchar(b[0]), 0x86);
}

TEST(LegacyCodec, RefusesCharactersOutsideTheCodePage)
{
  QByteArray bytes = "keep";
  QChar bad;
  EXPECT_FALSE(EncodeLegacy(QStringLiteral("a\u4E2Db"), &bytes, 1251, &bad));
  EXPECT_EQ(bad, QChar(0x4E2D));
  EXPECT_THROW(EncodeLegacyOrThrow(QStringLiteral("\u03A9"), 1251), EKmseError);
  EXPECT_FALSE(IsSupportedCodePage(99999));
}

TEST(LegacyCodec, EveryByteDecodesToOneCharacter)
{
  QByteArray all(256, 0);
  for (int i = 0; i < 256; ++i)
    all[i] = char(i);
  EXPECT_EQ(DecodeLegacy(all, 1251).size(), 256);
  EXPECT_EQ(DecodeLegacy(all, 866).size(), 256);
}
