// The Lua page's logic without a window: line comments, file names, outline lines,
// messages.
#include "ui/editors/ULuaFrame_Comments.h"
#include "ui/editors/ULuaFrame_FileNames.h"
#include "ui/editors/ULuaFrame_Messages.h"
#include "ui/editors/ULuaFrame_Outline.h"

#include <gtest/gtest.h>

TEST(LuaLineComments, LineSpanOfSelectionOrCaret)
{
  struct RCase {
    int StartLine, EndLine, EndColumn, First, Last;
  } cases[] = {
      {2, 2, 5, 2, 2},  // caret inside a line, or a selection within it
      {2, 2, 0, 2, 1},  // caret in column 1: nothing
      {1, 3, 0, 1, 2},  // a selection ending at the start of a line leaves that line alone
      {1, 3, 1, 1, 3},
      {0, 0, 0, 0, -1},
  };
  for (const RCase& c : cases) {
    const auto span = TLuaLineComments::Span(c.StartLine, c.EndLine, c.EndColumn);
    EXPECT_EQ(span.First, c.First);
    EXPECT_EQ(span.Last, c.Last) << c.StartLine << ' ' << c.EndLine << ' ' << c.EndColumn;
  }
}

TEST(LuaLineComments, UncommentTakesOnlyLinesStartingWithTwoDashes)
{
  const QStringList lines = {"--a", "---b", "  --c", "-d", "e", "--"};
  auto text = [&](int line) { return lines.at(line); };
  EXPECT_EQ(TLuaLineComments::LinesToChange(false, {0, 5}, text), (QVector<int>{0, 1, 5}));
  EXPECT_EQ(TLuaLineComments::LinesToChange(true, {1, 3}, text), (QVector<int>{1, 2, 3}));
  EXPECT_TRUE(TLuaLineComments::LinesToChange(true, {3, 2}, text).isEmpty());
}

TEST(LuaFileNames, PreviewNamesOnlyTextFiles)
{
  struct RCase {
    const char* Token;
    const char* Path;
  } cases[] = {
      {"\"Maps/M/a.txt\"", "Maps/M/a.txt"},
      {"'/Maps/M/A.TXT'", "/Maps/M/A.TXT"},
      {"\"a.txt  \"", "a.txt"},  // blanks before the closing quote
      {"\"a.txt", ""},           // unclosed: the last character is not the quote
      {"\"script.lua\"", ""},
      {"\"a.txt.bak\"", ""},
      {"\"\"", ""},
      {"", ""},
  };
  for (const RCase& c : cases)
    EXPECT_EQ(TLuaFileNames::HintFileName(QString::fromUtf8(c.Token)), QString::fromUtf8(c.Path)) << c.Token;
}

TEST(LuaFileNames, InsertedText)
{
  const QString folder = "Maps/SingleMissions/M/";
  struct RCase {
    const char* Path;
    bool UseGetMapDataPath;
    const char* Text;
  } cases[] = {
      {"Maps/SingleMissions/M/Texts/a.txt", false, "\"/Maps/SingleMissions/M/Texts/a.txt\""},
      {"Maps/SingleMissions/M/Texts/a.txt", true, "GetMapDataPath()..\"Texts/a.txt\""},
      {"maps/singlemissions/m/b.lua", true, "GetMapDataPath()..\"b.lua\""}, // case ignored
      {"Maps/SingleMissions/Other/a.txt", true, "\"/Maps/SingleMissions/Other/a.txt\""},
      {"Text/%1.txt", false, "\"/Text/%1.txt\""},
  };
  for (const RCase& c : cases)
    EXPECT_EQ(TLuaFileNames::InsertText(c.Path, folder, c.UseGetMapDataPath), QString::fromUtf8(c.Text)) << c.Path;
  EXPECT_EQ(TLuaFileNames::InsertText("a.txt", QString(), true), "\"/a.txt\""); // map without a folder
}

TEST(LuaOutline, LineOfPosition)
{
  const QString text = "a\r\nb\nc\rd";
  EXPECT_EQ(TLuaOutlineModel::LineOfPosition(text, 0), 0);
  EXPECT_EQ(TLuaOutlineModel::LineOfPosition(text, 2), 0); // the LF of CR LF is still line 0
  EXPECT_EQ(TLuaOutlineModel::LineOfPosition(text, 3), 1);
  EXPECT_EQ(TLuaOutlineModel::LineOfPosition(text, 5), 2);
  EXPECT_EQ(TLuaOutlineModel::LineOfPosition(text, 7), 3);
  EXPECT_EQ(TLuaOutlineModel::LineOfPosition(text, 100), 3);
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
