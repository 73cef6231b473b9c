/*
 * Runs the tool's check command on scripts written to temporary folders and compares its exit
 * status and stdout exactly. The tables fix the contract: 0 when nothing is found, 1 for errors or
 * warnings, and 2 for unreadable input or bad usage, even when other findings exist. Without
 * --engine, Lua 4.0 errors are reported and Lua 5.1 and lint warnings are added. An explicit
 * engine turns lint off unless --lint asks for it.
 */
#include "tools/UToolRun.h"
#include "support/UZipFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

RToolRun RunCheck(const QStringList& args) { return RunTool(QStringList{QStringLiteral("check")} + args); }

// Open and write results are not checked; the path is returned whether or not the file was
// written.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content)
{
  const QString path = dir.filePath(name);
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(content);
  return path;
}

// CRLF breaks; this script passes both engines.
const QByteArray Good = "function f(a)\r\n  return a\r\nend\r\n";
const QByteArray Bad = "x = 1\r\ny = = 2\r\n";
const QByteArray Lua4Only = "function f()\n  local a = 1\n  return function() return %a end\nend\n";
// Lua 5.1 takes LF CR as one line break, the editor two
const QByteArray MixedBreaks = "x = 1\n\ry = 2\nfunction f() return %g end\n";
const QByteArray Unclosed = "x = 1\r\nfunction f()\r\n  x = 1\r\n";

} // namespace

TEST(CmdCheck, ReportsLua4ErrorsAndLua5WarningsByEngine)
{
  QTemporaryDir dir;
  const QString good = WriteFile(dir, "good.lua", Good);
  const QString bad = WriteFile(dir, "bad.lua", Bad);
  const QString only4 = WriteFile(dir, "only4.lua", Lua4Only);
  const QString mixed = WriteFile(dir, "mixed.lua", MixedBreaks);
  const QString unclosed = WriteFile(dir, "unclosed.lua", Unclosed);
  // Lua 4.0's message format, including the trailing space after the last token.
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
    // lines as the editor numbers them, also the one inside the message
    {{mixed}, 1, mixed + ":4: warning:  unexpected symbol near '%'\n" + mixed + ":4:22: warning: undefined global 'g'\n"},
    {{unclosed}, 1, unclosed + ":4: error: `end' expected (to close `function' at line 2);  last token read: `<eof>' \n"},
  };
  // Each case starts the tool afresh; stderr is attached to an exit mismatch to show why.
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
  // FF FE followed by the text's UTF-16 code units.
  QByteArray utf16("\xFF\xFE", 2);
  utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  const QString utf8File = WriteFile(dir, "utf8.lua", "\xEF\xBB\xBF" + text.toUtf8());
  const QString utf16File = WriteFile(dir, "utf16.lua", utf16);
  // Each expected cause names the first byte of its mark as the last token read.
  const std::pair<QString, QString> cases[] = {{utf8File, "0xEF' (the script starts with the byte-order mark EF BB BF"},
                                               {utf16File, "0xFF' (the script starts with the byte-order mark FF FE"}};
  for (const auto& [file, cause] : cases) {
    const RToolRun run = RunCheck({file});
    EXPECT_EQ(run.Exit, 1);
    EXPECT_EQ(run.Out, file + ":1: error: <statement> expected;  last token read: `" + cause +
                           ", which the game's Lua 4.0 reads as code)\n");
    // The same files pass when Lua 5.1 alone checks them.
    EXPECT_EQ(RunCheck({"--engine", "lua5", file}).Exit, 0) << file.toStdString();
  }
}

TEST(CmdCheck, ChecksEveryLuaEntryOfAPackage)
{
  QTemporaryDir dir;
  const QString package = dir.filePath("map.krp");
  const QString m = "Maps/SingleMissions/M1/";
  // Entry names decide what is checked: the ".LUA" entry is checked despite its case, while
  // notes.txt, whose text would fail, is not.
  WritePackage(package, {{m + "map.xdb", "<AdvMapDesc/>"},
                         {m + "MapScript.lua", Good},
                         {m + "Extra/Broken.LUA", Bad},
                         {m + "notes.txt", "x = = ="}});
  RToolRun run = RunCheck({package});
  EXPECT_EQ(run.Exit, 1) << run.Err.toStdString();
  // An entry is reported as the package path, "/", then the entry name; the good script adds
  // nothing.
  EXPECT_EQ(run.Out, package + "/" + m + "Extra/Broken.LUA:2: error: <expression> expected;  last token read: `=' \n");

  const QString empty = dir.filePath("empty.krp");
  WritePackage(empty, {{m + "map.xdb", "<AdvMapDesc/>"}});
  // A package without any .lua entry is a finding (status 1) explained on stderr, not a read
  // failure.
  run = RunCheck({empty});
  EXPECT_EQ(run.Exit, 1);
  EXPECT_TRUE(run.Err.contains("no .lua file"));
}

TEST(CmdCheck, UnreadableInputAndBadUsage)
{
  QTemporaryDir dir;
  const QString good = WriteFile(dir, "good.lua", Good);
  const QString junk = WriteFile(dir, "junk.krp", "not a zip");
  // A missing file beside a good one, a non-zip package, an unknown engine and no arguments each
  // give status 2 with a message.
  for (const QStringList& args : {QStringList{dir.filePath("missing.lua"), good}, QStringList{junk},
                                  QStringList{"--engine", "lua3", good}, QStringList{}}) {
    const RToolRun run = RunCheck(args);
    EXPECT_EQ(run.Exit, 2) << args.join(' ').toStdString();
    EXPECT_FALSE(run.Err.isEmpty());
  }
}

// An entry over the size a script may have, an entry that cannot be read: each is reported and
// the others still checked. A device is refused once it passed that size.
TEST(CmdCheck, OversizedAndUnreadableInputsAreReportedAndTheRestChecked)
{
  QTemporaryDir dir;
  QList<RZipFixtureEntry> entries(4);
  // Just over 64 MiB: the spaces plus "x = 1".
  entries[0] = {"a_big.lua", "x = 1" + QByteArray(64 * 1024 * 1024, ' ')};
  entries[1] = {"b_damaged.lua", Good};
  // The wrong stored CRC makes this entry unreadable.
  entries[1].BadCrc = true;
  entries[2] = {"c_error.lua", Bad};
  entries[3] = {"d_good.lua", Good};
  const QString package = dir.filePath("scripts.krp");
  WriteZip(package, entries);
  // Names sort a_ to d_, so lines follow that order and d_good adds none. Status 2 wins over the 1
  // that c_error alone would give.
  const RToolRun run = RunCheck({"--engine", "lua4", package});
  EXPECT_EQ(run.Exit, 2);
  const QStringList lines = run.Out.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3) << run.Out.toStdString();
  EXPECT_EQ(lines[0], package + "/a_big.lua: error: Cannot read \"a_big.lua\" from \"" + package + "\": larger than 64 MB.");
  EXPECT_TRUE(lines[1].startsWith(package + "/b_damaged.lua: error: Cannot read")) << lines[1].toStdString();
  EXPECT_TRUE(lines[2].startsWith(package + "/c_error.lua:2: error: ")) << lines[2].toStdString();
  // stderr counts the unreadable entries, here two.
  EXPECT_EQ(run.Err, "kmse-tool: 2 entries could not be read\n");

  const RToolRun device = RunCheck({"/dev/zero"});
  EXPECT_EQ(device.Exit, 2);
  // The message names the device path alone, with no entry after it.
  EXPECT_EQ(device.Err, "kmse-tool: Cannot read \"/dev/zero\": larger than 64 MB.\n");
}

// Lint warnings carry a column and follow the engine choice; --lint picks the kinds.
TEST(CmdCheck, LintWarnsBesideBothEnginesOrWhenAsked)
{
  QTemporaryDir dir;
  QDir().mkpath(dir.filePath("libs"));
  // The library declares AddGold with the single parameter n; every run below points --libs at it.
  WriteFile(dir, "libs/game.xlib", "<xlib name=\"Game\"><function name=\"AddGold\"><param name=\"n\"/></function></xlib>");
  const QString libs = dir.filePath("libs");
  const QString script = WriteFile(dir, "s.lua", "local unused = 1\rAddGlod(1)\r\nAddGold(1, 2)\n");
  // Columns count from 1: 'unused' starts at 7 in "local unused".
  const QString unused = script + ":1:7: warning: unused local 'unused'\n";
  const QString undefined = script + ":2:1: warning: undefined global 'AddGlod'; did you mean 'AddGold'?\n";
  const QString args = script + ":3:1: warning: 'AddGold' takes at most 1 argument, 2 given\n";
  struct RCase {
    QStringList Args;
    int Exit;
    QString Out;
  };
  // A bare --lint turns on every kind; an unknown kind is bad usage, giving status 2 and no
  // findings.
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
