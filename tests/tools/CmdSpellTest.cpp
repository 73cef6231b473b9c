/*
 * Runs the tool's "spell" command with small test dictionaries and checks its report lines,
 * path:line:column: warning: unknown word "w". With --suggest, candidates follow after a colon.
 * Exit 0 means every word is known, 1 means unknown words were found, and 2 means usage or read
 * errors. The fixture writes ru_RU and en_US dictionaries into a fresh folder for each test, and
 * Spell always passes that folder with --dict. Inputs cover UTF-16LE with BOM, Windows-1251 bytes,
 * packages whose .txt entries are reported under the package path, a user word list, and a zip
 * entry with a bad CRC.
 */
#include "tools/UToolRun.h"
#include "support/USpellFixture.h"
#include "support/UZipFixture.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// Every test gets its own Dir, so dictionaries, inputs and user.dic never leak between tests.
class CmdSpellTest : public testing::Test {
protected:
  void SetUp() override
  {
    // The expected suggestions below come from these lists: two Russian forms, one unrelated word,
    // and "house" as the only English word.
    WriteTestDictionary(Dir.path(), u"ru_RU"_s, "UTF-8", {u"кошка"_s, u"кошки"_s, u"дом"_s});
    WriteTestDictionary(Dir.path(), u"en_US"_s, "UTF-8", {u"house"_s});
  }
  RToolRun Spell(const QStringList& args)
  {
    return RunTool(QStringList{u"spell"_s, u"--dict"_s, Dir.path()} + args);
  }
  // Returns the full path because the expected report lines begin with it.
  QString Write(const QString& name, const QByteArray& content)
  {
    WriteAll(Dir.filePath(name), content);
    return Dir.filePath(name);
  }
  QTemporaryDir Dir;
};
} // namespace

TEST_F(CmdSpellTest, ListsUnknownWordsByLineAndColumn)
{
  // "Кошка" is capitalised yet counts as known, and "42" is not reported, so only letters are
  // checked.
  const QString clean = Write(u"clean.txt"_s, QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom)
                                                   .encode(u"Кошка, дом\r\nhouse 42\r\n"_s));
  // The two leading spaces on the second line put "hause" at column 3.
  const QString typos = Write(u"typos.txt"_s, "\xEA\xEE\xF8\xEA\xE2 \xE4\xEE\xEC\r\n  hause"); // Windows-1251
  const QString package = Dir.filePath(u"m.krp"_s);
  WritePackage(package, {{u"Maps/a.txt"_s, "house\r\nhause"}, {u"Maps/b.lua"_s, "hause"}});
  const QString kind = u"warning: unknown word "_s;
  // Each case gives the arguments after "spell --dict Dir", the expected exit code, and the whole
  // expected stdout.
  const struct {
    QStringList Args;
    int Exit;
    QString Out;
  } cases[] = {
      {{clean}, 0, u""_s},
      {{typos}, 1, typos + u":1:1: "_s + kind + u"\"кошкв\"\n"_s + typos + u":2:3: "_s + kind + u"\"hause\"\n"_s},
      {{u"--suggest"_s, typos}, 1,
       typos + u":1:1: "_s + kind + u"\"кошкв\": кошка, кошки\n"_s + typos + u":2:3: "_s + kind + u"\"hause\": house\n"_s},
      {{package, clean}, 1, package + u"/Maps/a.txt:2:1: "_s + kind + u"\"hause\"\n"_s},
  };
  for (const auto& c : cases) {
    const RToolRun run = Spell(c.Args);
    EXPECT_EQ(run.Exit, c.Exit) << c.Args.join(u' ').toStdString() << run.Err.toStdString();
    EXPECT_EQ(run.Out, c.Out) << c.Args.join(u' ').toStdString();
  }
}

TEST_F(CmdSpellTest, UserWordsCountAndMissingInputOrDictionariesAreUsageErrors)
{
  // "hause" is in neither dictionary. It passes only because of user.dic written next to the
  // dictionaries.
  const QString text = Write(u"t.txt"_s, "hause");
  // The user word list is UTF-16LE with BOM and CRLF line endings.
  WriteAll(Dir.filePath(u"user.dic"_s), QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom)
                                            .encode(u"hause\r\n"_s));
  EXPECT_EQ(Spell({text}).Exit, 0);

  // A missing input is a usage error, exit 2, and the error names the file.
  const RToolRun missing = Spell({Dir.filePath(u"none.txt"_s)});
  EXPECT_EQ(missing.Exit, 2);
  EXPECT_TRUE(missing.Err.contains(u"none.txt"_s));

  // A folder with no dictionaries is expected to fail naming ru_RU, the first language needed.
  QTemporaryDir empty;
  const RToolRun noDict = RunTool({u"spell"_s, u"--dict"_s, empty.path(), text});
  EXPECT_EQ(noDict.Exit, 2);
  EXPECT_TRUE(noDict.Err.contains(u"ru_RU"_s)) << noDict.Err.toStdString();

  // A package with no .txt entry exits 1, not 2, and says so on stderr.
  const QString bare = Dir.filePath(u"bare.krp"_s);
  WritePackage(bare, {{u"Maps/b.lua"_s, "x = 1"}});
  const RToolRun noText = Spell({bare});
  EXPECT_EQ(noText.Exit, 1);
  EXPECT_TRUE(noText.Err.contains(u"no .txt"_s));
}

TEST_F(CmdSpellTest, AnUnreadableEntryIsReportedAndTheNextStillChecked)
{
  // The first entry gets a wrong CRC, so reading it fails while the second entry is still checked.
  QList<RZipFixtureEntry> entries(2);
  entries[0] = {"a.txt", "house"};
  entries[0].BadCrc = true;
  entries[1] = {"b.txt", "house hause"};
  const QString package = Dir.filePath(u"m.krp"_s);
  WriteZip(package, entries);
  const RToolRun run = Spell({package});
  // The read error's exit 2 wins over the exit 1 that the unknown word in b.txt alone would give.
  EXPECT_EQ(run.Exit, 2);
  const QStringList lines = run.Out.split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2) << run.Out.toStdString();
  EXPECT_TRUE(lines[0].startsWith(package + u"/a.txt: error: Cannot read \"a.txt\""_s)) << lines[0].toStdString();
  // "house hause": the second word starts at column 7.
  EXPECT_EQ(lines[1], package + u"/b.txt:1:7: warning: unknown word \"hause\""_s);
  // The count of unreadable entries goes to stderr, once, after all entries.
  EXPECT_EQ(run.Err, u"kmse-tool: 1 entry could not be read\n"_s);
}
