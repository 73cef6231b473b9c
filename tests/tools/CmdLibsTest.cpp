/*
 * Runs the libs command on folders of xlib files. Each file gives one line, either "name TAB count
 * TAB path" or a diagnostic, and any broken file makes the status 1.
 */
#include "tools/UToolRun.h"
#include "support/UZipFixture.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

RToolRun RunLibs(const QString& folder) { return RunTool({QStringLiteral("libs"), folder}); }

} // namespace

TEST(CmdLibs, ShippedLibrariesLoad)
{
  const RToolRun run = RunLibs(QStringLiteral(KMSE_SOURCE_DIR "/resources/Libs"));
  EXPECT_EQ(run.Exit, 0) << run.Out.toStdString() << run.Err.toStdString();
  // The counts pin how many entries the shipped Lua 4.0 and sample map libraries hold.
  EXPECT_TRUE(run.Out.contains(QStringLiteral("Lua 4.0\t93\t"))) << run.Out.toStdString();
  EXPECT_TRUE(run.Out.contains(QStringLiteral("Sample map\t19\t"))) << run.Out.toStdString();
}

TEST(CmdLibs, ReportsEveryBrokenFileWithItsLine)
{
  QTemporaryDir dir;
  WriteAll(dir.filePath("a.xlib"), "<lib name='A'><function name='f|g'/></lib>");
  WriteAll(dir.filePath("b.xlib"), "<lib>\n<function name='f'>\n</lib>");
  WriteAll(dir.filePath("c.xlib"), "");
  WriteAll(dir.filePath("d.xlib"), "<lib name='D'><other/></lib>");
  WriteAll(dir.filePath("e.xlib"), "<lib><variable name='v'/></lib>");
  const RToolRun run = RunLibs(dir.path());
  EXPECT_EQ(run.Exit, 1);
  const QStringList lines = run.Out.split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 5) << run.Out.toStdString();
  EXPECT_EQ(lines[0], QStringLiteral("A\t2\t%1").arg(QDir::toNativeSeparators(dir.filePath("a.xlib"))));
  EXPECT_TRUE(lines[1].startsWith(QDir::toNativeSeparators(dir.filePath("b.xlib")) + ":3: error: ")) << lines[1].toStdString();
  EXPECT_TRUE(lines[2].startsWith(QDir::toNativeSeparators(dir.filePath("c.xlib")) + ":")) << lines[2].toStdString();
  EXPECT_TRUE(lines[2].contains("error")) << lines[2].toStdString();
  EXPECT_TRUE(lines[3].contains("warning")) << lines[3].toStdString();
  EXPECT_TRUE(lines[4].startsWith(QStringLiteral("e\t1\t")));
}

TEST(CmdLibs, EmptyOrMissingFolder)
{
  QTemporaryDir dir;
  // A folder with no libraries gives status 1; a missing folder gives 2 with a message.
  EXPECT_EQ(RunLibs(dir.path()).Exit, 1);
  const RToolRun missing = RunLibs(dir.filePath("none"));
  EXPECT_EQ(missing.Exit, 2);
  EXPECT_FALSE(missing.Err.isEmpty());
}
