#include "tools/UToolRun.h"
#include "support/UZipFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

RToolRun RunCheck(const QStringList& args) { return RunTool(QStringList{QStringLiteral("check")} + args); }

QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content)
{
  const QString path = dir.filePath(name);
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(content);
  return path;
}

const QByteArray Good = "function f(a)\r\n  return a\r\nend\r\n";
const QByteArray Bad = "x = 1\r\ny = = 2\r\n";
const QByteArray Lua4Only = "function f()\n  local a = 1\n  return function() return %a end\nend\n";

} // namespace

TEST(CmdCheck, ReportsLua4ErrorsAndLua5WarningsByEngine)
{
  QTemporaryDir dir;
  const QString good = WriteFile(dir, "good.lua", Good);
  const QString bad = WriteFile(dir, "bad.lua", Bad);
  const QString only4 = WriteFile(dir, "only4.lua", Lua4Only);
  const QString lua4Error = bad + ":2: error: <expression> expected;  last token read: `=' \n";
  struct RCase {
    QStringList Args;
    int Exit;
    QString Out;
  };
  const RCase cases[] = {
    {{good}, 0, ""},
    {{good, bad}, 1, lua4Error}, // Lua 5.1 only looks at what Lua 4.0 passed
    {{only4}, 1, only4 + ":3: warning:  unexpected symbol near '%'\n"},
    {{"--engine", "lua4", only4, good}, 0, ""},
    {{bad, "--engine=lua5"}, 1, bad + ":2: warning:  unexpected symbol near '='\n"},
    {{"--engine", "lua4", bad}, 1, lua4Error},
  };
  for (const RCase& c : cases) {
    const RToolRun run = RunCheck(c.Args);
    EXPECT_EQ(run.Exit, c.Exit) << c.Args.join(' ').toStdString() << run.Err.toStdString();
    EXPECT_EQ(run.Out, c.Out) << c.Args.join(' ').toStdString();
  }
}

// The game reads the file as stored: a byte-order mark is code to Lua 4.0 and fails on line 1.
// Lua 5.1 alone judges the decoded text.
TEST(CmdCheck, AByteOrderMarkFailsAsInTheGame)
{
  QTemporaryDir dir;
  const QString text = QStringLiteral("x = 'привет'\r\n");
  QByteArray utf16("\xFF\xFE", 2);
  utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  const QString utf8File = WriteFile(dir, "utf8.lua", "\xEF\xBB\xBF" + text.toUtf8());
  const QString utf16File = WriteFile(dir, "utf16.lua", utf16);
  const std::pair<QString, QString> cases[] = {{utf8File, "0xEF' (the script starts with the byte-order mark EF BB BF"},
                                               {utf16File, "0xFF' (the script starts with the byte-order mark FF FE"}};
  for (const auto& [file, cause] : cases) {
    const RToolRun run = RunCheck({file});
    EXPECT_EQ(run.Exit, 1);
    EXPECT_EQ(run.Out, file + ":1: error: <statement> expected;  last token read: `" + cause +
                           ", which the game's Lua 4.0 reads as code)\n");
    EXPECT_EQ(RunCheck({"--engine", "lua5", file}).Exit, 0) << file.toStdString();
  }
}

TEST(CmdCheck, ChecksEveryLuaEntryOfAPackage)
{
  QTemporaryDir dir;
  const QString package = dir.filePath("map.krp");
  const QString m = "Maps/SingleMissions/M1/";
  WritePackage(package, {{m + "map.xdb", "<AdvMapDesc/>"},
                         {m + "MapScript.lua", Good},
                         {m + "Extra/Broken.LUA", Bad},
                         {m + "notes.txt", "x = = ="}});
  RToolRun run = RunCheck({package});
  EXPECT_EQ(run.Exit, 1) << run.Err.toStdString();
  EXPECT_EQ(run.Out, package + "/" + m + "Extra/Broken.LUA:2: error: <expression> expected;  last token read: `=' \n");

  const QString empty = dir.filePath("empty.krp");
  WritePackage(empty, {{m + "map.xdb", "<AdvMapDesc/>"}});
  run = RunCheck({empty});
  EXPECT_EQ(run.Exit, 1);
  EXPECT_TRUE(run.Err.contains("no .lua file"));
}

TEST(CmdCheck, UnreadableInputAndBadUsage)
{
  QTemporaryDir dir;
  const QString good = WriteFile(dir, "good.lua", Good);
  const QString junk = WriteFile(dir, "junk.krp", "not a zip");
  for (const QStringList& args : {QStringList{dir.filePath("missing.lua"), good}, QStringList{junk},
                                  QStringList{"--engine", "lua3", good}, QStringList{}}) {
    const RToolRun run = RunCheck(args);
    EXPECT_EQ(run.Exit, 2) << args.join(' ').toStdString();
    EXPECT_FALSE(run.Err.isEmpty());
  }
}

// Lint warnings carry a column and follow the engine choice; --lint picks the kinds.
TEST(CmdCheck, LintWarnsBesideBothEnginesOrWhenAsked)
{
  QTemporaryDir dir;
  QDir().mkpath(dir.filePath("libs"));
  WriteFile(dir, "libs/game.xlib", "<xlib name=\"Game\"><function name=\"AddGold\"><param name=\"n\"/></function></xlib>");
  const QString libs = dir.filePath("libs");
  const QString script = WriteFile(dir, "s.lua", "local unused = 1\rAddGlod(1)\r\nAddGold(1, 2)\n");
  const QString unused = script + ":1:7: warning: unused local 'unused'\n";
  const QString undefined = script + ":2:1: warning: undefined global 'AddGlod'; did you mean 'AddGold'?\n";
  const QString args = script + ":3:1: warning: 'AddGold' takes at most 1 argument, 2 given\n";
  struct RCase {
    QStringList Args;
    int Exit;
    QString Out;
  };
  const RCase cases[] = {
    {{script}, 1, unused + undefined + args},
    {{"--engine", "lua4", script}, 0, ""},
    {{"--engine=lua5", script}, 0, ""},
    {{"--engine", "lua4", "--lint", script}, 1, unused + undefined + args},
    {{"--lint=unused,args", script}, 1, unused + args},
    {{"--lint=undefined", "--engine", "lua5", script}, 1, undefined},
    {{"--lint=spelling", script}, 2, ""},
  };
  for (const RCase& c : cases) {
    const RToolRun run = RunCheck(QStringList{"--libs", libs} + c.Args);
    EXPECT_EQ(run.Exit, c.Exit) << c.Args.join(' ').toStdString() << run.Err.toStdString();
    EXPECT_EQ(run.Out, c.Out) << c.Args.join(' ').toStdString();
  }
}
