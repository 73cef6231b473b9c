#include "core/base/ULegacyCodec.h"
#include "support/UFakeGame.h"
#include "support/UZipFixture.h"

#include "tools/UToolRun.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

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
