// The two checkers as the Lua editor uses them, and the Lua 4.0 run behind them.
#include "core/lua/ULua4Engine.h"
#include "core/lua/ULua4SyntaxChecker.h"
#include "core/lua/ULua5SyntaxChecker.h"
#include "core/lua/ULuaScriptCheck.h"
#include "core/lua/ULuaScriptSnapshot.h"
#include "core/lua/USyntaxCheckerText.h"

#include <QThread>
#include <atomic>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

TEST(Lua4SyntaxChecker, PassLeavesMessageAndLineAlone)
{
  QString message = QStringLiteral("untouched");
  int line = 42;
  EXPECT_TRUE(TLua4SyntaxChecker().Check(QStringLiteral("function f(a) return a end\nf(1)"), message, line, 1251));
  EXPECT_EQ(message, QStringLiteral("untouched"));
  EXPECT_EQ(line, 42);
}

TEST(Lua4SyntaxChecker, ErrorOnTheFirstLineIsLineOne)
{
  QString message;
  int line = 0;
  EXPECT_FALSE(TLua4SyntaxChecker().Check(QStringLiteral("x = = 1\ny = 2"), message, line, 1251));
  EXPECT_EQ(message, QStringLiteral("<expression> expected;  last token read: `=' "));
  EXPECT_EQ(line, 1);
}

TEST(Lua4SyntaxChecker, ScriptGoesToTheEngineInTheLegacyCodePage)
{
  QString message;
  int line = 0;
  // Letters of the code page are no identifier letters for the engine.
  EXPECT_TRUE(TLua4SyntaxChecker().Check(QStringLiteral("x = \"привет\" -- комментарий"), message, line, 1251));
  EXPECT_FALSE(TLua4SyntaxChecker().Check(QStringLiteral("x = 1\nпривет = 1"), message, line, 1251));
  EXPECT_EQ(message, QStringLiteral("<statement> expected;  last token read: `п' "));
  EXPECT_EQ(line, 2);
  // A character the code page lacks does not stop the check.
  EXPECT_TRUE(TLua4SyntaxChecker().Check(QStringLiteral("x = '中文' -- ✓"), message, line, 1251));
  // Each check its own code page: the euro sign has a byte in 1251, none in 866.
  for (const auto& [codePage, token] : {std::pair{1251, u"€"}, std::pair{866, u"?"}}) {
    EXPECT_FALSE(TLua4SyntaxChecker().Check(QStringLiteral("x = 1\n€ = 1"), message, line, codePage));
    EXPECT_EQ(message, QStringLiteral("<statement> expected;  last token read: `%1' ").arg(token));
    EXPECT_FALSE(TLua5SyntaxChecker().Check(QStringLiteral("x = 1\n€ = 1"), message, line, codePage));
    EXPECT_TRUE(message.contains(QStringLiteral("near '%1'").arg(token))) << message.toStdString();
  }
}

TEST(Lua4SyntaxChecker, RunReportsTextAndLineAsTheHookGetsThem)
{
  // Compile errors come with no line: the frame query fails while compiling.
  RLua4Run run = Lua4DoBuffer("x = = 1", 7, "script");
  EXPECT_EQ(run.Status, lsSyntaxError);
  EXPECT_TRUE(run.Reported);
  EXPECT_EQ(run.Message, "<expression> expected;\n  last token read: `=' at line 1 in string \"script\"");
  EXPECT_EQ(run.Line, -1);

  // A chunk that compiles fails on its opening call of an undefined global, with that line.
  const char code[] = "\n\nundefined()\nx = 1";
  run = Lua4DoBuffer(code, sizeof code - 1, "script");
  EXPECT_EQ(run.Status, lsRunError);
  EXPECT_EQ(run.Message, "attempt to call global `undefined' (a nil value)");
  EXPECT_EQ(run.Line, 3);

  run = Lua4DoBuffer("x = 1", 5, "script");
  EXPECT_EQ(run.Status, lsOk);
  EXPECT_FALSE(run.Reported);
}

// Each check gets its own verdict back, whatever other threads check at the same time.
TEST(Lua4SyntaxChecker, ChecksOnManyThreadsKeepTheirOwnResults)
{
  std::vector<std::unique_ptr<QThread>> threads;
  std::vector<int> lines(8, 0);
  for (int t = 0; t < 8; ++t)
    threads.emplace_back(QThread::create([t, &lines] {
      const QByteArray script = QByteArray(t, '\n') + "x = = 1";
      for (int i = 0; i < 50; ++i) {
        QByteArray message;
        int line = 0;
        if (TLua4SyntaxChecker().CheckBytes(script, message, line) || (i > 0 && line != lines[size_t(t)]))
          lines[size_t(t)] = -1;
        else if (i == 0)
          lines[size_t(t)] = line;
      }
    }));
  for (auto& thread : threads)
    thread->start();
  for (auto& thread : threads)
    thread->wait();
  for (int t = 0; t < 8; ++t)
    EXPECT_EQ(lines[size_t(t)], t + 1);
}

TEST(Lua5SyntaxChecker, ReportsWhatLua5Rejects)
{
  QString message = QStringLiteral("untouched");
  int line = 7;
  const QString upvalue = QStringLiteral("function f()\r\n  local a = 1\r\n  return function() return %a end\r\nend");
  EXPECT_TRUE(TLua4SyntaxChecker().Check(upvalue, message, line, 1251));
  EXPECT_TRUE(TLua5SyntaxChecker().Check(QStringLiteral("local x = 1"), message, line, 1251));
  EXPECT_EQ(message, QStringLiteral("untouched"));
  EXPECT_FALSE(TLua5SyntaxChecker().Check(upvalue, message, line, 1251));
  EXPECT_EQ(message, QStringLiteral(" unexpected symbol near '%'"));
  EXPECT_EQ(line, 3);
}

// Every message names the line as the editor counts it (CR, LF and CR LF each end one), though
// Lua 4.0 counts LF only and Lua 5.1 takes LF CR as one break.
TEST(SyntaxCheckers, LinesAreCountedAsTheEditorCountsThem)
{
  struct RCase {
    const char* Script;
    bool Lua4; // the engine that reports
    int Line;
  };
  const RCase cases[] = {
    {"x = 1\n\ry = 2\nfunction f() return %g end\n", false, 4},
    {"x = 1\n\n\rfunction f() return %g end", false, 4},
    {"x = 1\r\ry = 2\rfunction f() return %g end", false, 4},
    {"x = 1\r\n\r\nfunction f() return %g end", false, 3},
    {"x = 1\n\ry = = 2", true, 3},
    {"x = 1\r\ry = = 2", true, 3},
    {"x = 1\r\ny = 2\r\n\r\nz = = 3", true, 4},
  };
  for (const RCase& c : cases) {
    const std::vector<RLuaCheckFinding> findings = CheckLuaScript(c.Script, 1251);
    ASSERT_EQ(findings.size(), 1u) << c.Script;
    EXPECT_EQ(findings[0].Lua4, c.Lua4) << c.Script;
    EXPECT_EQ(findings[0].Line, c.Line) << c.Script;
  }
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
  EXPECT_TRUE(TLua4SyntaxChecker().Check(big, message, line, 1251));
  EXPECT_TRUE(TLua5SyntaxChecker().Check(big, message, line, 1251));
  EXPECT_FALSE(TLua4SyntaxChecker().Check(big + QStringLiteral("x = ="), message, line, 1251));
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
  EXPECT_TRUE(TLua4SyntaxChecker().Check(broken, message, line, 1251));
  EXPECT_TRUE(TLua4SyntaxChecker().Check(QStringLiteral("x = 1 -- ") + QChar(0xD800), message, line, 1251));
}

// A check overtaken by new text stops at the first time it asks, though the script is long
// enough to ask many times; what it gives then is a failure its caller drops.
TEST(SyntaxCheckers, ACancelledCheckStopsAtItsFirstQuestion)
{
  QByteArray script;
  for (int i = 0; i < 20000; ++i)
    script += "a" + QByteArray::number(i % 100) + " = {1, 2, 3; x = \"text\"}\n";
  for (const bool lua4 : {true, false}) {
    SCOPED_TRACE(lua4 ? "Lua 4.0" : "Lua 5.1");
    int asked = 0;
    EXPECT_TRUE(CheckLuaScript(script, script, lua4, !lua4, 1251, [&] { return ++asked < 0; }).empty());
    EXPECT_GT(asked, 5);
    asked = 0;
    EXPECT_FALSE(CheckLuaScript(script, script, lua4, !lua4, 1251, [&] { return ++asked > 0; }).empty());
    EXPECT_EQ(asked, 1);
  }
}

// What runs beside the Lua 5.1 compile (the page's lint) runs only once Lua 4.0 passed, on a
// thread of its own, and has ended when the check returns.
TEST(SyntaxCheckers, TheWorkBesideLua5RunsOnlyWhenLua4Passed)
{
  struct Case {
    const char* Script;
    bool Beside;
    std::vector<bool> Findings; // Lua4 of each
  } cases[] = {
      {"x = 1", true, {}},
      {"function f()\r\n  local a = 1\r\n  return function() return %a end\r\nend", true, {false}},
      {"x = = 1", false, {true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Script);
    std::atomic<bool> ended = false;
    QThread* thread = nullptr;
    const auto findings = CheckLuaSnapshot({QString::fromLatin1(c.Script), {}, 1251}, {}, [&] {
      thread = QThread::currentThread();
      QThread::msleep(20);
      ended = true;
    });
    ASSERT_TRUE(findings);
    std::vector<bool> lua4;
    for (const RLuaCheckFinding& f : *findings)
      lua4.push_back(f.Lua4);
    EXPECT_EQ(lua4, c.Findings);
    EXPECT_EQ(ended, c.Beside);
    EXPECT_NE(thread, QThread::currentThread());
  }
  bool called = false;
  EXPECT_FALSE(CheckLuaSnapshot({}, {}, [&] { called = true; })); // an empty text is not checked
  EXPECT_FALSE(called);
}
