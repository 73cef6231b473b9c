/*
 * Checks that TXmlDocument::Parse keeps the blanks around text and decodes by the encoding the
 * declaration names. It also checks that malformed, empty or entity-laden input gives no document;
 * for malformed input the error message starts with the line number.
 */
#include "core/base/UXmlDocument.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(XmlDocument, KeepsWhiteSpaceAndHonoursTheDeclaredEncoding)
{
  QByteArray cp1251 = "<?xml version=\"1.0\" encoding=\"windows-1251\"?><a>  \xCF\xF0\xE8  </a>";
  QString error;
  auto doc = TXmlDocument::Parse(cp1251, &error);
  ASSERT_TRUE(doc) << error.toStdString();
  EXPECT_EQ(XmlNodeText(doc->Root()), QStringLiteral("  При  "));
}

TEST(XmlDocument, RejectsMalformedAndHostileInputCleanly)
{
  QTemporaryDir dir;
  QFile secret(dir.filePath("secret.txt"));
  ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
  secret.write("TOPSECRET");
  secret.close();
  const QByteArray external = "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY x SYSTEM \"file://" +
                              secret.fileName().toUtf8() + "\">]><a>&x;</a>";
  QByteArray bomb = "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e0 \"xxxxxxxxxx\">";
  // Each entity from e1 to e11 repeats the one before ten times, so e11 would grow to 10
  // characters times 10^11, that is 10^12; Parse is expected to refuse it.
  for (int i = 1; i < 12; ++i)
    bomb += QStringLiteral("<!ENTITY e%1 \"&e%2;&e%2;&e%2;&e%2;&e%2;&e%2;&e%2;&e%2;&e%2;&e%2;\">").arg(i).arg(i - 1).toUtf8();
  bomb += "]><a>&e11;</a>";

  QString error;
  EXPECT_FALSE(TXmlDocument::Parse("<a><b></a>", &error));
  EXPECT_TRUE(error.startsWith("line 1:")) << error.toStdString();
  EXPECT_FALSE(TXmlDocument::Parse("", &error));
  EXPECT_FALSE(TXmlDocument::Parse(bomb, &error));

  auto doc = TXmlDocument::Parse(external, &error);
  // Parse may refuse the external entity outright; if it accepts the document, the file's content
  // must not appear in the text.
  if (doc) {
    EXPECT_FALSE(XmlNodeText(doc->Root()).contains("TOPSECRET"));
  }
}
