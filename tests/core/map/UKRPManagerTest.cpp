/*
 * Tests TKRPManager, which opens a ZIP package, lists its entries, finds names ignoring case,
 * extracts entries, and rewrites the package on each Write, WriteFile, AddFolder and Delete. The
 * fixture gives each test a temporary folder holding map.krp, with helpers that reopen the file to
 * list its names and that list the folder to catch leftover scratch files. Packages are built with
 * the zip fixture helpers and read back through ReadZipDirectoryOf, so tests compare raw central
 * directory fields before and after a save. Tests of refused changes check that the package bytes
 * stay as they were.
 */
#include "core/base/UErrors.h"
#include "core/base/ULegacyCodec.h"
#include "core/map/UKRPManager.h"
#include "core/settings/UDKConsts.h"
#include "support/UZipFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {

class KRPManagerTest : public testing::Test {
protected:
  QTemporaryDir Dir;
  // Dir is declared before Package and so is built first; filePath needs the directory to exist
  // already.
  QString Package = Dir.filePath("map.krp");

  // Opens a new manager, so the list shows what is on disk and not what another manager holds in
  // memory.
  QStringList Names(const QString& fileName)
  {
    TKRPManager krp;
    krp.Open(fileName);
    QStringList names;
    for (int i = 0; i < krp.Count(); ++i)
      names.append(krp.ItemName(i));
    return names;
  }
  // Hidden entries are included, so dot-prefixed scratch files left by a save show up.
  QStringList FolderListing() { return QDir(Dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }
};

const QByteArray Script = "-- script\nfunction Start()\n  print(\"hello\")\nend\n";

TEST_F(KRPManagerTest, FindsTheSingleMissionDescriptorFirst)
{
  struct Case {
    QStringList Names;
    QString Descriptor;
    QString Folder;
  };
  // A SingleMissions descriptor wins over a Multiplayer one even when it is listed later, and the
  // first of two SingleMissions entries wins. A Multiplayer descriptor counts only when no single
  // mission exists. A map.xdb outside these folders, or a name that merely starts with map.xdb,
  // gives empty strings. The folder is the descriptor's path up to and including its last '/'.
  const QList<Case> cases = {
      {{"Maps/Multiplayer/B/map.xdb", "Maps/SingleMissions/A/map.xdb"}, "Maps/SingleMissions/A/map.xdb", "Maps/SingleMissions/A/"},
      {{"Maps/SingleMissions/A/map.xdb", "Maps/SingleMissions/B/map.xdb"}, "Maps/SingleMissions/A/map.xdb", "Maps/SingleMissions/A/"},
      {{"maps/singlemissions/x/MAP.XDB"}, "maps/singlemissions/x/MAP.XDB", "maps/singlemissions/x/"},
      {{"Maps/SingleMissions/map.xdb"}, "Maps/SingleMissions/map.xdb", "Maps/SingleMissions/"},
      {{"Maps/Multiplayer/M/map.xdb"}, "Maps/Multiplayer/M/map.xdb", "Maps/Multiplayer/M/"},
      {{"map.xdb", "Maps/Other/X/map.xdb", "Maps/SingleMissions/X/map.xdb.bak"}, "", ""},
  };
  for (const auto& c : cases) {
    QList<std::pair<QString, QByteArray>> files;
    for (const auto& n : c.Names)
      files.append({n, "<AdvMapDesc/>"});
    // Each case overwrites the same package file, and a new manager reads it.
    WritePackage(Package, files);
    TKRPManager krp;
    krp.Open(Package);
    EXPECT_EQ(krp.FindMapXdb(), c.Descriptor) << c.Names.join(',').toStdString();
    EXPECT_EQ(krp.MapFolder(), c.Folder) << c.Names.join(',').toStdString();
  }
}

TEST_F(KRPManagerTest, IndexOfTakesExactOrSuffixIgnoringCase)
{
  WritePackage(Package, {{"Maps/X/data.lua", "d"}, {"Maps/X/a.lua", "a"}});
  TKRPManager krp;
  // With no package open, every lookup gives -1.
  EXPECT_EQ(krp.IndexOf("a.lua"), -1); // nothing open
  krp.Open(Package);
  // A leading '/' asks for the whole path ignoring case, so "/x/a.lua" finds nothing. Without it
  // the name matches as a plain suffix of the text: "a.lua" ends "Maps/X/data.lua", so index 0
  // comes before index 1. A prefix such as "a.lu" never matches.
  const QList<std::pair<QString, int>> cases = {
      {"/maps/x/A.LUA", 1}, {"/x/a.lua", -1}, {"x/a.lua", 1}, {"a.lua", 0}, {"A.LUA", 0},
      {"/Maps/X/a.lu", -1}, {"", -1}, {"b.lua", -1},
  };
  for (const auto& [path, index] : cases)
    EXPECT_EQ(krp.IndexOf(path), index) << path.toStdString();
  EXPECT_EQ(krp.Extract("/maps/x/A.LUA").value(), "a");
  // Extract gives an empty optional when IndexOf finds no entry.
  EXPECT_FALSE(krp.Extract("/x/a.lua").has_value());
}

// Names that read as their bytes and names that need decoding, in turn, the last one decoded.
TEST_F(KRPManagerTest, FindsEveryNameAmongPlainAndDecodedOnes)
{
  // ASCII names and Cyrillic UTF-8 names alternate, so lookups run over both kinds in turn.
  const QList<QByteArray> raw = {"Maps/X/a.lua", QString::fromUtf8("Maps/X/Ключ.lua").toUtf8(), "Maps/X/A.lua",
                                 "Maps/X/b.lua", QString::fromUtf8("Maps/X/Ключ.txt").toUtf8()};
  QList<RZipFixtureEntry> entries;
  for (const QByteArray& name : raw)
    entries.append({name, name, true, true});
  WriteZip(Package, entries);
  TKRPManager krp;
  krp.Open(Package);
  ASSERT_EQ(krp.Count(), raw.size());
  for (int i = 0; i < raw.size(); ++i) {
    EXPECT_EQ(krp.ItemName(i), QString::fromUtf8(raw[i]));
    EXPECT_EQ(krp.IndexOf(u'/' + QString::fromUtf8(raw[i])), i) << i;
    EXPECT_EQ(krp.ExtractAt(i), raw[i]);
  }
  // "/maps/x/A.LUA" spells no entry exactly, so the first folded match, index 0, wins over the
  // "Maps/X/A.lua" entry at index 2. Cyrillic names fold too, and suffixes like "ключ.lua" still
  // find their entry.
  const QList<std::pair<QString, int>> cases = {
      {"/maps/x/A.LUA", 0}, {QString::fromUtf8("/maps/x/КЛЮЧ.TXT"), 4}, {QString::fromUtf8("ключ.lua"), 1},
      {"B.LUA", 3}, {"/Maps/X/Ключ", -1}, {"c.lua", -1},
  };
  for (const auto& [path, index] : cases)
    EXPECT_EQ(krp.IndexOf(path), index) << path.toStdString();
}

TEST_F(KRPManagerTest, DecodesNamesByFlagAndHost)
{
  // The same word is stored four ways; each must decode back to it.
  const QString word = QString::fromUtf8("Карта");
  QList<RZipFixtureEntry> entries(4);
  entries[0].Name = word.toUtf8() + "/utf8.txt";
  entries[0].Utf8Flag = true;
  // Host 0 (MS-DOS) names are read in the OEM code page, hosts 3 and 11 in code page 1251, and
  // flagged names as UTF-8.
  entries[1].Name = EncodeLegacyOrThrow(word, OemCodePage) + "/dos.txt";
  entries[1].Host = 0;
  entries[2].Name = EncodeLegacyOrThrow(word, 1251) + "/unix.txt";
  entries[2].Host = 3;
  entries[3].Name = EncodeLegacyOrThrow(word, 1251) + "/ntfs.txt";
  entries[3].Host = 11;
  // Flagged UTF-8 by a careless writer but not UTF-8: read as legacy text, not a damaged package.
  entries.append({EncodeLegacyOrThrow(word, 1251) + "/flagged.txt", "old"});
  entries.last().Utf8Flag = true;
  WriteZip(Package, entries);
  EXPECT_EQ(Names(Package), (QStringList{word + "/utf8.txt", word + "/dos.txt", word + "/unix.txt", word + "/ntfs.txt",
                                         word + "/flagged.txt"}));
  TKRPManager krp;
  krp.Open(Package);
  // Writing through the decoded name must find the entry and keep its original raw name bytes,
  // flag included.
  krp.Write(word + "/flagged.txt", "new");
  EXPECT_EQ(krp.Extract("flagged.txt").value(), "new");
  EXPECT_EQ(ReadZipDirectoryOf(Package).last().Name, entries.last().Name); // its bytes kept
}

TEST_F(KRPManagerTest, WriteReplacesInPlaceKeepingNameAndOtherEntriesBytes)
{
  QList<RZipFixtureEntry> entries(3);
  entries[0].Name = "Maps/X/a.lua";
  entries[0].Data = Script;
  entries[1].Name = EncodeLegacyOrThrow(QString::fromUtf8("Maps/X/Тест.txt"), OemCodePage);
  entries[1].Host = 0;
  entries[1].Data = QByteArray(5000, 'x');
  entries[2].Name = "Maps/X/z.bin";
  entries[2].Data = "zz";
  entries[2].Deflate = false;
  WriteZip(Package, entries);
  const auto before = ReadZipDirectoryOf(Package);

  TKRPManager krp;
  krp.Open(Package);
  // The name differs from the stored one only in case, so it replaces entry 0, which keeps its
  // spelling and its place.
  krp.Write("maps/x/A.LUA", "new content");
  EXPECT_EQ(krp.Count(), 3);
  EXPECT_EQ(krp.ItemName(0), "Maps/X/a.lua");
  EXPECT_EQ(krp.Extract("/Maps/X/a.lua").value(), "new content");

  const auto after = ReadZipDirectoryOf(Package);
  ASSERT_EQ(after.size(), 3);
  EXPECT_EQ(after[0].Name, "Maps/X/a.lua");
  for (int i : {1, 2}) { // untouched: same raw name, host, method and compressed bytes
    EXPECT_EQ(after[i].Name, before[i].Name);
    EXPECT_EQ(after[i].Host, before[i].Host);
    // 0x800 is the ZIP flag bit that marks a name as UTF-8.
    EXPECT_EQ(after[i].Flags & 0x800, before[i].Flags & 0x800);
    EXPECT_EQ(after[i].Method, before[i].Method);
    EXPECT_EQ(after[i].CompressedData, before[i].CompressedData);
  }
  EXPECT_EQ(Names(Package), (QStringList{"Maps/X/a.lua", QString::fromUtf8("Maps/X/Тест.txt"), "Maps/X/z.bin"}));
  EXPECT_EQ(FolderListing(), QStringList{"map.krp"}); // no temporary file left behind
}

TEST_F(KRPManagerTest, WriteChoosesStoredOrDeflated)
{
  WritePackage(Package, {{"Maps/X/map.xdb", "<x/>"}});
  QByteArray noise;
  quint32 seed = 12345;
  // A fixed-seed linear congruential generator gives 4096 repeatable bytes that deflate cannot
  // shrink.
  for (int i = 0; i < 4096; ++i) {
    seed = seed * 1103515245u + 12345u;
    noise.append(char(seed >> 24));
  }
  const struct {
    QString Name;
    QByteArray Data;
    int Method;
  } cases[] = {{"empty.txt", {}, 0}, {"text.txt", QByteArray(10000, 'a'), 8}, {"noise.bin", noise, 0}};
  // One rule whether the bytes are in memory or streamed from a file.
  TKRPManager krp;
  krp.Open(Package);
  for (const auto& c : cases) {
    // The same data goes in once from memory and once from a file, so both paths must follow the
    // same rule.
    krp.Write("Maps/X/" + c.Name, c.Data);
    const QString source = Dir.filePath(c.Name);
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(c.Data) == c.Data.size());
    file.close();
    krp.WriteFile("Maps/X/file-" + c.Name, source);
  }
  QMap<QString, RZipDirEntry> dir;
  for (const RZipDirEntry& e : ReadZipDirectoryOf(Package))
    dir.insert(QString::fromLatin1(e.Name), e);
  // The map.xdb entry plus three cases written two ways each gives 7 entries.
  ASSERT_EQ(dir.size(), 7);
  for (const auto& c : cases)
    for (const QString& name : {"Maps/X/" + c.Name, "Maps/X/file-" + c.Name}) {
      EXPECT_EQ(dir[name].Method, c.Method) << name.toStdString();
      EXPECT_EQ(dir[name].Size, c.Data.size()) << name.toStdString();
      EXPECT_LE(dir[name].CompressedSize, c.Data.size()) << name.toStdString();
      EXPECT_EQ(krp.Extract(u'/' + name).value(), c.Data) << name.toStdString();
    }
  // 10000 equal letters must deflate to under 1000 bytes, which shows the file path really
  // compresses.
  EXPECT_LT(dir["Maps/X/file-text.txt"].CompressedSize, 1000);
  EXPECT_FALSE(FolderListing().join(u' ').contains(".kmse-")) << "the scratch files are gone";
}

// Zip64 records and a CRC over all the bytes: readers check both at the end of the entry.
TEST_F(KRPManagerTest, StreamsAFileOf4GiBOrMoreIntoZip64Records)
{
  WritePackage(Package, {{"Maps/X/map.xdb", "<x/>"}});
  // 2^32 + 5 = 4294967301 bytes, just past what a 32-bit size field can hold.
  const qint64 size = (qint64(1) << 32) + 5;
  const QString source = Dir.filePath("big.bin");
  QFile file(source);
  // resize extends the file without writing each byte, then "tail!" fills the last five bytes, so
  // the end of the stream can be recognised.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(size - 5) && file.seek(size - 5) && file.write("tail!") == 5);
  file.close();
  TKRPManager krp;
  krp.Open(Package);
  krp.WriteFile("Maps/X/big.bin", source);
  // The zeros deflate well, so the package stays under 10 MiB.
  EXPECT_LT(QFileInfo(Package).size(), 10 << 20);
  // The entry's stamp must carry the full size 4294967301, which would not fit a 32-bit field.
  EXPECT_TRUE(krp.EntryStamp("Maps/X/big.bin").contains(":4294967301:")) << krp.EntryStamp("Maps/X/big.bin").constData();
  qint64 read = 0;
  QByteArray last;
  // Counts every byte and keeps only the last five seen across pieces: at most the last five of
  // each piece are added, then trimmed to five.
  ASSERT_TRUE(krp.ExtractTo("/Maps/X/big.bin", [&](const char* data, qsizetype n) {
    read += n;
    last = (last + QByteArray(data + std::max<qsizetype>(0, n - 5), std::min<qsizetype>(n, 5))).right(5);
  }));
  EXPECT_EQ(read, size);
  EXPECT_EQ(last, "tail!");
  // The entry before the big one must still read after the package was rewritten around it.
  EXPECT_EQ(krp.Extract("/Maps/X/map.xdb").value(), "<x/>");
}

// A new name with non-ASCII letters is stored as code page 1251 bytes under host 11 with no UTF-8
// flag, yet lists and looks up as Unicode.
TEST_F(KRPManagerTest, NewNamesWithHighBytesGetHost11AndLegacyBytes)
{
  WritePackage(Package, {{"Maps/X/map.xdb", "<x/>"}});
  TKRPManager krp;
  krp.Open(Package);
  const QString name = QString::fromUtf8("Maps/X/Новый.txt");
  krp.Write(name, "text");
  krp.AddFolder("Maps/X/Sub/");
  const auto dir = ReadZipDirectoryOf(Package);
  ASSERT_EQ(dir.size(), 3);
  EXPECT_EQ(dir[1].Name, EncodeLegacyOrThrow(name, 1251));
  EXPECT_EQ(dir[1].Host, 11);
  EXPECT_EQ(dir[1].Flags & 0x800, 0);
  EXPECT_EQ(dir[2].Name, "Maps/X/Sub/");
  // 16 is the MS-DOS directory attribute.
  EXPECT_EQ(dir[2].Attributes, 16u);
  EXPECT_EQ(dir[2].Size, 0);
  EXPECT_EQ(krp.ItemName(1), name);
  EXPECT_EQ(krp.IndexOf(QString::fromUtf8("/maps/x/НОВЫЙ.TXT")), 1);
  // A name the legacy code page cannot hold is refused and nothing changes.
  const QByteArray before = ReadAll(Package);
  // The character has no byte in the code page, so the write is refused before the file is
  // touched.
  EXPECT_THROW(krp.Write(QString::fromUtf8("Maps/X/名.txt"), "x"), EKmseError);
  EXPECT_EQ(ReadAll(Package), before);
}

TEST_F(KRPManagerTest, RefusesNewNamesThatLeaveThePackage)
{
  WritePackage(Package, {{"Maps/X/map.xdb", "<x/>"}});
  TKRPManager krp;
  krp.Open(Package);
  const QByteArray before = ReadAll(Package);
  // Parent references, absolute paths, drive letters, backslashes, empty path segments and the
  // empty name could each write outside the package when extracted.
  for (const char* name : {"../evil.lua", "/abs.lua", "Maps/../../x", "C:/x.lua", "a\\b.lua", "Maps//x", ""}) {
    EXPECT_THROW(krp.Write(name, "x"), EKmseError) << name;
    EXPECT_THROW(krp.AddFolder(QString(name) + "/"), EKmseError) << name;
  }
  EXPECT_EQ(ReadAll(Package), before);
}

// A name spelled exactly like one entry means that entry; otherwise case is folded (for every
// letter, not ASCII only), and a change hits one entry.
TEST_F(KRPManagerTest, NamesDesignateOneEntrySpelledExactlyElseCaseFolded)
{
  // Two entries differ only in letter case, so exact spelling decides which one a name means.
  WritePackage(Package, {{"Maps/X/", ""}, {"Maps/X/a.lua", "a"}, {"maps/x/A.LUA", "dup"}, {"Maps/X/b.lua", "b"}});
  TKRPManager krp;
  krp.Open(Package);
  EXPECT_EQ(krp.Extract("/maps/x/A.LUA").value(), "dup");
  krp.Write("maps/x/A.LUA", "dup changed");
  // The write above changed only the exactly spelled entry, so a.lua keeps its data.
  EXPECT_EQ(krp.Extract("/Maps/X/a.lua").value(), "a");
  krp.Delete("maps/x/A.LUA");
  EXPECT_EQ(Names(Package), (QStringList{"Maps/X/", "Maps/X/a.lua", "Maps/X/b.lua"}));
  // With the exact match gone, this spelling falls back to the folded match and deletes a.lua.
  krp.Delete("MAPS/X/A.LUA");
  EXPECT_EQ(Names(Package), (QStringList{"Maps/X/", "Maps/X/b.lua"}));
  krp.Delete("Maps/X/");
  krp.Delete("Maps/X/b.lua"); // the last one: the package stays as an empty archive
  EXPECT_TRUE(QFile::exists(Package));
  EXPECT_EQ(krp.Count(), 0);
  // Deleting a name no entry has throws.
  EXPECT_THROW(krp.Delete("Maps/X/b.lua"), EKmseError);

  const QString upper = QString::fromUtf8("Maps/Я.txt"), lower = QString::fromUtf8("maps/я.txt");
  krp.Write(upper, "1");
  // Я and я fold together, so this write replaces the entry, which keeps the first spelling.
  krp.Write(lower, "2"); // the same entry under folded case
  EXPECT_EQ(Names(Package), QStringList{upper});
  EXPECT_EQ(krp.Extract("/" + lower).value(), "2");
}

TEST_F(KRPManagerTest, AfterEveryChangeTheListMatchesAFreshOpen)
{
  WritePackage(Package, {{"Maps/SingleMissions/M/map.xdb", "<x/>"}});
  TKRPManager krp;
  krp.Open(Package);
  krp.AddFolder("Maps/SingleMissions/M/Scripts/");
  krp.Write("Maps/SingleMissions/M/Scripts/a.lua", Script);
  krp.AddFolder("maps/singlemissions/m/scripts/"); // existing folder: replaced, not doubled
  krp.Delete("Maps/SingleMissions/M/map.xdb");
  QStringList names;
  for (int i = 0; i < krp.Count(); ++i)
    names.append(krp.ItemName(i));
  EXPECT_EQ(names, Names(Package));
  EXPECT_EQ(names, (QStringList{"Maps/SingleMissions/M/Scripts/", "Maps/SingleMissions/M/Scripts/a.lua"}));
  // With the descriptor deleted, both lookups give empty strings again.
  EXPECT_EQ(krp.FindMapXdb(), "");
  EXPECT_EQ(krp.MapFolder(), "");
}

TEST_F(KRPManagerTest, KeepsThePackagesPermissions)
{
  WritePackage(Package, {{"a.txt", "a"}});
  // A mix that differs from common defaults, so a save that resets permissions would be caught.
  const auto permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther | QFile::ReadUser | QFile::WriteUser;
  ASSERT_TRUE(QFile::setPermissions(Package, permissions));
  TKRPManager krp;
  krp.Open(Package);
  krp.Write("b.txt", "b");
  EXPECT_EQ(QFile::permissions(Package), permissions);
}

TEST_F(KRPManagerTest, BadPackagesRaiseNamingTheFile)
{
  const QByteArray good = BuildZip({{"Maps/X/a.lua", Script}});
  // An empty file or plain text counts as not a ZIP, while a ZIP that is cut short counts as
  // damaged; both messages name the file.
  const QString notZip = DKConsts().SPACKAGE_NOT_ZIP_FMT(Package);
  const QString damaged = DKConsts().SPACKAGE_DAMAGED_FMT(Package);
  const QList<std::tuple<const char*, QByteArray, QString>> cases = {
      {"empty", QByteArray(), notZip},
      {"text", "this is not a zip archive at all", notZip},
      {"truncated", good.left(good.size() - 10), damaged},
      {"cut in the middle", good.left(good.size() / 2), damaged},
  };
  for (const auto& [what, bytes, message] : cases) {
    WriteAll(Package, bytes);
    TKRPManager krp;
    try {
      krp.Open(Package);
      ADD_FAILURE() << what << " opened";
    } catch (const EKmseError& e) {
      EXPECT_EQ(e.Message(), message) << what;
    }
    // A failed open must never change the file.
    EXPECT_EQ(ReadAll(Package), bytes) << what;
  }
  TKRPManager krp;
  EXPECT_THROW(krp.Open(Dir.filePath("missing.krp")), EKmseError);
}

TEST_F(KRPManagerTest, DamagedEntryDataIsAnError)
{
  QList<RZipFixtureEntry> entries(2);
  entries[0].Name = "bad_crc.lua";
  entries[0].Data = Script;
  entries[0].BadCrc = true;
  entries[1].Name = "bad_stream.lua";
  entries[1].Data = Script + "-- another\n";
  QByteArray zip = BuildZip(entries);
  // The second entry's compressed bytes are found in the image and overwritten with 0xFF, so
  // inflating them fails, while the first entry's data inflates but fails its CRC check.
  const auto dir = ReadZipDirectory(zip);
  const qsizetype at = zip.indexOf(dir[1].CompressedData);
  for (qsizetype i = 0; i < dir[1].CompressedData.size(); ++i)
    zip[at + i] = char(0xFF); // not a deflate stream any more
  WriteAll(Package, zip);
  TKRPManager krp;
  krp.Open(Package);
  for (const char* name : {"bad_crc.lua", "bad_stream.lua"}) {
    try {
      krp.Extract(name);
      ADD_FAILURE() << name << " extracted";
    } catch (const EKmseError& e) {
      // Both failures must name the entry in the message.
      EXPECT_TRUE(e.Message().contains(name)) << e.what();
    }
  }
}

TEST_F(KRPManagerTest, FailedSavesLeaveThePackageUntouched)
{
  // An entry whose data runs past the end of the file cannot be copied into the new image.
  QList<RZipFixtureEntry> entries(2);
  entries[0].Name = "a.txt";
  entries[0].Data = "a";
  entries[1].Name = "b.txt";
  entries[1].Data = QByteArray(3000, 'b');
  QByteArray zip = BuildZip(entries);
  const auto dir = ReadZipDirectory(zip);
  const qsizetype first = zip.indexOf(QByteArray("PK\x01\x02", 4));
  const qsizetype second = zip.indexOf(QByteArray("PK\x01\x02", 4), first + 4);
  ASSERT_GT(second, 0);
  // Offset 20 of a central record is its 32-bit compressed size; setting the top byte to 0x7F
  // makes b.txt's data run far past the end of the file.
  zip[second + 20 + 3] = char(0x7F); // compressed size in b.txt's central record: ~2 GB
  WriteAll(Package, zip);

  TKRPManager krp;
  krp.Open(Package);
  // Rewriting the package must copy b.txt, which fails, so the write throws.
  EXPECT_THROW(krp.Write("a.txt", "changed"), EKmseError);
  EXPECT_EQ(ReadAll(Package), zip);
  EXPECT_EQ(FolderListing(), QStringList{"map.krp"});
  EXPECT_EQ(krp.Count(), 2); // still open on the old file

  // A read-only package is refused before anything is written.
  WritePackage(Package, {{"a.txt", "a"}});
  const QByteArray before = ReadAll(Package);
  ASSERT_TRUE(QFile::setPermissions(Package, QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther));
  krp.Open(Package);
  // Unary + turns each captureless lambda into a plain function pointer, so the list has a single
  // element type.
  for (auto change : {+[](TKRPManager& k) { k.Write("a.txt", "x"); }, +[](TKRPManager& k) { k.AddFolder("F/"); },
                      +[](TKRPManager& k) { k.Delete("a.txt"); }}) {
    EXPECT_THROW(change(krp), EKmseError);
    EXPECT_EQ(ReadAll(Package), before);
    EXPECT_EQ(krp.Count(), 1);
  }
  EXPECT_EQ(FolderListing(), QStringList{"map.krp"});
}

} // namespace

namespace {

// Every entry mapped to its bytes, read from a fresh open of the file.
QMap<QString, QByteArray> Contents(const QString& fileName)
{
  TKRPManager krp;
  krp.Open(fileName);
  QMap<QString, QByteArray> out;
  for (int i = 0; i < krp.Count(); ++i)
    out[krp.ItemName(i)] = krp.Extract("/" + krp.ItemName(i)).value();
  return out;
}

// The central directory record of `name` in `zip`, repeated `times` times, with the end record
// counting the copies.
QByteArray WithRepeatedRecord(QByteArray zip, const QByteArray& name, int times)
{
  // The end record is searched from the back, since it sits after the central directory.
  const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
  qsizetype at = zip.indexOf(QByteArray("PK\x01\x02", 4));
  // A central record has a 46-byte fixed part followed by the name, so the name is compared there.
  while (zip.mid(at + 46, name.size()) != name)
    at = zip.indexOf(QByteArray("PK\x01\x02", 4), at + 4);
  const qsizetype length = 46 + name.size(); // fixtures write no extra fields or comments
  const QByteArray record = zip.mid(at, length);
  // Copies go right before the end record, after the central directory, so the directory's start
  // offset stays valid.
  for (int i = 0; i < times; ++i)
    zip.insert(end, record);
  const qsizetype newEnd = end + times * length;
  auto put16 = [&](qsizetype pos, int v) { zip[pos] = char(v & 0xFF); zip[pos + 1] = char(v >> 8); };
  // Offset 10 of the end record holds the total entry count and offset 8 the count on this disk;
  // both grow by times.
  const int count = quint8(zip[newEnd + 10]) | quint8(zip[newEnd + 11]) << 8;
  put16(newEnd + 8, count + times);
  put16(newEnd + 10, count + times);
  // The directory size at offset 12 is 32 bits and grows by the bytes inserted; it is written back
  // as two 16-bit halves.
  const quint32 size = quint32(quint8(zip[newEnd + 12]) | quint8(zip[newEnd + 13]) << 8) + quint32(times * length);
  put16(newEnd + 12, int(size & 0xFFFF));
  put16(newEnd + 14, int(size >> 16));
  return zip;
}

} // namespace

// Another program saved the package after it was opened: the save looks every name up in the
// directory as it is now, never by a number read at open.
TEST_F(KRPManagerTest, SavesAfterAnOutsideChangeHitTheNamedEntry)
{
  const QList<std::pair<QString, QByteArray>> files = {
      {"Maps/X/a.txt", "a"}, {"Maps/X/map.xdb", "<map/>"}, {"Maps/X/s.lua", Script}, {"Maps/X/z.txt", "z"}};
  // Each change shifts or removes entries around the ones the other manager will touch, including
  // removing s.lua itself.
  const QList<std::pair<const char*, std::function<void(TKRPManager&)>>> outside = {
      {"rm before", [](TKRPManager& k) { k.Delete("Maps/X/a.txt"); }},
      {"put new", [](TKRPManager& k) { k.Write("Maps/X/new.txt", "new"); }},
      {"rm the target", [](TKRPManager& k) { k.Delete("Maps/X/s.lua"); }},
  };
  for (const auto& [what, change] : outside) {
    WritePackage(Package, files);
    TKRPManager mine, other;
    mine.Open(Package);
    other.Open(Package);
    change(other);
    // The expected contents start from the disk after the outside change, not from what mine read
    // at open.
    QMap<QString, QByteArray> expected = Contents(Package);
    // In the "rm the target" case, s.lua is gone from disk, so this write must add it back by
    // name.
    mine.Write("Maps/X/s.lua", "-- mine\n");
    expected["Maps/X/s.lua"] = "-- mine\n";
    mine.Delete("Maps/X/z.txt");
    expected.remove("Maps/X/z.txt");
    EXPECT_EQ(Contents(Package), expected) << what;
  }
}

// Each refused before anything is written; the package stays as it was.
TEST_F(KRPManagerTest, RefusesNamesThatClashOrBreakOtherTools)
{
  WritePackage(Package, {{"Maps/X/", ""}, {"Maps/X/map.xdb", "<x/>"}, {"Texts/a.txt", "a"}});
  TKRPManager krp;
  krp.Open(Package);
  const QByteArray before = ReadAll(Package);
  // The bool picks AddFolder over Write; each name clashes with an entry's kind, holds a control
  // character, or exceeds the 65535 characters a 16-bit ZIP name length allows.
  const QList<std::pair<QString, bool>> cases = {
      {"Maps/X/", false},                  // data into a folder entry
      {"Maps/X/map.xdb/sub.txt", false},   // below a file
      {"maps/x/MAP.XDB/", true},           // a folder where a file is
      {"Texts", false},                    // a file where a folder is implied
      {"MAPS/x", false},                   // ... or has its own entry
      {"a\nb.txt", false},                 // control characters forge listing lines
      {"tab\t.txt", false},
      {QString("c1") + QChar(0x85) + ".txt", false},
      {QString(65536, u'n'), false},       // longer than a ZIP name's 16-bit length
      {QString(65535, u'd') + "/", true},
  };
  for (const auto& [name, folder] : cases) {
    try {
      folder ? krp.AddFolder(name) : krp.Write(name, "x");
      // Only the first 30 characters are printed, since two names run to 65535 characters or more.
      ADD_FAILURE() << "accepted: " << name.left(30).toStdString();
    } catch (const EKmseError& e) {
      // The message is printed as one line, whatever the name holds.
      EXPECT_FALSE(std::any_of(e.Message().cbegin(), e.Message().cend(),
                               [](QChar c) { return c.category() == QChar::Other_Control; }))
          << e.what();
    }
    EXPECT_EQ(ReadAll(Package), before);
  }
  EXPECT_EQ(FolderListing(), QStringList{"map.krp"});
  // A file name of exactly 65535 characters is accepted, while 65535 characters plus '/' for a
  // folder come to 65536 and are refused.
  krp.Write(QString(65535, u'n'), "longest name"); // the longest a ZIP name may be
  EXPECT_EQ(krp.Extract("/" + QString(65535, u'n')).value(), "longest name");
}

// Names Windows cannot hold as files are refused, each with the rule it breaks; near misses pass.
TEST_F(KRPManagerTest, RefusesNamesWindowsCannotHold)
{
  WritePackage(Package, {{"Maps/X/map.xdb", "<x/>"}});
  TKRPManager krp;
  krp.Open(Package);
  // Each name pairs with a part of the refusal message: reserved characters, a trailing blank or
  // dot in any segment, or a device name before any extension, in any case.
  const QList<std::pair<QString, QString>> refused = {
      {"Maps/X/a<b.txt", "< > :"}, {"Maps/X/a>b.txt", "< > :"}, {"Maps/X/a:b.txt", "< > :"}, {"Maps/X/a\"b.txt", "< > :"},
      {"Maps/X/a|b.txt", "< > :"}, {"Maps/X/a?.txt", "< > :"}, {"Maps/X/*.txt", "< > :"},
      {"Maps/X/end.", "blank or a dot"}, {"Maps/X/end ", "blank or a dot"}, {"Maps/X. /a.txt", "blank or a dot"},
      {"Maps/X/CON", "device name"}, {"Maps/X/nul.txt", "device name"}, {"Maps/Com1/a.txt", "device name"},
      {"Maps/X/lpt9.tar.gz", "device name"}, {"Maps/X/aux .lua", "device name"}, {"PRN", "device name"},
  };
  const QByteArray before = ReadAll(Package);
  for (const auto& [name, rule] : refused) {
    try {
      krp.Write(name, "x");
      ADD_FAILURE() << "accepted: " << name.toStdString();
    } catch (const EKmseError& e) {
      EXPECT_TRUE(e.Message().contains(rule) && e.Message().contains("Windows")) << e.what();
    }
  }
  EXPECT_EQ(ReadAll(Package), before);
  // Device names only count as a whole name before the first dot, so longer names like CONSOLE or
  // com10 pass, as do inner dots and a leading dot.
  for (const char* name : {"Maps/X/CONSOLE.txt", "Maps/X/com10.lua", "Maps/X/nul_x.txt", "Maps/X/a.b.c", "Maps/X/.hidden"})
    EXPECT_NO_THROW(krp.Write(name, "x")) << name;
}

// Packages that readers disagree about, whose entries share bytes or that follow other data are
// read but never written.
TEST_F(KRPManagerTest, RefusesToSaveAmbiguousOrOverlappingPackages)
{
  const QByteArray decoy = BuildZip({{"victim.txt", "other bytes"}});
  // Each label doubles as text the refusal message must contain.
  const QList<std::pair<const char*, QByteArray>> cases = {
      {"its comment holds a second end record", BuildZip({{"keep.bin", "keep"}, {"victim.txt", "victim"}}, decoy)},
      {"entries overlap", WithRepeatedRecord(BuildZip({{"keep.bin", "keep"}, {"victim.txt", "victim"}}), "victim.txt", 3)},
      // Offsets not corrected for what was put in front (as other readers take them), or corrected.
      {"data lies before the archive", "MZ stub" + BuildZip({{"keep.bin", "keep"}, {"victim.txt", "victim"}})},
      {"data lies before the archive", BuildZip({{"keep.bin", "keep", true, false, 3, 0, false, false, "MZ stub"},
                                                 {"victim.txt", "victim"}})},
  };
  for (const auto& [what, bytes] : cases) {
    WriteAll(Package, bytes);
    TKRPManager krp;
    krp.Open(Package);
    // Reading still works in every case and finds the real victim entry.
    EXPECT_EQ(krp.Extract("/victim.txt").value(), "victim") << what;
    try {
      krp.Delete("keep.bin");
      ADD_FAILURE() << what << ": saved";
    } catch (const EKmseError& e) {
      // Deleting keep.bin forces a save, which must be refused with the label's text.
      EXPECT_TRUE(e.Message().contains(what)) << what << ": " << e.what();
    }
    EXPECT_EQ(ReadAll(Package), bytes) << what;
  }
}

// A save that cannot replace the package says why, as the system gives it.
TEST_F(KRPManagerTest, RefusedSavesNameTheirCause)
{
  WritePackage(Package, {{"a.txt", "a"}});
  TKRPManager krp;
  krp.Open(Package);
  // Owner read only, so the rename over the package must fail.
  ASSERT_TRUE(QFile::setPermissions(Package, QFile::ReadOwner));
  // The inner catch checks the message and rethrows, so EXPECT_THROW still sees the error.
  EXPECT_THROW(
      try { krp.Write("b.txt", "b"); } catch (const EKmseError& e) {
        EXPECT_TRUE(e.Message().contains("read-only")) << e.what();
        throw;
      },
      EKmseError);
  ASSERT_TRUE(QFile::remove(Package)); // gone while the editor had it open
  try {
    krp.Write("b.txt", "b");
    ADD_FAILURE() << "saved";
  } catch (const EKmseError& e) {
    // The message must include the system's text for a missing file.
    EXPECT_TRUE(e.Message().contains(QString::fromLocal8Bit(strerror(ENOENT)))) << e.what();
  }
}

TEST_F(KRPManagerTest, SavesThroughASymbolicLinkAndClearsLeftoversOfDeadSaves)
{
  const QString real = Dir.filePath("real/map.krp"), link = Dir.filePath("link.krp");
  ASSERT_TRUE(QDir(Dir.path()).mkpath("real"));
  WritePackage(real, {{"a.txt", "a"}});
  ASSERT_TRUE(QFile::link(real, link));
  // A scratch-named file next to the real package, as a killed save would leave it.
  const QString stale = Dir.filePath("real/.map.krp.kmse-AbC123");
  WriteAll(stale, "left by a save that was killed");
  TKRPManager krp;
  krp.Open(link);
  krp.Write("b.txt", "b");
  // The link stays a link to the same target, so the save wrote through to the real file.
  EXPECT_EQ(QFileInfo(link).symLinkTarget(), real);
  EXPECT_EQ(Contents(real), (QMap<QString, QByteArray>{{"a.txt", "a"}, {"b.txt", "b"}}));
  // Only the package is left in its folder, so the stale scratch file was removed as well.
  EXPECT_EQ(QDir(Dir.filePath("real")).entryList(QDir::Files | QDir::Hidden), QStringList{"map.krp"});
}
