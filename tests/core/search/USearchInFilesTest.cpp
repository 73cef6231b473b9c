/*
 * Tests the search over map files. ForEachLineHit splits a text into lines and reports the
 * engine's matches on each. SearchFileText turns these into hit records with a labelled line, the
 * match in bold and bounded context. TSearchInFilesOptions decides from a path's ending whether a
 * file is searched. TMapFileSearch takes a snapshot of a map manager's list, reads each chosen
 * entry and passes its text on, with numbered progress and cancellation.
 */
#include "core/base/ULegacyCodec.h"
#include "core/map/UMapManager.h"
#include "core/search/USearchInFiles.h"
#include "support/UZipFixture.h"

#include <QList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The label put before each line number in a hit's text.
const QString Word = QString::fromUtf8("Строка");

// Builds the same bold markup that the hit text is expected to wrap around a match.
QString Bold(const QString& text) { return "\\style{+B}" + text + "\\style{-B}"; }

TEST(SearchInFiles, HitNodesGiveLineMatchAndBoundedContext)
{
  const TSearchEngine engine("hp", false, 0);
  const QString path = "Maps/M/script.lua";
  const auto hits = SearchFileText(engine, Word, path, QStringLiteral("x\r\nSetHp(HP)\r\n\r\nhp"));
  const std::vector<RSearchHitData> expected = {
      {path, Word + " 2: Set" + Bold("Hp") + "(HP)", 1, 4, 2},
      {path, Word + " 2: SetHp(" + Bold("HP") + ")", 1, 7, 2},
      {path, Word + " 4: " + Bold("hp"), 3, 1, 2},
  };
  EXPECT_EQ(hits, expected);

  // Context: at most 1,024 characters on either side.
  const QString line = QString(1999, u'a') + "hp" + QString(1500, u'b');
  const auto far = SearchFileText(engine, Word, path, line);
  ASSERT_EQ(far.size(), 1u);
  EXPECT_EQ(far[0].Position, 2000);
  EXPECT_EQ(far[0].Text, Word + " 1: " + QString(1024, u'a') + Bold("hp") + QString(1024, u'b'));
  // A line shorter than the limit keeps all of its context.
  const auto near = SearchFileText(engine, Word, path, QStringLiteral("123456789hp"));
  EXPECT_EQ(near[0].Text, Word + " 1: 123456789" + Bold("hp"));
}

TEST(SearchInFiles, PlainAndRegexSearchesAgreeOnLines)
{
  // The lines are "ab", "", "xab ab" and "b". The empty line and the last line have no hits, and
  // positions here are 0-based within a line.
  const QString text = "ab\r\n\r\nxab ab\r\nb";
  const TSearchEngine plain("ab", false, 0), regex("ab", true, 0);
  QList<std::tuple<int, QString, qsizetype>> a, b;
  ForEachLineHit(plain, text, [&](int l, QStringView t, const RSearchMatch& m) { a.append({l, t.toString(), m.Position}); });
  ForEachLineHit(regex, text, [&](int l, QStringView t, const RSearchMatch& m) { b.append({l, t.toString(), m.Position}); });
  const QList<std::tuple<int, QString, qsizetype>> expected = {{0, "ab", 0}, {2, "xab ab", 1}, {2, "xab ab", 4}};
  EXPECT_EQ(a, expected);
  EXPECT_EQ(b, expected);
}

TEST(SearchInFiles, KindsFollowThePathsEnd)
{
  const TSearchInFilesOptions defaults;
  struct RCase {
    QString Path;
    bool ByDefault;
  };
  // ".lua" and ".txt" are searched by default, ignoring case. .xdb, folder entries, other
  // extensions and a path merely ending in "lua" without a dot are not.
  for (const RCase& c : QList<RCase>{{"a/s.lua", true}, {"a/S.LUA", true}, {"a/t.Txt", true}, {"a/m.xdb", false},
                                     {"a/folder/", false}, {"a/x.xml", false}, {"a/lua", false}})
    EXPECT_EQ(defaults.SearchesPath(c.Path), c.ByDefault) << c.Path.toStdString();
  TSearchInFilesOptions others;
  others.SearchOthers = true;
  EXPECT_TRUE(others.SearchesPath("a/folder/"));
  // With these options the search covers the entire scope.
  EXPECT_EQ(others.GetSearchOptions(), srEntireScope);
}

class MapFileSearchTest : public testing::Test {
protected:
  QTemporaryDir Dir;
  QString Package = Dir.filePath("map.krp");
  TMapManager Manager;

  void SetUp() override
  {
    // The package holds a folder entry, an xdb, a lua with an upper-case extension, a txt stored
    // in code page 1251 and a binary.
    WritePackage(Package, {{"Maps/M/", ""},
                           {"Maps/M/map.xdb", "<hero/>"},
                           {"Maps/M/b.LUA", "hero = 1"},
                           {"Maps/M/a.txt", EncodeLegacyOrThrow(QString::fromUtf8("Герой hero"), 1251)},
                           {"Maps/M/data.bin", "hero"}});
    Manager.Open(Package);
    // The external path is listed but the file never exists, so its read fails.
    Manager.AddExternalFile(Dir.filePath("gone.lua")); // listed, never written: unreadable
  }

  // Path -> text of each file searched, in order.
  QStringList Searched(const TSearchInFilesOptions& options, RMapSearchStats* stats = nullptr,
                       std::function<bool()> cancelled = {})
  {
    QStringList seen;
    QList<int> numbers;
    // The callbacks get the progress number of each file and, for each file read, its path and
    // decoded text.
    const RMapSearchStats s = TMapFileSearch(RMapSearchSnapshot::Of(Manager), options)
                                  .Run(cancelled, [&](int number, int, const QString&) { numbers.append(number); },
                                       [&](const QString& path, const QString& text) { seen.append(path + "=" + text); });
    // Progress numbers must run 1, 2, 3 and so on without gaps.
    for (int i = 0; i < numbers.size(); ++i)
      EXPECT_EQ(numbers[i], i + 1);
    if (stats)
      *stats = s;
    return seen;
  }
};

TEST_F(MapFileSearchTest, ReadsTheTickedKindsInListOrderAndCountsUnreadableOnes)
{
  RMapSearchStats stats;
  // The texts come in the list's order, b.LUA before a.txt, and a.txt arrives decoded from code
  // page 1251. The missing gone.lua is counted as unreadable and not delivered.
  EXPECT_EQ(Searched(TSearchInFilesOptions(), &stats),
            (QStringList{"Maps/M/b.LUA=hero = 1", QString::fromUtf8("Maps/M/a.txt=Герой hero")}));
  EXPECT_EQ(stats.Searched, 2);
  EXPECT_EQ(stats.Unreadable, 1);

  TSearchInFilesOptions all;
  all.SearchXdb = all.SearchOthers = true;
  // With every kind chosen, five entries are read, and gone.lua is still the one unreadable file.
  EXPECT_EQ(Searched(all, &stats).size(), 5); // the folder entry gives an empty text
  EXPECT_EQ(stats.Unreadable, 1);

  int asked = 0;
  // The cancel check returns true on its third call, and by then only two texts have been
  // delivered.
  EXPECT_EQ(Searched(all, &stats, [&] { return ++asked > 2; }).size(), 2);
  EXPECT_TRUE(stats.Cancelled);
}

} // namespace
