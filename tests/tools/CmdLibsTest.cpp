#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct RLibsRun {
  int Exit = -1;
  QString Out;
  QString Err;
};

RLibsRun RunLibs(const QString& folder)
{
  QProcess process;
  process.start(QStringLiteral(KMSE_TOOL), {QStringLiteral("libs"), folder});
  process.waitForFinished(60000);
  return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
          QString::fromUtf8(process.readAllStandardError())};
}

void Write(const QString& path, const QByteArray& content)
{
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(content);
}

} // namespace

TEST(CmdLibs, ShippedLibrariesLoad)
{
  const RLibsRun run = RunLibs(QStringLiteral(KMSE_SOURCE_DIR "/resources/Libs"));
  EXPECT_EQ(run.Exit, 0) << run.Out.toStdString() << run.Err.toStdString();
  EXPECT_TRUE(run.Out.contains(QStringLiteral("Lua 4.0\t93\t"))) << run.Out.toStdString();
  EXPECT_TRUE(run.Out.contains(QStringLiteral("Sample map\t19\t"))) << run.Out.toStdString();
}

TEST(CmdLibs, ReportsEveryBrokenFileWithItsLine)
{
  QTemporaryDir dir;
  Write(dir.filePath("a.xlib"), "<lib name='A'><function name='f|g'/></lib>");
  Write(dir.filePath("b.xlib"), "<lib>\n<function name='f'>\n</lib>");
  Write(dir.filePath("c.xlib"), "");
  Write(dir.filePath("d.xlib"), "<lib name='D'><other/></lib>");
  Write(dir.filePath("e.xlib"), "<lib><variable name='v'/></lib>");
  const RLibsRun run = RunLibs(dir.path());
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
  EXPECT_EQ(RunLibs(dir.path()).Exit, 1);
  const RLibsRun missing = RunLibs(dir.filePath("none"));
  EXPECT_EQ(missing.Exit, 2);
  EXPECT_FALSE(missing.Err.isEmpty());
}
