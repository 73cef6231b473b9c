/*
 * Runs the tool binary directly through QProcess to check two driver rules. Help and version
 * output that cannot be written must fail with exit 2. "--" must end option parsing, and the "--"
 * itself must not be passed on as an argument.
 */
#include "tools/UToolRun.h"
#include "support/UZipFixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ToolDriver, HelpAndVersionThatCannotBeWrittenFail)
{
  for (const char* option : {"--help", "--version"}) {
    QProcess run;
    // Every write to /dev/full fails, so the tool must notice the failed write instead of exiting
    // 0.
    run.setStandardOutputFile("/dev/full");
    run.start(QStringLiteral(KMSE_TOOL), {option});
    ASSERT_TRUE(run.waitForFinished());
    EXPECT_EQ(run.exitCode(), 2) << option;
    EXPECT_TRUE(run.readAllStandardError().contains("cannot write the output")) << option;
  }
  // With a working stdout, --version prints the name and the build's version with one newline.
  EXPECT_EQ(RunTool({"--version"}).Out, "kmse-tool " KMSE_VERSION "\n");
}

// After "--" a word that looks like an option is an argument, and "--" itself is none.
TEST(ToolDriver, DoubleDashEndsTheOptions)
{
  QTemporaryDir dir;
  // A real file whose name looks like an option, in the child process's working folder.
  WriteAll(dir.filePath("--odd.lua"), "x = 1\n");
  struct RCase {
    QStringList Args;
    int Exit;
    QString Err;
  };
  // With "--" before it, "--odd.lua" is a file, and "--" may even come before the command. After
  // "--", "--engine" is read as a file and fails. Without "--", "--odd.lua" is rejected as an
  // option that check does not take.
  const RCase cases[] = {
      {{"check", "--engine", "lua4", "--", "--odd.lua"}, 0, ""},
      {{"--", "check", "--odd.lua"}, 0, ""},
      {{"check", "--", "--engine", "--odd.lua"}, 2, "kmse-tool: Cannot read \"--engine\""},
      {{"check", "--odd.lua"}, 2, "kmse-tool: check does not take --odd.lua"},
  };
  for (const RCase& c : cases) {
    QProcess run;
    run.setWorkingDirectory(dir.path());
    run.start(QStringLiteral(KMSE_TOOL), c.Args);
    ASSERT_TRUE(run.waitForFinished());
    EXPECT_EQ(run.exitCode(), c.Exit) << c.Args.join(' ').toStdString();
    // Checked with startsWith, so an empty expected Err accepts any stderr in the cases that exit
    // 0.
    EXPECT_TRUE(run.readAllStandardError().startsWith(c.Err.toUtf8())) << c.Args.join(' ').toStdString();
  }
}
