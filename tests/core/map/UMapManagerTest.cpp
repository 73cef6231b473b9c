/*
 * Tests TMapManager, which lists a map package's entries merged with loose game files known to a
 * TResourcesCache, and reads and writes them. The fixture writes a package with a descriptor under
 * Folder, builds a fake game with files under the same folder, starts the cache on it, attaches
 * the cache and only then opens the package. Managers opened without a cache, as in the later
 * fresh ones, list only the package entries. Tests cover the merged order, which copy a name
 * reaches, text and XML loading, saving, folder and file commands, and error cases.
 */
#include "core/base/UErrors.h"
#include "core/base/ULegacyCodec.h"
#include "core/map/UMapManager.h"
#include "core/resources/UResourcesCache.h"
#include "core/settings/UDKConsts.h"
#include "support/UFakeGame.h"
#include "support/UZipFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The folder holding map.xdb, which MapFolder() reports; with it known, only game files under it
// join the list.
const QString Folder = QStringLiteral("Maps/SingleMissions/M/");

class MapManagerTest : public testing::Test {
protected:
  QTemporaryDir Dir;
  QString Package = Dir.filePath("map.krp");
  QString Game;
  TResourcesCache Cache;
  TMapManager Manager;

  void SetUp() override
  {
    // Four packed entries: notes.txt is code page 1251 bytes without a mark, and readme.txt lies
    // outside the map folder.
    WritePackage(Package, {{Folder + "map.xdb", "<?xml version=\"1.0\"?><AdvMapDesc/>"},
                           {Folder + "script.lua", "-- packed"},
                           {Folder + "notes.txt", EncodeLegacyOrThrow(QString::fromUtf8("Заметки\r\n"), 1251)},
                           {"Other/readme.txt", "other"}});
    // The game shadows the packed script.lua with a loose copy and adds extra.txt, plus z.txt in
    // another map's folder, which the merged list leaves out.
    Game = MakeFakeGame(Dir.filePath("game"), {gpBase,
                                               {{Folder + "script.lua", "-- loose"},
                                                {Folder + "extra.txt", "extra"},
                                                {"Maps/SingleMissions/Z/z.txt", "z"}},
                                               {}});
    // Files written into the game later appear only after a cache rebuild, done either explicitly
    // or by the manager's commands.
    Cache.StartBuild(Game, TResourcesCache::DetectProfile(Game));
    Manager.SetResourcesCache(&Cache);
    Manager.Open(Package);
  }

  // The list as (kind, path) pairs in index order, so comparing whole lists also checks order.
  QList<std::pair<TMapEntryKind, QString>> List() const
  {
    QList<std::pair<TMapEntryKind, QString>> list;
    for (int i = 0; i < Manager.Count(); ++i)
      list.append({Manager.KindAt(i), Manager.PathAt(i)});
    return list;
  }
};

TEST_F(MapManagerTest, MergesGameFilesOfTheMapFolderIntoThePackageList)
{
  // Package entries keep their order, the loose script.lua takes its packed namesake's slot as
  // mekResource, and game files without a packed counterpart come last.
  const QList<std::pair<TMapEntryKind, QString>> expected = {
      {mekArchive, Folder + "map.xdb"}, {mekResource, Folder + "script.lua"}, {mekArchive, Folder + "notes.txt"},
      {mekArchive, "Other/readme.txt"}, {mekResource, Folder + "extra.txt"}};
  EXPECT_EQ(List(), expected);
  // Index 1 is the loose copy: its Source is the file under data/ and it is not packed, while a
  // packed entry's Source is the package.
  const RMapEntry loose = Manager.EntryAt(1);
  EXPECT_EQ(loose.Source, Game + "data/" + Folder + "script.lua");
  EXPECT_FALSE(loose.Packed);
  EXPECT_TRUE(loose.Time.isValid());
  EXPECT_TRUE(Manager.EntryAt(0).Packed);
  EXPECT_EQ(Manager.EntryAt(0).Source, Package);
  EXPECT_EQ(Manager.MapFolder(), Folder);
  EXPECT_EQ(Manager.ArchiveFileName(), Package);

  // The bare name resolves by suffix to index 1, so both the read and the save reach the loose
  // file under data/.
  EXPECT_EQ(Manager.OpenStream("script.lua").value(), "-- loose");
  Manager.Save("script.lua", "-- saved");
  EXPECT_EQ(ReadAll(Game + "data/" + Folder + "script.lua"), "-- saved");
}

TEST_F(MapManagerTest, GameFileReplacesThePackageEntryOfItsPathInAnyCase)
{
  // Two packed entries match the game's extra.txt apart from case; only the first is replaced,
  // taking the game's spelling, the second stays packed, and the unmatched script.lua is appended.
  WritePackage(Package, {{Folder + "map.xdb", "<AdvMapDesc/>"}, {"maps/singlemissions/m/EXTRA.TXT", "packed"},
                         {Folder + "Extra.txt", "second of the path"}});
  TMapManager manager;
  manager.SetResourcesCache(&Cache);
  manager.Open(Package);
  QList<std::pair<TMapEntryKind, QString>> list;
  for (int i = 0; i < manager.Count(); ++i)
    list.append({manager.KindAt(i), manager.PathAt(i)});
  const QList<std::pair<TMapEntryKind, QString>> expected = {{mekArchive, Folder + "map.xdb"},
                                                             {mekResource, Folder + "extra.txt"},
                                                             {mekArchive, Folder + "Extra.txt"},
                                                             {mekResource, Folder + "script.lua"}};
  EXPECT_EQ(list, expected);
}

TEST_F(MapManagerTest, WithoutDescriptorEveryGameFileIsAnEntry)
{
  WritePackage(Package, {{"readme.txt", "r"}});
  TMapManager manager;
  manager.SetResourcesCache(&Cache);
  manager.Open(Package);
  EXPECT_EQ(manager.MapFolder(), "");
  // No map.xdb, so MapFolder is empty and no folder filter applies: one packed readme.txt plus all
  // three game files, z.txt included, give 4.
  EXPECT_EQ(manager.Count(), 4);
}

TEST_F(MapManagerTest, LoadsAndSavesText)
{
  // Without a mark the bytes are decoded from the legacy code page and the final CR LF is dropped.
  EXPECT_EQ(Manager.LoadText("notes.txt"), QString::fromUtf8("Заметки"));
  // SaveText writes UTF-16 LE with its mark; the LF comes back as CR LF, and the leading "/" names
  // the entry by its whole path.
  Manager.SaveText("notes.txt", QString::fromUtf8("Строка 1\nLine 2 😀"));
  const QByteArray saved = Manager.OpenStream("notes.txt").value();
  EXPECT_TRUE(saved.startsWith("\xFF\xFE"));
  EXPECT_EQ(Manager.LoadText("/" + Folder + "notes.txt"), QString::fromUtf8("Строка 1\r\nLine 2 😀"));
  // Saving an existing entry adds none; the list still has five.
  EXPECT_EQ(List().size(), 5);

  try {
    Manager.LoadText("missing.txt");
    ADD_FAILURE() << "loaded";
  } catch (const EKmseError& e) {
    // The error message is the open-error format filled with the name exactly as asked.
    EXPECT_EQ(e.Message(), DKConsts().SOPEN_ZIPFILE_ERROR_FMT("missing.txt"));
  }
  // Encoding fails on the lone surrogate before anything is written, so the package bytes stay
  // identical.
  const QByteArray before = ReadAll(Package);
  EXPECT_THROW(Manager.SaveText("notes.txt", QString("bad ") + QChar(0xD800)), EKmseError);
  EXPECT_EQ(ReadAll(Package), before);
}

TEST_F(MapManagerTest, LoadsXml)
{
  // LoadXml gives nullptr for a missing entry but throws for one that exists and is not XML.
  EXPECT_EQ(Manager.LoadXml("missing.xdb"), nullptr);
  const auto doc = Manager.LoadXml(Manager.FindMapXdb());
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(XmlText(doc->Root()->name), "AdvMapDesc");
  EXPECT_THROW(Manager.LoadXml("readme.txt"), EKmseError);
}

TEST_F(MapManagerTest, SavesUnderTheEntrysOwnPathOrRefuses)
{
  Manager.Save("readme.txt", "changed"); // a suffix: the entry it designates, not a new one
  EXPECT_EQ(Manager.Count(), 5);
  EXPECT_EQ(Manager.OpenStream("/Other/readme.txt").value(), "changed");
  TMapManager fresh;
  // A fresh manager, without the cache, counts only the four packed entries, so the save added no
  // entry to the package.
  fresh.Open(Package);
  EXPECT_EQ(fresh.Count(), 4);
  EXPECT_THROW(Manager.Save("nothing.lua", "x"), EKmseError); // not silently nothing
}

TEST_F(MapManagerTest, FolderAndFileCommandsRefreshTheList)
{
  // CreateFolder takes a path ending in "/"; these commands rebuild the cache, which is how
  // late.txt joins the list.
  Manager.CreateFolder(Folder + "Scripts/");
  Manager.CreateFile(Folder + "Scripts/new.lua");
  WriteAll(Game + "data/" + Folder + "late.txt", "late"); // seen by the cache's rebuild
  Manager.Delete(Folder + "notes.txt");
  // notes.txt is gone, the new folder and file follow the remaining packed entries, game-only
  // files come last, and the new file reads as empty.
  const QList<std::pair<TMapEntryKind, QString>> expected = {
      {mekArchive, Folder + "map.xdb"}, {mekResource, Folder + "script.lua"}, {mekArchive, "Other/readme.txt"},
      {mekArchive, Folder + "Scripts/"}, {mekArchive, Folder + "Scripts/new.lua"},
      {mekResource, Folder + "extra.txt"}, {mekResource, Folder + "late.txt"}};
  EXPECT_EQ(List(), expected);
  EXPECT_EQ(Manager.OpenStream("new.lua").value(), "");
}

// A game folder as players have it: names from Windows in code page 1251, and a file that
// vanished after indexing. The map opens; only the vanished file fails, when it is read.
TEST_F(MapManagerTest, OpensWithCodePageNamesAndAVanishedGameFile)
{
  if (!ListsRawNames)
    GTEST_SKIP() << "the portable platform layer lists names as text only";
  // Gives raw code page 1251 bytes, so the files below get names on disk that are not UTF-8.
  auto cp1251 = [](const char* utf8) { return EncodeLegacyOrThrow(QString::fromUtf8(utf8), 1251); };
  const QByteArray folder = Folder.toUtf8();
  WriteRawFile(Game + "data", folder + cp1251("Текст.txt"), "raw name");
  WriteRawFile(Game + "data", folder + cp1251("Папка") + "/x.txt", "in a raw folder");
  Cache.Rebuild();
  // Removed after the rebuild, so the cache still lists a file that no longer exists.
  ASSERT_TRUE(QFile::remove(Game + "data/" + Folder + "extra.txt"));
  TMapManager manager;
  manager.SetResourcesCache(&Cache);
  ASSERT_NO_THROW(manager.Open(Package));

  // All three are game-file entries: the raw names under their decoded text, and the vanished file
  // because the listing comes from the cache.
  for (const QString& path : {Folder + "Текст.txt", Folder + "Папка/x.txt", Folder + "extra.txt"})
    EXPECT_EQ(manager.KindAt(manager.IndexOf("/" + path)), mekResource) << path.toStdString();
  EXPECT_EQ(manager.OpenStream(Folder + "Текст.txt").value(), "raw name");
  manager.Save(Folder + "Текст.txt", "saved");
  EXPECT_EQ(manager.OpenStream(Folder + "Текст.txt").value(), "saved");
  EXPECT_EQ(manager.OpenStream(Folder + "Папка/x.txt").value(), "in a raw folder");
  EXPECT_THROW(manager.OpenStream(Folder + "extra.txt"), EKmseError);
}

TEST_F(MapManagerTest, ListFollowsThePackageWhenTheGameFolderFailsToRebuild)
{
  MakeTooDeepFolders(Game + "data/deep"); // the rescan fails there
  // Each command's package change stays even though the rebuild after it throws: new.lua is listed
  // and notes.txt is gone although both calls raised EKmseError.
  EXPECT_THROW(Manager.CreateFile(Folder + "new.lua"), EKmseError);
  EXPECT_GE(Manager.IndexOf("/" + Folder + "new.lua"), 0);
  EXPECT_THROW(Manager.Delete(Folder + "notes.txt"), EKmseError);
  EXPECT_LT(Manager.IndexOf("/" + Folder + "notes.txt"), 0);
  RemoveTooDeepFolders(Game + "data/deep");
}

TEST_F(MapManagerTest, ExternalFilesAreKeptAndWrittenInPlace)
{
  const QString external = Dir.filePath("outside.lua");
  WriteAll(external, "-- outside");
  // Adding the same file twice keeps one mekFile entry, so the count goes from 5 to 6 and the
  // entry sits last.
  Manager.AddExternalFile(external);
  Manager.AddExternalFile(external);
  EXPECT_EQ(Manager.Count(), 6);
  EXPECT_EQ(Manager.KindAt(5), mekFile);
  Manager.Reload();
  ASSERT_EQ(Manager.Count(), 6); // a page open on it must still be able to save
  // Written in place; the LF is stored as CR LF and the final break is dropped again on loading.
  Manager.SaveText(external, "-- edited\n");
  EXPECT_EQ(Manager.LoadText(external), "-- edited");
  QFile::remove(external);
  EXPECT_THROW(Manager.Save(external, "x"), EKmseError); // not re-created, not reported as saved
  EXPECT_THROW(Manager.OpenStream(external), EKmseError);
}

TEST_F(MapManagerTest, DamagedPackageDataIsAnErrorNotAShortText)
{
  QList<RZipFixtureEntry> entries(1);
  entries[0].Name = (Folder + "damaged.lua").toUtf8();
  entries[0].Data = "-- some script text that gets damaged";
  // BadCrc makes the stored checksum disagree with the data, so reading must throw instead of
  // returning the bytes.
  entries[0].BadCrc = true;
  WriteZip(Package, entries);
  TMapManager manager;
  manager.Open(Package);
  EXPECT_THROW(manager.OpenStream("damaged.lua"), EKmseError);
  EXPECT_THROW(manager.LoadText("damaged.lua"), EKmseError);
}

// A manager that never opened a package lists nothing, gives no stream, refuses commands and
// throws for a package path that does not exist.
TEST(MapManager, WithoutPackageNothingChanges)
{
  TMapManager manager;
  EXPECT_EQ(manager.Count(), 0);
  EXPECT_EQ(manager.ArchiveFileName(), "");
  EXPECT_FALSE(manager.OpenStream("a").has_value());
  EXPECT_THROW(manager.CreateFolder("F/"), EKmseError);
  EXPECT_THROW(manager.Open("/nonexistent/map.krp"), EKmseError);
}

} // namespace
