/*
 * Runs the built tool's outline command on Lua scripts and checks its tab-separated output of line
 * number, name with parameters, and complete or incomplete. WriteScript puts each script into a
 * temporary folder and RunOutline hands that path to the tool. The cases cover mixed line ends, a
 * definition hidden in a long comment, a large generated script, the exit codes for no match and
 * for a missing file, and a sample map script whose reported lines are checked against its own
 * text.
 */
#include "tools/UToolRun.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

RToolRun RunOutline(const QString& path) { return RunTool({QStringLiteral("outline"), path}); }

QString WriteScript(const QTemporaryDir& dir, const QByteArray& content)
{
  // Every script gets the same name, so each test's temporary folder holds at most one script; the
  // open result is not checked.
  const QString path = dir.filePath(QStringLiteral("script.lua"));
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(content);
  return path;
}

} // namespace

TEST(CmdOutline, LinesNamesParametersAndCompleteness)
{
  QTemporaryDir dir;
  // CR LF, LF and lone CR line ends; a long comment spanning lines hides its definition
  const QByteArray script = "-- \xcf\xf0\xe8\xe2\xe5\xf2\r\n"
                            "function Start(a, b)\r\n"
                            "  local f = function(x) end\n"
                            "end\r"
                            "--[[ function Hidden()\n"
                            "]]\n"
                            "function Hero.Say(...) end\n"
                            "\n"
                            "function";
  const RToolRun run = RunOutline(WriteScript(dir, script));
  EXPECT_EQ(run.Exit, 0) << run.Err.toStdString();
  // Parameters come back joined by commas with no spaces, and a nested local function is listed
  // under its variable name.
  EXPECT_EQ(run.Out, QStringLiteral("2\tStart(a,b)\tcomplete\n"
                                    "3\tf(x)\tcomplete\n"
                                    "7\tHero.Say(...)\tcomplete\n"
                                    "9\t()\tincomplete\n"));
}

TEST(CmdOutline, LargeGeneratedScriptGivesEveryFunctionOnItsLine)
{
  QTemporaryDir dir;
  QByteArray script;
  for (int i = 0; i < 5000; ++i)
    script += "function Lib.F" + QByteArray::number(i) + "(a, b)\n  return \"end\" -- a comment\nend\n";
  const RToolRun run = RunOutline(WriteScript(dir, script));
  ASSERT_EQ(run.Exit, 0);
  const QStringList lines = run.Out.split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 5000);
  EXPECT_EQ(lines[4999], QStringLiteral("14998\tLib.F4999(a,b)\tcomplete"));
}

TEST(CmdOutline, NothingFoundAndUnreadableFile)
{
  QTemporaryDir dir;
  // A definition that appears only inside a comment counts as nothing found, which gives exit 1.
  EXPECT_EQ(RunOutline(WriteScript(dir, "x = 1 -- function f() end")).Exit, 1);
  const RToolRun missing = RunOutline(dir.filePath(QStringLiteral("missing.lua")));
  // An unreadable file gives exit 2, and the error names the file.
  EXPECT_EQ(missing.Exit, 2);
  EXPECT_TRUE(missing.Err.contains(QStringLiteral("missing.lua")));
}

TEST(CmdOutline, SampleMapScriptLinesHoldTheirDefinitions)
{
  const QString path = QStringLiteral(KMSE_SOURCE_DIR "/resources/samples/Sample/Maps/SingleMissions/Sample/MapScript.lua");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Latin-1 maps each byte to one character, so the split lines line up with the lines the tool
  // counts over LF.
  const QStringList lines = QString::fromLatin1(file.readAll()).split(u'\n');
  const RToolRun run = RunOutline(path);
  ASSERT_EQ(run.Exit, 0);
  const QStringList entries = run.Out.split(u'\n', Qt::SkipEmptyParts);
  ASSERT_FALSE(entries.isEmpty());
  for (const QString& entry : entries) {
    const QStringList fields = entry.split(u'\t');
    ASSERT_EQ(fields.size(), 3) << entry.toStdString();
    const int line = fields[0].toInt();
    // Every reported line must exist in the file and hold the word "function".
    ASSERT_TRUE(line >= 1 && line <= lines.size()) << entry.toStdString();
    EXPECT_TRUE(lines[line - 1].contains(QStringLiteral("function"))) << entry.toStdString();
  }
}
