// The Lua page's logic without a window: outline, messages.
#include "ui/editors/ULuaFrame_Messages.h"
#include "ui/editors/ULuaFrame_Outline.h"

#include <gtest/gtest.h>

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
  // A row past the end gives -1.
  EXPECT_EQ(outline.LineOfRow(3), -1);
  // An empty text clears all rows.
  outline.Rescan(QString());
  EXPECT_EQ(outline.rowCount(), 0);
}

TEST(LuaMessages, OneMessagePerCheck)
{
  TLuaMessagesModel messages;
  // Check returns true when it has replaced the messages. A success is one row with no line (-1)
  // and no icon.
  ASSERT_TRUE(messages.Check("x = 1\r\n"));
  ASSERT_EQ(messages.rowCount(), 1);
  EXPECT_EQ(messages.Items()[0].Kind, TLuaMessagesModel::mkSuccess);
  EXPECT_EQ(messages.Items()[0].Line, -1);
  EXPECT_TRUE(messages.data(messages.index(0), Qt::DecorationRole).isNull());

  // The error is on the second line, and messages count lines from 1. LineMessageKind gives mkNone
  // for a line without a message.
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

  // An empty text is not checked: Check returns false and the previous row stays.
  EXPECT_FALSE(messages.Check(QString())); // an emptied script keeps the last messages
  EXPECT_EQ(messages.Items()[0].Kind, TLuaMessagesModel::mkLua5Warning);
}

TEST(LuaMessages, TextsCarryTheCheckersMessageLineAndTime)
{
  TLuaMessagesModel messages;
  // A fixed time is passed in so the text can be compared with the same time formatted in the
  // system locale's long form.
  const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));
  messages.Check("y = = 2", when);
  const QString text = messages.Items()[0].Text;
  // The text opens with the checker's error prefix and carries the line number, 1 here.
  EXPECT_TRUE(text.startsWith(QStringLiteral("[Ошибка]: "))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("(в строке: 1)"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QLocale::system().toString(when.time(), QLocale::LongFormat))) << text.toStdString();
}
