// The two checkers as the Lua editor uses them, and the Lua 4.0 error list behind the hook.
#include "core/lua/ULua4Engine.h"
#include "core/lua/ULua4SyntaxChecker.h"
#include "core/lua/ULua5SyntaxChecker.h"

#include <gtest/gtest.h>

TEST(Lua4SyntaxChecker, PassLeavesMessageAndLineAlone)
{
  QString message = QStringLiteral("untouched");
  int line = 42;
  EXPECT_TRUE(TLua4SyntaxChecker().Check(QStringLiteral("function f(a) return a end\nf(1)"), message, line));
  EXPECT_EQ(message, QStringLiteral("untouched"));
  EXPECT_EQ(line, 42);
}

TEST(Lua4SyntaxChecker, ErrorOnTheFirstLineIsLineOne)
{
  QString message;
  int line = 0;
  EXPECT_FALSE(TLua4SyntaxChecker().Check(QStringLiteral("x = = 1\ny = 2"), message, line));
  EXPECT_EQ(message, QStringLiteral("<expression> expected;  last token read: `=' "));
  EXPECT_EQ(line, 1);
}

TEST(Lua4SyntaxChecker, ScriptGoesToTheEngineInTheLegacyCodePage)
{
  QString message;
  int line = 0;
  // Letters of the code page are no identifier letters for the engine.
  EXPECT_TRUE(TLua4SyntaxChecker().Check(QStringLiteral("x = \"привет\" -- комментарий"), message, line));
  EXPECT_FALSE(TLua4SyntaxChecker().Check(QStringLiteral("x = 1\nпривет = 1"), message, line));
  EXPECT_EQ(message, QStringLiteral("<statement> expected;  last token read: `п' "));
  EXPECT_EQ(line, 2);
  // A character the code page lacks does not stop the check.
  EXPECT_TRUE(TLua4SyntaxChecker().Check(QStringLiteral("x = '中文' -- ✓"), message, line));
}

TEST(Lua4SyntaxChecker, HookRecordsTextAndLineInTheErrorList)
{
  TLua4State* state = Lua4Open(0);
  Lua4PushCFunction(state, Lua4ErrorHook);
  Lua4SetGlobal(state, "_ERRORMESSAGE");

  // Compile errors come with no line: the frame query fails while compiling.
  EXPECT_EQ(Lua4DoBuffer(state, "x = = 1", 7, "script"), lsSyntaxError);
  ASSERT_EQ(Lua4Errors().IndexOf(state), 0);
  EXPECT_EQ(Lua4Errors().Item(0).Message,
            "<expression> expected;\n  last token read: `=' at line 1 in string \"script\"");
  EXPECT_EQ(Lua4Errors().Item(0).Line, -1);

  // A chunk that compiles fails on its opening call of an undefined global, with that line.
  const char code[] = "\n\nundefined()\nx = 1";
  EXPECT_EQ(Lua4DoBuffer(state, code, sizeof code - 1, "script"), lsRunError);
  ASSERT_EQ(Lua4Errors().IndexOf(state), 1);
  EXPECT_EQ(Lua4Errors().Item(1).Message, "attempt to call global `undefined' (a nil value)");
  EXPECT_EQ(Lua4Errors().Item(1).Line, 3);

  EXPECT_EQ(Lua4DoBuffer(state, "x = 1", 5, "script"), lsOk);
  EXPECT_EQ(Lua4Errors().Count(), 2);
  EXPECT_EQ(Lua4Errors().IndexOf(nullptr), -1);
  Lua4Errors().Clear();
  Lua4Close(state);

  QString message;
  int line = 0;
  TLua4SyntaxChecker().Check(QStringLiteral("x = = 1"), message, line);
  EXPECT_EQ(Lua4Errors().Count(), 0); // each check leaves the list empty
}

TEST(Lua5SyntaxChecker, ReportsWhatLua5Rejects)
{
  QString message = QStringLiteral("untouched");
  int line = 7;
  const QString upvalue = QStringLiteral("function f()\r\n  local a = 1\r\n  return function() return %a end\r\nend");
  EXPECT_TRUE(TLua4SyntaxChecker().Check(upvalue, message, line));
  EXPECT_TRUE(TLua5SyntaxChecker().Check(QStringLiteral("local x = 1"), message, line));
  EXPECT_EQ(message, QStringLiteral("untouched"));
  EXPECT_FALSE(TLua5SyntaxChecker().Check(upvalue, message, line));
  EXPECT_EQ(message, QStringLiteral(" unexpected symbol near '%'"));
  EXPECT_EQ(line, 3);
}

TEST(Lua5SyntaxChecker, SplitsTheMessageAtTheFirstLinePart)
{
  struct RCase {
    const char* Text;
    const char* Message;
    int Line;
  };
  const RCase cases[] = {
    {"[string \"script\"]:3: '=' expected near 'x'", " '=' expected near 'x'", 3},
    {"not enough memory", "not enough memory", 0},
    {"", "", 0},
    {"a:b:1:c", "c", 1},
    {"::5:x", "::5:x", 0}, // the ':' right after a lone ':' is never a start
    {"x:12y:3: z", " z", 3},
    {"x:99999999999: m", " m", 0},
    {"trailing:7", "trailing:7", 0},
  };
  for (const RCase& c : cases) {
    QByteArray message;
    int line = -1;
    TLua5SyntaxChecker::SplitMessage(c.Text, message, line);
    EXPECT_EQ(message.toStdString(), c.Message) << c.Text;
    EXPECT_EQ(line, c.Line) << c.Text;
  }
}

TEST(SyntaxCheckers, BadInputGivesAResult)
{
  QString message;
  int line = 0;
  // Megabytes of valid code, then the same with an error on the very last line.
  QString big;
  for (int i = 0; big.size() < 4 * 1024 * 1024; ++i)
    big += QStringLiteral("t%1 = {a = %1, b = \"строка\"; %1, f(%1)} -- комментарий\r\n").arg(i);
  EXPECT_TRUE(TLua4SyntaxChecker().Check(big, message, line));
  EXPECT_TRUE(TLua5SyntaxChecker().Check(big, message, line));
  EXPECT_FALSE(TLua4SyntaxChecker().Check(big + QStringLiteral("x = ="), message, line));
  EXPECT_EQ(line, big.count(u'\n') + 1);

  // Random bytes, text decoded from broken UTF-8, lone surrogates: a verdict, never a crash.
  quint32 seed = 12345;
  QByteArray noise(1 << 20, '\0');
  for (char& c : noise) {
    seed = seed * 1103515245u + 12345u;
    c = char(seed >> 24);
  }
  QByteArray bytes;
  EXPECT_FALSE(TLua4SyntaxChecker().CheckBytes(noise, bytes, line));
  EXPECT_GE(line, 1);
  EXPECT_FALSE(TLua5SyntaxChecker().CheckBytes(noise, bytes, line));
  const QString broken = QString::fromUtf8(QByteArray("x = '\xC3\x28\xA0\xA1\xF0\x28\x8C\x28'"));
  EXPECT_TRUE(TLua4SyntaxChecker().Check(broken, message, line));
  EXPECT_TRUE(TLua4SyntaxChecker().Check(QStringLiteral("x = 1 -- ") + QChar(0xD800), message, line));
}
