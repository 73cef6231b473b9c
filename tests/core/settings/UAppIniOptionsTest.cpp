#include "core/settings/UAppIniOptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Returns an empty array when the file cannot be opened, so a byte comparison against expected
// content fails instead of crashing.
QByteArray ReadAll(const QString& fileName)
{
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper returns only from the helper, so the calling test goes on and the
// failure shows up in its later checks.
void WriteAll(const QString& fileName, const QByteArray& bytes)
{
  QFile file(fileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

} // namespace

TEST(IniDocument, ReadsIntegersInDecimalAndBothHexForms)
{
  // Every row expecting -7 is a rejected value, because -7 is also the fallback passed to
  // ReadInteger.
  struct RCase {
    const char* Text;
    int Expected; // -7 is the fallback
  };
  // Worked values: 0x409 = 4*256+9 = 1033 and 0x419 = 1049. "$ffffffff" comes back as -1 through
  // 32-bit wrap, but "0x100000000" and "99999999999" need more than 32 bits and fall back. A sign
  // after "$", trailing letters, a decimal point or a bare prefix fall back too. Surrounding
  // spaces and a leading "+" are accepted.
  const RCase cases[] = {
      {"0x409", 1033}, {"0X419", 1049}, {"$419", 1049}, {"$ffffffff", -1}, {"1033", 1033},
      {"  12  ", 12},  {"-5", -5},      {"+5", 5},      {"abc", -7},       {"0x", -7},
      {"$", -7},       {"12abc", -7},   {"", -7},       {"0x1G", -7},      {"$-1", -7},
      {"99999999999", -7}, {"0x100000000", -7}, {"1.5", -7},
  };
  for (const RCase& c : cases) {
    TIniDocument ini;
    // The section and key are stored as "S"/"K" and read as "s"/"k", so every row also exercises
    // case-insensitive lookup.
    ini.Parse(QByteArray("[S]\nK=") + c.Text + "\n");
    EXPECT_EQ(ini.ReadInteger("s", "k", -7), c.Expected) << c.Text;
  }
}

TEST(IniDocument, KeepsUnknownEntriesInReadOrderAndDropsComments)
{
  TIniDocument ini;
  // The CRLF input mixes a comment, a key before any section, a line without '=', a line with an
  // empty key and a key repeated in other case. The expected Serialize output shows that only the
  // first "a" of these survives.
  ini.Parse("; comment\r\nstray=before any section\r\n[Zeta]\r\n  a = 1 \r\n; note\r\nno equals sign\r\n"
            "=no key\r\nA=duplicate\r\n\r\n[alpha]\r\nb=2\r\n[ZETA]\r\nc=3\r\n");
  // "[ZETA]" merges into the first-seen "Zeta", and sections keep the order in which they first
  // appeared.
  EXPECT_EQ(ini.Sections(), QStringList({"Zeta", "alpha"}));
  EXPECT_EQ(ini.ReadString("zeta", "A", {}), "1"); // the first of duplicate keys
  EXPECT_EQ(ini.ReadString("Zeta", "c", {}), "3"); // a repeated section continues the first
  // A section that did not exist is appended after the parsed ones.
  ini.WriteString("New", "x", "y");
  ini.WriteString("ALPHA", "B", "two"); // keeps the stored spelling of the key
  // Output uses "\n" endings and trims keys and values. It ends every section with a blank line
  // and keeps no comments.
  EXPECT_EQ(ini.Serialize(), QByteArray("[Zeta]\na=1\nc=3\n\n[alpha]\nb=two\n\n[New]\nx=y\n\n"));
}

TEST(IniDocument, NeverWritesALineBreakIntoTheFile)
{
  TIniDocument ini;
  // The value contains line breaks that, written as they are, would start a "[COMMON]" section
  // when the file is read again.
  ini.WriteString("FILES", "0", "/tmp/evil\n[COMMON]\nLANG=7");
  ini.WriteString("FILES", "1", "/tmp/good.krp");
  TIniDocument again;
  again.Parse(ini.Serialize());
  // After the round trip only key "1" is left and no extra section exists, so the multi-line entry
  // does not come back in any form.
  EXPECT_EQ(again.Sections(), QStringList({"FILES"}));
  EXPECT_EQ(again.Keys("FILES"), QStringList({"1"}));
}

TEST(IniDocument, ReadsUtf8AndLegacyCodePageFiles)
{
  TIniDocument ini;
  // These bytes have no byte order mark and are not valid UTF-8. The test expects them to decode
  // to the Cyrillic path named in the check.
  ini.Parse("[PATH]\nKLDRPath=C:\\\xC8\xE3\xF0\xFB\n"); // Windows-1251
  EXPECT_EQ(ini.ReadString("PATH", "KLDRPath", {}), QStringLiteral("C:\\Игры"));
  // EF BB BF is the UTF-8 byte order mark. Parsing into the same object again gives the new
  // content for the key.
  ini.Parse("\xEF\xBB\xBF[PATH]\nKLDRPath=/home/\xE7\x8E\x8B\n");
  EXPECT_EQ(ini.ReadString("PATH", "KLDRPath", {}), QStringLiteral("/home/王"));
}

TEST(AppIniOptions, MissingFileGivesDefaults)
{
  QTemporaryDir dir;
  // The file does not exist. This is not a load error, and every field takes its default: CodePage
  // 1251, Lang 0, OpenMapXDB, OpenMapScriptLUA and UseLongParamsDesc on.
  TAppIniOptions options(dir.filePath("kmse.ini"));
  EXPECT_TRUE(options.LoadError().isEmpty());
  EXPECT_EQ(options.Lang, 0);
  EXPECT_EQ(options.CodePage, 1251);
  EXPECT_TRUE(options.KLDRPath.isEmpty());
  EXPECT_TRUE(options.OpenMapXDB);
  EXPECT_TRUE(options.OpenMapScriptLUA);
  EXPECT_EQ(options.OpenFolders, 0);
  EXPECT_FALSE(options.UseGetMapDataPath);
  EXPECT_TRUE(options.UseLongParamsDesc);
  EXPECT_FALSE(options.SpellCheck);
  EXPECT_EQ(options.MRUFiles.Count(), 0);
}

TEST(AppIniOptions, ReadsValuesAndWritesThemBackInTheFileFormat)
{
  QTemporaryDir dir;
  const QString fileName = dir.filePath("kmse.ini");
  // The input mixes letter cases in section and key names and gives Lang as "$419" hex. Booleans
  // appear as "5", "0x1" and "no", and the path is padded with spaces. FILES numbers its keys 0, 3
  // and 12 and adds a non-numeric key.
  WriteAll(fileName, "; old comment\n[Unknown]\nkeep=me\n[common]\nlang=$419\ncodepage=1250\n"
                     "[STARTUP]\nOpenMapXDB=5\nOpenMapScriptLUA=0\nOpenFolders=2\n"
                     "[LUA_EDITOR]\nUseGetMapDataPath=0x1\nUseLongParamsDesc=no\nSpellCheck=1\nLintShadowing=0\n"
                     "[PATH]\nKLDRPath=  /games/Kaldoran  \n"
                     "[FILES]\n0=/maps/a.krp\n3=/maps/b.krp\n12=/maps/c.krp\nx=y\n");
  TAppIniOptions options(fileName);
  EXPECT_EQ(options.Lang, 1049);
  EXPECT_EQ(options.CodePage, 1250);
  EXPECT_EQ(options.KLDRPath, "/games/Kaldoran");
  // Any nonzero integer reads as true, here 5.
  EXPECT_TRUE(options.OpenMapXDB);
  EXPECT_FALSE(options.OpenMapScriptLUA);
  EXPECT_EQ(options.OpenFolders, 2);
  EXPECT_TRUE(options.UseGetMapDataPath);
  // UseLongParamsDesc and LintUnusedLocals keep their default true. One has an unparsable value
  // and the other is absent from the file.
  EXPECT_TRUE(options.UseLongParamsDesc); // not a number: the default
  EXPECT_TRUE(options.SpellCheck);
  EXPECT_FALSE(options.LintShadowing);
  EXPECT_TRUE(options.LintUnusedLocals);
  // Keys 0 and 3 load in order despite the gap. Key 12 and key "x" are not taken.
  EXPECT_EQ(options.MRUFiles.Files(), QStringList({"/maps/a.krp", "/maps/b.krp"}));

  // The expected file shows what Save does. It drops the comment and keeps the unknown section
  // first. It keeps the file's spellings "common"/"lang", writes 1049 in decimal and booleans as
  // 1/0, adds the missing lint keys and renumbers FILES from 0.
  ASSERT_TRUE(options.Save());
  EXPECT_EQ(ReadAll(fileName), QByteArray("[Unknown]\nkeep=me\n\n"
                                          "[common]\nlang=1049\ncodepage=1250\n\n"
                                          "[STARTUP]\nOpenMapXDB=1\nOpenMapScriptLUA=0\nOpenFolders=2\n\n"
                                          "[LUA_EDITOR]\nUseGetMapDataPath=1\nUseLongParamsDesc=1\nSpellCheck=1\nLintShadowing=0\n"
                                          "LintUndefinedGlobals=1\nLintArgumentCount=1\nLintUnusedLocals=1\nLintLibraryAssignment=1\n\n"
                                          "[PATH]\nKLDRPath=/games/Kaldoran\n\n"
                                          "[FILES]\n0=/maps/a.krp\n1=/maps/b.krp\n\n"));
  // Only kmse.ini remains, so however Save writes, it leaves no other file in the folder.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"kmse.ini"})); // no temporary left
}

TEST(AppIniOptions, ValuesOfTheWrongFormGiveDefaults)
{
  QTemporaryDir dir;
  const QString fileName = dir.filePath("kmse.ini");
  // Out-of-range numbers (99999, 300) and the word "true" all give defaults: a boolean has to be
  // an integer.
  WriteAll(fileName, "[COMMON]\nLANG=abc\nCodePage=99999\n[STARTUP]\nOpenFolders=300\nOpenMapXDB=true\n");
  TAppIniOptions options(fileName);
  EXPECT_EQ(options.Lang, 0);
  EXPECT_EQ(options.CodePage, 1251);
  EXPECT_EQ(options.OpenFolders, 0);
  EXPECT_TRUE(options.OpenMapXDB);
}

TEST(AppIniOptions, GarbageAndBinaryFilesGiveDefaultsAndAreRewrittenCleanly)
{
  QTemporaryDir dir;
  const QString fileName = dir.filePath("kmse.ini");
  // The input starts with a 70000-byte line, then NUL and control bytes and an unclosed "[FILES"
  // header, then every byte value from 0 to 255. It is expected to load without error and take
  // nothing, not even the path under the broken header.
  QByteArray garbage(70000, 'x');
  garbage += "\n\0\1\2\xFF[\n=]\n[FILES\n0=/a.krp\n";
  for (int i = 0; i < 256; ++i)
    garbage += char(i);
  WriteAll(fileName, garbage);
  TAppIniOptions options(fileName);
  EXPECT_TRUE(options.LoadError().isEmpty());
  EXPECT_EQ(options.Lang, 0);
  EXPECT_EQ(options.MRUFiles.Count(), 0);
  options.Lang = 1033;
  ASSERT_TRUE(options.Save());
  // Reading the saved file back with a fresh object confirms the rewrite replaced the garbage with
  // a file that parses.
  EXPECT_EQ(TAppIniOptions(fileName).Lang, 1033);
}

TEST(AppIniOptions, AFileThatCannotBeReadIsNeverOverwritten)
{
  QTemporaryDir dir;
  const QString fileName = dir.filePath("kmse.ini");
  QFile file(fileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Loading this 5 MiB file is expected to report an error. Save must then refuse and leave the
  // size unchanged, so defaults never replace a file that failed to load.
  ASSERT_TRUE(file.resize(5 * 1024 * 1024)); // far larger than any options file
  file.close();
  TAppIniOptions options(fileName);
  EXPECT_FALSE(options.LoadError().isEmpty());
  QString error;
  EXPECT_FALSE(options.Save(&error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(QFileInfo(fileName).size(), 5 * 1024 * 1024);
}

TEST(AppIniOptions, AFailedWriteIsReportedAndKeepsTheOldFile)
{
  QTemporaryDir dir;
  WriteAll(dir.filePath("plain"), "a file, not a folder");
  // The parent of this path is a regular file, so nothing can be created there. The error must
  // name the path.
  TAppIniOptions nowhere(dir.filePath("plain/kmse.ini"));
  QString error;
  EXPECT_FALSE(nowhere.Save(&error));
  EXPECT_TRUE(error.contains("plain/kmse.ini")) << error.toStdString();

  const QString folder = dir.filePath("conf");
  QDir().mkpath(folder);
  const QString fileName = folder + "/kmse.ini";
  WriteAll(fileName, "[COMMON]\nLANG=1033\n");
  TAppIniOptions options(fileName);
  options.Lang = 1049;
  // The folder becomes read and execute only, so no file in it can be created or renamed.
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
  const bool writable = QFileInfo(folder).isWritable(); // true when the tests run as root
  const bool saved = options.Save(&error);
  // Write permission is restored before any skip or check, so QTemporaryDir can still remove the
  // folder.
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  if (writable)
    GTEST_SKIP() << "a read-only folder cannot be made here";
  EXPECT_FALSE(saved);
  // The failed save leaves the old bytes exactly as they were.
  EXPECT_EQ(ReadAll(fileName), QByteArray("[COMMON]\nLANG=1033\n"));
}

TEST(AppIniOptions, ProcessWideOptionsFollowTheFileTheyArePointedAt)
{
  QTemporaryDir dir;
  const QString fileName = dir.filePath("kmse.ini");
  WriteAll(fileName, "[PATH]\nKLDRPath=/g\n");
  // OpenAppIniOptions points the object returned by AppIniOptions() at a new file and loads it.
  OpenAppIniOptions(fileName);
  EXPECT_EQ(AppIniOptions().FileName(), fileName);
  EXPECT_EQ(AppIniOptions().KLDRPath, "/g");
  // An empty name resets the shared object to defaults. Save then fails because there is no file
  // to write.
  OpenAppIniOptions(QString());
  EXPECT_TRUE(AppIniOptions().KLDRPath.isEmpty());
  EXPECT_FALSE(AppIniOptions().Save());
}

TEST(MRUOpenFiles, AddFileKeepsTheMostRecentOnTopWithoutDuplicates)
{
  TMRUOpenFiles mru;
  mru.AddFile("/m/A.krp");
  mru.AddFile("/m/b.krp");
  mru.AddFile("/m/c.krp");
  // Matching ignores letter case: the existing entry moves to the top with its first spelling
  // "/m/A.krp".
  mru.AddFile("/M/a.KRP"); // same file in other letter case: moves up, keeps its spelling
  EXPECT_EQ(mru.Files(), QStringList({"/m/A.krp", "/m/c.krp", "/m/b.krp"}));
  mru.AddFile("/m/a.krp"); // already on top
  EXPECT_EQ(mru.Files(), QStringList({"/m/A.krp", "/m/c.krp", "/m/b.krp"}));

  // 3 entries plus 8 new paths make 11 against a limit of 10, so the eighth add already pushes out
  // the oldest, "/m/b.krp".
  for (int i = 0; i < 8; ++i)
    mru.AddFile(QString("/n/%1.krp").arg(i));
  EXPECT_EQ(mru.Count(), 10);
  // The next add again keeps the count at 10, this time dropping "/m/c.krp".
  mru.AddFile("/n/eleventh.krp");
  EXPECT_EQ(mru.Count(), 10);
  EXPECT_EQ(mru.GetFile(0), "/n/eleventh.krp");
  EXPECT_FALSE(mru.Files().contains("/m/b.krp")); // the oldest went
  // An index past the end gives an empty string.
  EXPECT_TRUE(mru.GetFile(10).isEmpty());

  TIniDocument ini;
  mru.SaveToIni(ini, "FILES");
  // Keys are the list positions 0 to 9 in list order.
  EXPECT_EQ(ini.Keys("FILES"), QStringList({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
  TMRUOpenFiles again;
  // The section name is looked up ignoring case, so "files" finds "FILES".
  again.LoadFromIni(ini, "files");
  EXPECT_EQ(again.Files(), mru.Files());
}

TEST(MRUOpenFiles, StoresPathsThatNameTheFileFromAnyFolder)
{
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath("maps"));
  QFile(dir.filePath("maps/x.krp")).open(QIODevice::WriteOnly);
  // "link" is a symbolic link to "maps", so two different paths name the same file.
  ASSERT_TRUE(QFile::link(dir.filePath("maps"), dir.filePath("link")));
  const QString canonical = QFileInfo(dir.filePath("maps/x.krp")).canonicalFilePath();
  const QString previous = QDir::currentPath();
  QDir::setCurrent(dir.path());
  TMRUOpenFiles mru;
  // A relative path is resolved against the current folder and stored canonical.
  mru.AddFile("maps/x.krp");
  mru.AddFile("gone.krp"); // a missing file is still made absolute
  // This path resolves through the link to the same canonical file. It is treated as a duplicate
  // and moved back to the top, which is why the canonical path comes first.
  mru.AddFile("link/../link/x.krp"); // the same file by another way
  QDir::setCurrent(previous);
  EXPECT_EQ(mru.Files(), QStringList({canonical, QFileInfo(dir.filePath("gone.krp")).absoluteFilePath()}));

  // RemoveFile reports true once and false when the path is no longer in the list.
  EXPECT_TRUE(mru.RemoveFile(canonical));
  EXPECT_FALSE(mru.RemoveFile(canonical));
  EXPECT_EQ(mru.Count(), 1);
}

TEST(MRUOpenFiles, AnEmptyListLeavesNoSection)
{
  TIniDocument ini;
  ini.Parse("[FILES]\n0=/old.krp\n[X]\ny=1\n");
  // Saving an empty list removes the existing FILES section instead of leaving it empty. Other
  // sections stay.
  TMRUOpenFiles().SaveToIni(ini, "FILES");
  EXPECT_EQ(ini.Sections(), QStringList({"X"}));
}

// The options file stays beside a program in a build folder or a portable copy, but never beside
// an installed one, even where that folder is writable (root).
TEST(DataFolders, OptionsFileBesideTheProgramUnlessInstalled)
{
  QTemporaryDir root;
  QDir(root.path()).mkpath("build");
  QDir(root.path()).mkpath("usr/bin");
  QDir(root.path()).mkpath("usr/share/kmse");
  const QString config = root.filePath("config");
  // In a plain build folder the options file sits beside the program.
  EXPECT_EQ(AppIniPath(root.filePath("build/kmse"), config), root.filePath("build/kmse.ini"));
  // A program in usr/bin next to usr/share/kmse counts as installed, so the file goes to the given
  // config folder.
  EXPECT_EQ(AppIniPath(root.filePath("usr/bin/kmse"), config), root.filePath("config/kmse.ini"));
}
