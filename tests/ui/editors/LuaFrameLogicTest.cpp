// The Lua page's logic without a window: encoding, outline, messages.
#include "core/base/UErrors.h"
#include "core/base/ULegacyCodec.h"
#include "ui/editors/ULuaFrame_Messages.h"
#include "ui/editors/ULuaFrame_Outline.h"
#include "ui/editors/ULuaFrame_Script.h"

#include <gtest/gtest.h>

namespace {
QByteArray Bom(const char* bom, const QByteArray& body) { return QByteArray(bom) + body; }
QByteArray Utf16Le(const QString& s) { return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2); }
QByteArray Utf16Be(const QString& s)
{
  QByteArray b = Utf16Le(s);
  for (qsizetype i = 0; i + 1 < b.size(); i += 2)
    std::swap(b[i], b[i + 1]);
  return b;
}
} // namespace

TEST(LuaScriptText, WritesBackInTheEncodingItCameIn)
{
  const QString text = QStringLiteral("x = \"Привет\"\r\nprint(x)");
  const QByteArray legacy = EncodeLegacyOrThrow(text);
  struct RCase {
    const char* Name;
    QByteArray Content;
    TLuaScriptText::TEncoding Encoding;
    QByteArray Expected; // every line followed by CR LF
  } cases[] = {
      {"legacy", legacy, TLuaScriptText::enLegacy, legacy + "\r\n"},
      {"utf-8", Bom("\xEF\xBB\xBF", text.toUtf8()), TLuaScriptText::enUtf8,
       Bom("\xEF\xBB\xBF", (text + "\r\n").toUtf8())},
      {"utf-16le", Bom("\xFF\xFE", Utf16Le(text)), TLuaScriptText::enUtf16LE,
       Bom("\xFF\xFE", Utf16Le(text + "\r\n"))},
      {"utf-16be", Bom("\xFE\xFF", Utf16Be(text)), TLuaScriptText::enUtf16BE,
       Bom("\xFE\xFF", Utf16Be(text + "\r\n"))},
  };
  for (const RCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TLuaScriptText script;
    EXPECT_EQ(script.Load(c.Content), text);
    EXPECT_EQ(script.SavedText(), text);
    EXPECT_EQ(script.Encoding(), c.Encoding);
    EXPECT_EQ(script.Encode(text), c.Expected);
  }
}

TEST(LuaScriptText, LineEndsOfTheSavedBytes)
{
  TLuaScriptText script;
  script.Load("a");
  EXPECT_EQ(script.Encode(QString()), QByteArray());
  EXPECT_EQ(script.Encode("a\nb\rc"), QByteArray("a\r\nb\r\nc\r\n"));
  EXPECT_EQ(script.Encode("a\r\nb\r\n"), QByteArray("a\r\nb\r\n")); // the last line end is not doubled
  EXPECT_EQ(script.Encode("a\r\n\r\n"), QByteArray("a\r\n\r\n"));
  EXPECT_EQ(script.Encode("\r\n"), QByteArray("\r\n"));
}

TEST(LuaScriptText, RefusesCharactersItCannotWrite)
{
  TLuaScriptText legacy;
  legacy.Load("x = 1");
  try {
    legacy.Encode(QStringLiteral("x = \"漢\""));
    FAIL() << "no error for a character outside the code page";
  } catch (const EKmseError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("漢"))) << e.Message().toStdString();
  }
  TLuaScriptText utf8;
  utf8.Load("\xEF\xBB\xBFx = 1");
  EXPECT_EQ(utf8.Encode(QStringLiteral("x = \"漢\"")), QByteArray("\xEF\xBB\xBFx = \"\xE6\xBC\xA2\"\r\n"));
  EXPECT_THROW(utf8.Encode(QString(QChar(0xD800))), EKmseError); // a lone surrogate has no UTF-8 form
}

TEST(LuaScriptText, ModifiedComparesWithTheSavedText)
{
  TLuaScriptText script;
  script.Load("a\r\nb");
  EXPECT_FALSE(script.IsModified("a\r\nb"));
  EXPECT_TRUE(script.IsModified("a\r\nB"));
  script.SetSavedText("a\r\nB");
  EXPECT_FALSE(script.IsModified("a\r\nB"));
}

TEST(LuaOutline, RowsFollowTheScript)
{
  TLuaOutlineModel outline;
  outline.Rescan("\r\nfunction f(a, b) end\r\n\r\nt.g = function() end\r\nfunction (x) end");
  ASSERT_EQ(outline.rowCount(), 3);
  EXPECT_EQ(outline.data(outline.index(0), Qt::DisplayRole).toString(), "f(a,b)");
  EXPECT_EQ(outline.data(outline.index(1), Qt::DisplayRole).toString(), "t.g()");
  EXPECT_EQ(outline.LineOfRow(0), 1);
  EXPECT_EQ(outline.LineOfRow(1), 3);
  EXPECT_EQ(outline.LineOfRow(2), 4);
  EXPECT_EQ(outline.LineOfRow(3), -1);
  outline.Rescan(QString());
  EXPECT_EQ(outline.rowCount(), 0);
}

TEST(LuaMessages, OneMessagePerCheck)
{
  TLuaMessagesModel messages;
  ASSERT_TRUE(messages.Check("x = 1\r\n"));
  ASSERT_EQ(messages.rowCount(), 1);
  EXPECT_EQ(messages.Items()[0].Kind, TLuaMessagesModel::mkSuccess);
  EXPECT_EQ(messages.Items()[0].Line, -1);
  EXPECT_TRUE(messages.data(messages.index(0), Qt::DecorationRole).isNull());

  ASSERT_TRUE(messages.Check("x = 1\r\ny = = 2\r\n"));
  ASSERT_EQ(messages.rowCount(), 1);
  EXPECT_EQ(messages.Items()[0].Kind, TLuaMessagesModel::mkLua4Error);
  EXPECT_EQ(messages.Items()[0].Line, 2);
  EXPECT_EQ(messages.LineMessageKind(2), TLuaMessagesModel::mkLua4Error);
  EXPECT_EQ(messages.LineMessageKind(1), TLuaMessagesModel::mkNone);
  EXPECT_FALSE(messages.data(messages.index(0), Qt::DecorationRole).isNull());

  // Lua 4.0 accepts `%x` upvalues, Lua 5.1 does not: a warning.
  ASSERT_TRUE(messages.Check("local x = 1\r\nfunction f()\r\n  return %x\r\nend\r\n"));
  ASSERT_EQ(messages.rowCount(), 1);
  EXPECT_EQ(messages.Items()[0].Kind, TLuaMessagesModel::mkLua5Warning);
  EXPECT_EQ(messages.Items()[0].Line, 3);

  EXPECT_FALSE(messages.Check(QString())); // an emptied script keeps the last messages
  EXPECT_EQ(messages.Items()[0].Kind, TLuaMessagesModel::mkLua5Warning);
}

TEST(LuaMessages, TextsCarryTheCheckersMessageLineAndTime)
{
  TLuaMessagesModel messages;
  const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));
  messages.Check("y = = 2", when);
  const QString text = messages.Items()[0].Text;
  EXPECT_TRUE(text.startsWith(QStringLiteral("[Ошибка]: "))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("(в строке: 1)"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QLocale::system().toString(when.time(), QLocale::LongFormat))) << text.toStdString();
}
