#include "core/base/UErrors.h"
#include "core/base/ULegacyCodec.h"
#include "core/map/UKRPManager.h"
#include "support/UFakeGame.h"
#include "support/UZipFixture.h"

#include "tools/UToolRun.h"

#include <QDir>
#include <QMap>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace {

const QString Folder = QStringLiteral("Maps/SingleMissions/M/");

class PackageCommandsTest : public testing::Test {
protected:
  QTemporaryDir Dir;
  QString Package = Dir.filePath("map.krp");

  void SetUp() override
  {
    WritePackage(Package, {{Folder, ""}, {Folder + "map.xdb", "<AdvMapDesc/>"}, {Folder + "MapScript.lua", "-- script\n"}});
  }
};

TEST_F(PackageCommandsTest, LsListsEntriesMergedWithTheGame)
{
  const QString game = MakeFakeGame(Dir.filePath("game"), {gpBase, {{Folder + "MapScript.lua", "loose"}, {Folder + "extra.txt", "e"}}, {}});
  const QByteArray expected = "archive\t" + Folder.toUtf8() + "\narchive\t" + Folder.toUtf8() + "map.xdb\nresource\t" +
                              Folder.toUtf8() + "MapScript.lua\nresource\t" + Folder.toUtf8() + "extra.txt\n";
  for (const QStringList& args : {QStringList{"ls", Package, "--game", game}, QStringList{"--game=" + game, "ls", Package}}) {
    const auto run = RunTool(args);
    EXPECT_EQ(run.Exit, 0) << run.Err.toStdString();
    EXPECT_EQ(run.Bytes, expected);
  }
  const auto plain = RunTool({"ls", Package});
  EXPECT_EQ(plain.Bytes, "archive\t" + Folder.toUtf8() + "\narchive\t" + Folder.toUtf8() + "map.xdb\narchive\t" +
                           Folder.toUtf8() + "MapScript.lua\n");
}

TEST_F(PackageCommandsTest, CatFollowsTheLookupRules)
{
  const QList<std::tuple<QString, int, QByteArray>> cases = {
      {"mapscript.LUA", 0, "-- script\n"}, {"/" + Folder + "map.xdb", 0, "<AdvMapDesc/>"},
      {"/M/map.xdb", 1, ""}, {"other.lua", 1, ""}};
  for (const auto& [path, exit, out] : cases) {
    const auto run = RunTool({"cat", Package, path});
    EXPECT_EQ(run.Exit, exit) << path.toStdString();
    EXPECT_EQ(run.Bytes, out) << path.toStdString();
  }
}

TEST_F(PackageCommandsTest, PutMkdirRmAndDescriptorChangeThePackage)
{
  const QString file = Dir.filePath("new.lua");
  WriteAll(file, "-- new\n");
  const QString cyrillic = Folder + QString::fromUtf8("Сценарий.lua");
  EXPECT_EQ(RunTool({"put", Package, "maps/singlemissions/m/MAPSCRIPT.lua", file}).Exit, 0);
  EXPECT_EQ(RunTool({"put", Package, cyrillic, file}).Exit, 0);
  EXPECT_EQ(RunTool({"mkdir", Package, Folder + "Sub"}).Exit, 0);
  EXPECT_EQ(RunTool({"rm", Package, Folder + "map.xdb"}).Exit, 0);
  EXPECT_EQ(RunTool({"ls", Package}).Bytes,
            QString("archive\t" + Folder + "\narchive\t" + Folder + "MapScript.lua\narchive\t" + cyrillic + "\narchive\t" +
                    Folder + "Sub/\n").toUtf8());
  EXPECT_EQ(RunTool({"cat", Package, "/" + Folder + "MapScript.lua"}).Bytes, "-- new\n");
  const auto names = ReadZipDirectoryOf(Package);
  ASSERT_EQ(names.size(), 4);
  EXPECT_EQ(names[2].Name, EncodeLegacyOrThrow(cyrillic, 1251));

  const auto none = RunTool({"descriptor", Package});
  EXPECT_EQ(none.Exit, 1);
  EXPECT_EQ(none.Bytes, "\n");
  WritePackage(Package, {{Folder + "map.xdb", "<AdvMapDesc/>"}});
  const auto found = RunTool({"descriptor", Package});
  EXPECT_EQ(found.Exit, 0);
  EXPECT_EQ(found.Bytes, (Folder + "map.xdb\n").toUtf8());
}

TEST_F(PackageCommandsTest, BadInputIsReportedAndChangesNothing)
{
  const QByteArray before = ReadAll(Package);
  const QString text = Dir.filePath("text.krp");
  WriteAll(text, "not a zip");
  QList<RZipFixtureEntry> damaged(1);
  damaged[0].Name = "bad.lua";
  damaged[0].Data = "-- damaged";
  damaged[0].BadCrc = true;
  const QString bad = Dir.filePath("bad.krp");
  WriteZip(bad, damaged);
  struct Case {
    QStringList Args;
    int Exit;
    QString Mentions;
  };
  const QList<Case> cases = {
      {{"ls", Dir.filePath("missing.krp")}, 2, "missing.krp"},
      {{"ls", text}, 2, "text.krp"},
      {{"cat", bad, "bad.lua"}, 2, "bad.lua"},
      {{"ls", Package, "--game", Dir.filePath("nogame")}, 2, "nogame"},
      {{"put", Package, Folder + "x.lua", Dir.filePath("nofile")}, 2, "nofile"},
      {{"put", Package, "../evil.lua", Package}, 2, "../evil.lua"},
      {{"rm", Package, "MapScript.lua"}, 1, "MapScript.lua"}, // whole names only
      {{"cat", Package}, 2, "usage"},
      {{"ls", Package, "--bogus"}, 2, "bogus"},
  };
  for (const auto& c : cases) {
    const auto run = RunTool(c.Args);
    EXPECT_EQ(run.Exit, c.Exit) << c.Args.join(' ').toStdString();
    EXPECT_TRUE(run.Err.contains(c.Mentions)) << run.Err.toStdString();
  }
  EXPECT_EQ(ReadAll(Package), before);
}

} // namespace

namespace {

QByteArray Noise(int size, quint32 seed)
{
  QByteArray out(size, Qt::Uninitialized);
  for (char& c : out) {
    seed = seed * 1664525u + 1013904223u;
    c = char(seed >> 24);
  }
  return out;
}

// Every entry of the package, read and CRC-checked; empty when it does not open.
QMap<QString, QByteArray> Contents(const QString& package)
{
  QMap<QString, QByteArray> out;
  try {
    TKRPManager krp;
    krp.Open(package);
    for (int i = 0; i < krp.Count(); ++i)
      out[krp.ItemName(i)] = krp.Extract("/" + krp.ItemName(i)).value();
  } catch (const EKmseError&) {
    out.clear();
  }
  return out;
}

QStringList Leftovers(const QString& dir)
{
  return QDir(dir).entryList({"*.kmse-*"}, QDir::Files | QDir::Hidden);
}

} // namespace

// Writers queue on the package's lock and each re-reads the directory: no change is lost.
TEST_F(PackageCommandsTest, ConcurrentPutsAndRemovesLoseNothing)
{
  constexpr int Pairs = 20;
  QMap<QString, QByteArray> expected;
  QList<std::pair<QString, QByteArray>> files;
  for (int i = 0; i < Pairs; ++i)
    files.append({Folder + QString("old%1.bin").arg(i), Noise(200000, i)});
  files.append({Folder + "map.xdb", "<AdvMapDesc/>"});
  WritePackage(Package, files);
  expected[Folder + "map.xdb"] = "<AdvMapDesc/>";
  const QString source = Dir.filePath("new.bin");
  WriteAll(source, Noise(300000, 77));
  std::vector<std::unique_ptr<QProcess>> runs;
  for (int i = 0; i < Pairs; ++i) {
    expected[Folder + QString("new%1.bin").arg(i)] = Noise(300000, 77);
    for (const QStringList& args : {QStringList{"put", Package, Folder + QString("new%1.bin").arg(i), source},
                                    QStringList{"rm", Package, Folder + QString("old%1.bin").arg(i)}}) {
      runs.push_back(std::make_unique<QProcess>());
      runs.back()->start(QStringLiteral(KMSE_TOOL), args);
    }
  }
  for (auto& run : runs) {
    ASSERT_TRUE(run->waitForFinished(120000));
    EXPECT_EQ(run->exitCode(), 0) << run->readAllStandardError().toStdString();
  }
  EXPECT_EQ(Contents(Package), expected);
  EXPECT_EQ(Leftovers(Dir.path()), QStringList());
}

// Saves killed at any moment (SIGKILL leaves its new file behind, SIGTERM removes it) leave the
// old or the new package, whole; the next save clears what the killed ones left.
TEST_F(PackageCommandsTest, KilledSavesLeaveAWholePackageAndNoLeftoversAfterTheNextSave)
{
  QList<std::pair<QString, QByteArray>> files;
  for (int i = 0; i < 8; ++i)
    files.append({Folder + QString("part%1.bin").arg(i), Noise(1 << 20, i)});
  WritePackage(Package, files);
  const QMap<QString, QByteArray> before = Contents(Package);
  QMap<QString, QByteArray> after = before;
  after[Folder + "new.bin"] = Noise(2 << 20, 99);
  const QString source = Dir.filePath("new.bin");
  WriteAll(source, after[Folder + "new.bin"]);
  quint32 seed = 2024;
  int completed = 0;
  for (int i = 0; i < 40; ++i) {
    QProcess run;
    run.start(QStringLiteral(KMSE_TOOL), {"put", Package, Folder + "new.bin", source});
    ASSERT_TRUE(run.waitForStarted());
    seed = seed * 1664525u + 1013904223u;
    QThread::usleep(seed % 60000);
    if (i % 2)
      run.kill();
    else
      run.terminate();
    run.waitForFinished();
    completed += run.exitStatus() == QProcess::NormalExit;
    const auto now = Contents(Package);
    EXPECT_TRUE(now == before || now == after) << "kill " << i;
    if (now == after)
      RunTool({"rm", Package, Folder + "new.bin"});
  }
  EXPECT_LT(completed, 40); // the kills did land during saves
  EXPECT_EQ(RunTool({"put", Package, Folder + "new.bin", source}).Exit, 0);
  EXPECT_EQ(Contents(Package), after);
  EXPECT_EQ(Leftovers(Dir.path()), QStringList());
}

TEST_F(PackageCommandsTest, WriteErrorsUnreadableEntriesAndOddFilesAreReported)
{
  for (const QStringList& args : {QStringList{"cat", Package, "MapScript.lua"}, QStringList{"ls", Package}}) {
    QProcess run;
    run.setStandardOutputFile("/dev/full");
    run.start(QStringLiteral(KMSE_TOOL), args);
    ASSERT_TRUE(run.waitForFinished());
    EXPECT_EQ(run.exitCode(), 2) << args.join(' ').toStdString();
    EXPECT_TRUE(run.readAllStandardError().contains("cannot write the output")) << args.join(' ').toStdString();
  }

  QList<RZipFixtureEntry> entries(3);
  entries[0] = {"a_bad.lua", "x = 1\n"};
  entries[0].BadCrc = true;
  entries[1] = {"b_error.lua", "x = = 1\n"};
  entries[2] = {"c_good.lua", "x = 1\n"};
  const QString scripts = Dir.filePath("scripts.krp");
  WriteZip(scripts, entries);
  const auto check = RunTool({"check", "--engine", "lua4", scripts});
  EXPECT_EQ(check.Exit, 2);
  EXPECT_TRUE(check.Out.contains(scripts + "/a_bad.lua: error: ")) << check.Out.toStdString();
  EXPECT_TRUE(check.Out.contains(scripts + "/b_error.lua:1: error: ")) << check.Out.toStdString();

  const QString fifo = Dir.filePath("fifo.krp");
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  ASSERT_TRUE(QDir(Dir.path()).mkdir("folder.krp"));
  const QString junk = Dir.filePath("junk.krp");
  WriteAll(junk, "not a package");
  // In English like the tool's own texts, whatever the editor's language.
  for (const auto& [file, says] : {std::pair{fifo, "not a regular file"}, std::pair{Dir.filePath("folder.krp"), "it is a folder"},
                                   std::pair{junk, "not a ZIP archive"}}) {
    const auto run = RunTool({"ls", file});
    EXPECT_EQ(run.Exit, 2);
    EXPECT_TRUE(run.Err.contains(says)) << run.Err.toStdString();
  }
}
