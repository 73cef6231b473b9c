/*
 * Runs the grep command over a package built with the zip fixture and checks each printed line,
 * "entry:line:column: text", with lines and columns counted from 1. The package mixes a code-page
 * 1251 script, a UTF-16 text with CRLF breaks and an XML entry, so the matches show each one
 * decoded. A fake game folder covers --game, whose data files are listed by their path below
 * "data".
 */
#include "core/base/ULegacyCodec.h"
#include "support/UFakeGame.h"
#include "support/UZipFixture.h"

#include "tools/UToolRun.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString Folder = QStringLiteral("Maps/SingleMissions/M/");

// Explicitly little-endian after the FF FE mark, whatever the host: 'A' becomes 41 00.
QByteArray Utf16Le(const QString& text)
{
  QByteArray out("\xFF\xFE", 2);
  for (QChar c : text) {
    out.append(char(c.unicode() & 0xFF));
    out.append(char(c.unicode() >> 8));
  }
  return out;
}

TEST(GrepCommand, PrintsOneLinePerMatchWithTheDialogsRulesAndExitCodes)
{
  QTemporaryDir dir;
  const QString package = dir.filePath("map.krp");
  WritePackage(package, {{Folder, ""},
                         {Folder + "map.xdb", "<Hero/>"},
                         {Folder + "Script.LUA", EncodeLegacyOrThrow(QString::fromUtf8("-- Герой\nSetHero(hero)"), 1251)},
                         {Folder + "Texts/name.txt", Utf16Le(QString::fromUtf8("Имя героя\r\nгерой"))}});
  const QString game = MakeFakeGame(dir.filePath("game"), {gpBase, {{Folder + "extra.txt", "the hero"}}, {}});
  const QString lua = Folder + "Script.LUA", txt = Folder + "Texts/name.txt";
  struct RCase {
    QStringList Args;
    int Exit;
    QStringList Lines;
  };
  // By default case is ignored and map.xdb is skipped: "hero" matches inside SetHero at column 4
  // and alone at 9; --word and --case leave only the 9. The regex finds "героя" at column 5 of
  // "Имя героя".
  const QList<RCase> cases = {
      {{"hero"}, 0, {lua + ":2:4: SetHero(hero)", lua + ":2:9: SetHero(hero)"}},
      {{QString::fromUtf8("герой")}, 0, {lua + QString::fromUtf8(":1:4: -- Герой"), txt + QString::fromUtf8(":2:1: герой")}},
      {{"hero", "--word", "--case"}, 0, {lua + ":2:9: SetHero(hero)"}},
      {{QString::fromUtf8("геро[йя]"), "--regex", "--kinds", "txt"}, 0,
       {txt + QString::fromUtf8(":1:5: Имя героя"), txt + QString::fromUtf8(":2:1: герой")}},
      {{"Hero", "--case", "--kinds", "xdb,other"}, 0, {Folder + "map.xdb:1:2: <Hero/>"}},
      {{"hero", "--kinds", "txt", "--game", game}, 0, {Folder + "extra.txt:1:5: the hero"}},
      {{"nowhere"}, 1, {}},
      {{"(", "--regex"}, 2, {}},
      {{"hero", "--kinds", "lua,pdf"}, 2, {}},
  };
  for (const RCase& c : cases) {
    const auto run = RunTool(QStringList{"grep", package} + c.Args);
    EXPECT_EQ(run.Exit, c.Exit) << c.Args.join(' ').toStdString() << run.Err.toStdString();
    EXPECT_EQ(run.Out.split('\n', Qt::SkipEmptyParts), c.Lines) << c.Args.join(' ').toStdString();
    // stderr is written exactly when the status is 2.
    EXPECT_EQ(run.Err.isEmpty(), c.Exit != 2) << c.Args.join(' ').toStdString();
  }
  // A missing package also gives status 2.
  EXPECT_EQ(RunTool({"grep", dir.filePath("none.krp"), "x"}).Exit, 2);
}

// What was found is printed; the entry that could not be read makes the status 2.
TEST(GrepCommand, AnUnreadableEntryIsReportedAfterTheMatches)
{
  QTemporaryDir dir;
  const QString package = dir.filePath("map.krp");
  QList<RZipFixtureEntry> entries(3);
  entries[0] = {(Folder + "a.lua").toUtf8(), "hero = 1"};
  entries[1] = {(Folder + "b.lua").toUtf8(), "hero = 2"};
  entries[1].BadCrc = true;
  entries[2] = {(Folder + "c.txt").toUtf8(), "no one"};
  WriteZip(package, entries);
  // b.lua would match, but its bad CRC makes it unreadable; its error line still comes in entry
  // order, after a.lua's match.
  const auto run = RunTool({"grep", package, "hero"});
  EXPECT_EQ(run.Exit, 2);
  const QStringList lines = run.Out.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2) << run.Out.toStdString();
  EXPECT_EQ(lines[0], Folder + "a.lua:1:1: hero = 1");
  EXPECT_TRUE(lines[1].startsWith(Folder + "b.lua: error: Cannot read")) << lines[1].toStdString();
  // Singular wording for one entry.
  EXPECT_EQ(run.Err, "kmse-tool: 1 entry could not be read\n");
}

} // namespace
