/*
 * Tests a cache that indexes a game folder's files under case-insensitive keys. StartBuild indexes
 * in the background, Rebuild indexes in the calling thread, and ListByPrefix, ReadFile and
 * GetFileInfo answer from whichever index is current. The fixture gives each test a temporary game
 * root. MakeFakeGame or Touch fill it, and the cache is then built and queried. The cases cover
 * edition detection from profile files, which data folders are read, key order and spelling,
 * legacy-encoded names, links, vanished files and when errors are raised rather than swallowed.
 */
#include "core/base/UErrors.h"
#include "core/base/ULegacyCodec.h"
#include "core/base/UNativeFile.h"
#include "core/resources/UResourcesCache.h"
#include "support/UFakeGame.h"
#include "support/UZipFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh temporary folder and an empty cache, and both are destroyed with the
// fixture.
class ResourcesCacheTest : public testing::Test {
protected:
  QTemporaryDir Dir;
  TResourcesCache Cache;

  // Ends in "/", the same form the cache later reports from GameFolder().
  QString Root() const { return Dir.path() + "/game/"; }
  // Paths are relative to the game root. The default content "x" is enough where only a file's
  // existence matters.
  void Touch(const QString& path, const QByteArray& data = "x") { WriteAll(Root() + path, data); }
};

TEST_F(ResourcesCacheTest, DetectsTheEditionIgnoringCase)
{
  struct Case {
    QStringList Files;
    TGameProfile Profile;
  };
  // Rows pair the profile files present with the expected edition. autoexec_a2 beside autoexec_a1
  // gives gpAddon2. Folder and file names are matched ignoring case. Files that are not the known
  // markers give gpUnknown.
  const QList<Case> cases = {
      {{"profiles/autoexec.cfg"}, gpBase},
      {{"profiles/autoexec.cfg", "profiles/autoexec_a1.cfg"}, gpAddon1},
      {{"profiles/autoexec_a1.cfg", "profiles/autoexec_a2.cfg"}, gpAddon2},
      {{"Profiles/AUTOEXEC_A1.CFG"}, gpAddon1},
      {{"profiles/other.cfg"}, gpUnknown},
      {{"data/x.txt"}, gpUnknown},
  };
  for (const auto& c : cases) {
    // Clears the previous row's files so that rows cannot affect one another.
    QDir(Root()).removeRecursively();
    for (const auto& f : c.Files)
      Touch(f);
    EXPECT_EQ(TResourcesCache::DetectProfile(Root()), c.Profile) << c.Files.join(',').toStdString();
    EXPECT_EQ(TResourcesCache::DetectProfile(Dir.path() + "/game"), c.Profile); // no trailing "/"
  }
  // Only a regular file counts as the marker. A folder with the base marker's name still gives
  // gpUnknown.
  QDir(Root()).mkpath("profiles/autoexec.cfg"); // a folder, not a file
  QFile::remove(Root() + "profiles/other.cfg");
  EXPECT_EQ(TResourcesCache::DetectProfile(Root()), gpUnknown);
  // A folder that does not exist and an empty path both give gpUnknown rather than an error.
  EXPECT_EQ(TResourcesCache::DetectProfile(Dir.path() + "/none"), gpUnknown);
  EXPECT_EQ(TResourcesCache::DetectProfile(""), gpUnknown);
}

TEST_F(ResourcesCacheTest, IndexesLooseFilesByKey)
{
  // The arguments are the profile, the files for data and the files for dataa1. The top-level
  // readme.pak and UPPER.PAK are left out of the index, but sub/readme.pak is kept, so only .pak
  // files at the top level are skipped, ignoring case. maps/x/B.LUA shares its key with
  // Maps/X/b.lua, so only one spelling is listed.
  MakeFakeGame(Root(), {gpAddon1,
                        {{"Maps/X/a.lua", "data a"}, {"Maps/X/b.lua", "data b"}, {"readme.pak", "pak"},
                         {"sub/readme.pak", "inner pak"}, {"Top.txt", "top"}, {"maps/x/B.LUA", "same key"}},
                        {{"Maps/X/a.lua", "dataa1 a"}, {"UPPER.PAK", "pak"}}});
  Cache.StartBuild(Root(), gpAddon1);
  // Keys come back in case-insensitive order, with "sub/..." before "Top.txt", and in their stored
  // spelling, not the prefix's.
  EXPECT_EQ(Cache.ListByPrefix(""), (QStringList{"Maps/X/a.lua", "Maps/X/b.lua", "sub/readme.pak", "Top.txt"}));
  EXPECT_EQ(Cache.ListByPrefix("maps/x/"), (QStringList{"Maps/X/a.lua", "Maps/X/b.lua"}));
  EXPECT_EQ(Cache.ListByPrefix("none/"), QStringList{});

  // The lookup ignores case. Source points into dataa1 because the add-on folder is indexed over
  // data for gpAddon1.
  const RFileInfo a = Cache.GetFileInfo("MAPS/X/A.LUA");
  EXPECT_EQ(a.Source, Root() + "dataa1/Maps/X/a.lua"); // the add-on's copy wins
  EXPECT_EQ(a.Name, "a.lua");
  EXPECT_EQ(a.Folder, "Maps/X/");
  EXPECT_FALSE(a.Packed);
  EXPECT_TRUE(a.Time.isValid());
  // ReadFile appends to the buffer instead of replacing it, which is why "prefix:" survives.
  QByteArray data = "prefix:";
  EXPECT_TRUE(Cache.ReadFile("maps/x/a.lua", data));
  EXPECT_EQ(data, "prefix:dataa1 a");
  // An unknown key makes ReadFile return false, whereas GetFileInfo below throws.
  EXPECT_FALSE(Cache.ReadFile("Maps/X/none.lua", data));
  EXPECT_EQ(Cache.GameFolder(), Root());
  EXPECT_EQ(Cache.Profile(), gpAddon1);

  try {
    Cache.GetFileInfo("Maps/X/none.lua");
    ADD_FAILURE() << "found";
  } catch (const EKmseError& e) {
    EXPECT_EQ(e.Message(), "File not found :: Maps/X/none.lua");
  }
}

TEST_F(ResourcesCacheTest, CopiesInAnotherCaseAndNonAsciiNames)
{
  // The add-on's copies are spelled differently: the first spelling names the key, the last copy
  // is the file that is read.
  MakeFakeGame(Root(), {gpAddon1,
                        {{"Maps/X/a.lua", "data"}, {"Карта/Файл.txt", "data ru"}, {"Карта/ä.txt", "umlaut"},
                         {"Карта/b.txt", "b"}},
                        {{"maps/x/A.LUA", "dataa1"}, {"КАРТА/ФАЙЛ.TXT", "dataa1 ru"}}});
  Cache.StartBuild(Root(), gpAddon1);
  // Latin keys sort before Cyrillic ones. Inside Карта, "b" (U+0062) comes before "ä" (U+00E4),
  // which comes before "Ф".
  EXPECT_EQ(Cache.ListByPrefix(""), (QStringList{"Maps/X/a.lua", "Карта/b.txt", "Карта/ä.txt", "Карта/Файл.txt"}));
  // Prefixes ignore case for Cyrillic too, even in mixed case such as "кАрТа".
  EXPECT_EQ(Cache.ListByPrefix("кАрТа/Ф"), QStringList{"Карта/Файл.txt"});
  EXPECT_EQ(Cache.ListByPrefix("карт"), (QStringList{"Карта/b.txt", "Карта/ä.txt", "Карта/Файл.txt"}));
  EXPECT_EQ(Cache.ListByPrefix("MAPS/X/A.L"), QStringList{"Maps/X/a.lua"});
  // Each read gets the add-on's content even though dataa1 spells the path differently. "Ä" folds
  // to the stored "ä".
  const std::pair<QString, QByteArray> reads[] = {
      {"MAPS/X/A.lua", "dataa1"}, {"карта/файл.txt", "dataa1 ru"}, {"КАРТА/Ä.TXT", "umlaut"}};
  for (const auto& [key, content] : reads) {
    QByteArray data;
    EXPECT_TRUE(Cache.ReadFile(key, data)) << key.toStdString();
    EXPECT_EQ(data, content) << key.toStdString();
  }
  // Source keeps the add-on's own spelling on disk, while the key keeps the spelling seen first.
  EXPECT_EQ(Cache.GetFileInfo("maps/x/a.lua").Source, Root() + "dataa1/maps/x/A.LUA");
  // Name comes from the key's spelling "Файл.txt", not from the read file's "ФАЙЛ.TXT".
  EXPECT_EQ(Cache.GetFileInfo("карта/файл.txt").Name, "Файл.txt");
}

// Folders copied from Windows: file and folder names in code page 1251, beside UTF-8 ones.
TEST_F(ResourcesCacheTest, NamesInTheLegacyCodePageAreIndexedReadAndWritten)
{
  // The test needs file names as raw bytes, so it is skipped where the platform layer can only
  // list them as text.
  if (!ListsRawNames)
    GTEST_SKIP() << "the portable platform layer lists names as text only";
  // Turns the UTF-8 literal into bytes in code page 1251 for use as a raw name on disk.
  auto cp1251 = [](const char* utf8) { return EncodeLegacyOrThrow(QString::fromUtf8(utf8), 1251); };
  MakeFakeGame(Root(), {gpBase, {}, {}});
  const QString data = Root() + "data";
  WriteRawFile(data, "Maps/" + cp1251("Карта") + "/" + cp1251("Текст.txt"), "cp1251 name");
  WriteRawFile(data, "Maps/" + cp1251("Карта") + "/a.txt", "a");
  WriteRawFile(data, "Maps/ёлка.txt", "utf-8 name");
  WriteRawFile(data, "zzz/later.txt", "after the folder");
  const QStringList keys{"Maps/Карта/a.txt", "Maps/Карта/Текст.txt", "Maps/ёлка.txt", "zzz/later.txt"};
  // The same checks run first after a background build and then after Rebuild, which reuses the
  // folder and profile given to StartBuild.
  for (bool background : {true, false}) {
    SCOPED_TRACE(background ? "background build" : "rebuild");
    if (background)
      Cache.StartBuild(Root(), gpBase);
    else
      Cache.Rebuild();
    EXPECT_EQ(Cache.ListByPrefix(""), keys);
    QByteArray content;
    EXPECT_TRUE(Cache.ReadFile("maps/карта/ТЕКСТ.TXT", content));
    EXPECT_EQ(content, "cp1251 name");
    const RFileInfo info = Cache.GetFileInfo("Maps/Карта/Текст.txt");
    EXPECT_EQ(info.Source, Root() + "data/Maps/Карта/Текст.txt");
    // NativeSource keeps the bytes as they are on disk, so the file can be reopened, while Source
    // holds the decoded text.
    EXPECT_EQ(info.NativeSource, QFile::encodeName(data) + "/Maps/" + cp1251("Карта") + "/" + cp1251("Текст.txt"));
    EXPECT_EQ(info.Name, "Текст.txt");
  }
  // The write goes through the native byte path, so the legacy-named file itself changes.
  Cache.WriteFile("Maps/Карта/Текст.txt", "written");
  EXPECT_EQ(ReadNativeFile(Cache.GetFileInfo("Maps/Карта/Текст.txt").NativeSource), "written");
}

TEST_F(ResourcesCacheTest, AFileGoneAfterIndexingFailsOnlyItsOwnRead)
{
  Touch("data/m/a.txt", "12345");
  Touch("data/m/b.txt", "b");
  Cache.StartBuild(Root(), gpBase);
  const RFileInfo indexed = Cache.GetFileInfo("m/a.txt");
  EXPECT_EQ(indexed.Size, 5);
  EXPECT_TRUE(indexed.Time.isValid());
  ASSERT_TRUE(QFile::remove(Root() + "data/m/a.txt"));

  // The cached size and time are returned without looking at the disk again.
  const RFileInfo later = Cache.GetFileInfo("m/a.txt"); // what the index saw
  EXPECT_EQ(later.Time, indexed.Time);
  EXPECT_EQ(later.Size, 5);
  QByteArray content;
  // A key that is still indexed but whose file has gone makes ReadFile throw, with the path in the
  // message, instead of returning false.
  try {
    Cache.ReadFile("m/a.txt", content);
    ADD_FAILURE() << "read a file that is gone";
  } catch (const EKmseError& e) {
    EXPECT_TRUE(e.Message().contains("data/m/a.txt")) << e.what();
  }
  EXPECT_TRUE(Cache.ReadFile("m/b.txt", content));
  EXPECT_EQ(content, "b");
  // Writing to the vanished file fails as well.
  EXPECT_THROW(Cache.WriteFile("m/a.txt", "x"), EKmseError);
}

TEST_F(ResourcesCacheTest, OnlyTheFirstAddonReadsDataa1)
{
  // In every one of these profiles the dataa1 folder is ignored: b.txt is missing and a.txt comes
  // from data. Each StartBuild replaces the previous index.
  for (TGameProfile profile : {gpBase, gpAddon2, gpUnknown}) {
    MakeFakeGame(Root(), {profile, {{"a.txt", "data"}}, {{"a.txt", "dataa1"}, {"b.txt", "dataa1"}}});
    Cache.StartBuild(Root(), profile);
    EXPECT_EQ(Cache.ListByPrefix(""), QStringList{"a.txt"}) << int(profile);
    EXPECT_EQ(Cache.GetFileInfo("a.txt").Source, Root() + "data/a.txt");
  }
}

TEST_F(ResourcesCacheTest, KeysComeInCaseInsensitiveOrder)
{
  for (const char* file : {"b.txt", "A0.txt", "a/b.txt", "a-b/c.txt", "a.txt", "a/B/z.txt", "a/b0.txt", "Z/y/x.txt"})
    Touch(QString("data/") + file);
  Cache.StartBuild(Root(), gpBase);
  // "-" < "." < "/" < "0": a folder's keys sort between a file "b.txt" and a file "b0.txt"
  EXPECT_EQ(Cache.ListByPrefix(""), (QStringList{"a-b/c.txt", "a.txt", "a/b.txt", "a/B/z.txt", "a/b0.txt", "A0.txt",
                                                 "b.txt", "Z/y/x.txt"}));
  // The prefix "A/" ignores case, and the keys under it keep the full order shown above.
  EXPECT_EQ(Cache.ListByPrefix("A/"), (QStringList{"a/b.txt", "a/B/z.txt", "a/b0.txt"}));
}

TEST_F(ResourcesCacheTest, TrimsFolderNamesInKeysOnly)
{
  Touch("data/ Spaced Folder \t/a.txt", "spaced");
  Cache.StartBuild(Root(), gpBase);
  // Spaces and tabs around the folder name are trimmed in the key, while the file itself stays at
  // its untrimmed path.
  EXPECT_EQ(Cache.ListByPrefix(""), QStringList{"Spaced Folder/a.txt"});
  QByteArray data;
  EXPECT_TRUE(Cache.ReadFile("Spaced Folder/a.txt", data)); // read from the real, untrimmed path
  EXPECT_EQ(data, "spaced");
}

TEST_F(ResourcesCacheTest, MissingFoldersGiveAnEmptyIndex)
{
  // No folder, a missing folder and a folder without data all give an empty index, and Rebuild
  // does not throw for any of them.
  for (const QString& folder : {QString(), Dir.path() + "/missing/", Dir.path() + "/"}) {
    Cache.StartBuild(folder, gpBase);
    EXPECT_EQ(Cache.ListByPrefix(""), QStringList{}) << folder.toStdString();
    Cache.Rebuild();
    EXPECT_EQ(Cache.ListByPrefix(""), QStringList{});
  }
}

TEST_F(ResourcesCacheTest, RebuildSeesChangesAndClearEmpties)
{
  Touch("data/a.txt");
  Cache.StartBuild(Root(), gpBase);
  EXPECT_EQ(Cache.ListByPrefix("").size(), 1);
  Touch("data/b.txt");
  // The new file is not seen until Rebuild runs, because the index does not follow the disk on its
  // own.
  EXPECT_EQ(Cache.ListByPrefix("").size(), 1);
  Cache.Rebuild();
  EXPECT_EQ(Cache.ListByPrefix(""), (QStringList{"a.txt", "b.txt"}));
  EXPECT_EQ(Cache.GameFolder(), Root());
  // Clear resets the index, the folder and the profile, and leaves the cache ready rather than
  // building.
  Cache.Clear();
  EXPECT_EQ(Cache.Count(), 0);
  EXPECT_EQ(Cache.GameFolder(), "");
  EXPECT_EQ(Cache.Profile(), gpUnknown);
  EXPECT_TRUE(Cache.Ready());
}

TEST_F(ResourcesCacheTest, ReadsWaitForTheBackgroundBuild)
{
  // Makes 2000 files spread over 20 folders, F0 to F19, so that a build takes long enough to be
  // running while it is queried.
  for (int i = 0; i < 2000; ++i)
    Touch(QString("data/Maps/F%1/file%2.txt").arg(i % 20).arg(i));
  for (int round = 0; round < 5; ++round) {
    Cache.StartBuild(Root(), gpBase);
    // Queried right after StartBuild, the full count of 2000 shows the read waited for the
    // background build to finish.
    EXPECT_EQ(Cache.ListByPrefix("maps/").size(), 2000);
    EXPECT_TRUE(Cache.Ready());
  }
  Cache.StartBuild(Root(), gpBase); // destroyed while building: must wait, not crash
}

TEST_F(ResourcesCacheTest, LinkedFoldersAreNotEntered)
{
  Touch("data/a/x.txt");
  // The link points back at data. Following it would loop forever, so it must not be entered.
  ASSERT_TRUE(QFile::link(Root() + "data", Root() + "data/a/loop"));
  ASSERT_TRUE(QFile::link(Root() + "data/a/x.txt", Root() + "data/a/linked.txt"));
  // A link to a missing file is left out, while the link to a real file is listed under the link's
  // own name.
  ASSERT_TRUE(QFile::link(Root() + "data/gone.txt", Root() + "data/a/dangling.txt"));
  Cache.StartBuild(Root(), gpBase);
  EXPECT_EQ(Cache.ListByPrefix(""), (QStringList{"a/linked.txt", "a/x.txt"}));
}

TEST_F(ResourcesCacheTest, UnreadableFoldersRaiseOnRebuildOnly)
{
  if (geteuid() == 0)
    GTEST_SKIP() << "permissions do not stop root";
  Touch("data/a.txt");
  Touch("data/locked/b.txt");
  // Removes every permission so that listing this folder fails.
  ASSERT_TRUE(QFile::setPermissions(Root() + "data/locked", QFile::Permissions()));
  Cache.StartBuild(Root(), gpBase);
  // The background build drops the failure and keeps what it could read.
  EXPECT_TRUE(Cache.ListByPrefix("").contains("a.txt")); // a quiet background failure
  try {
    // Rebuild reports the same failure as an exception naming the folder.
    Cache.Rebuild();
    ADD_FAILURE() << "rebuilt";
  } catch (const EKmseError& e) {
    EXPECT_TRUE(e.Message().contains("locked")) << e.what();
  }
  // Gives the owner access again so the temporary folder can be removed.
  QFile::setPermissions(Root() + "data/locked", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace
