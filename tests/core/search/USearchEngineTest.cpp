/*
 * Tests TSearchEngine, which is built from a pattern, a regex flag and option bits. FindAll
 * returns the position and length of each match in a text. Replacement builds the replacement for
 * one match, expanding group references only for regex engines. A bad regex throws from the
 * constructor.
 */
#include "core/base/UErrors.h"
#include "core/search/USearchEngine.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

// Each row is one engine configuration, the text it searches and the expected matches.
struct REngineCase {
  const char* What;
  QString Pattern;
  bool Regex;
  TSearchOptions Options;
  QString Text;
  std::vector<RSearchMatch> Expected;
};

TEST(SearchEngine, FindsMatchesByTheOptions)
{
  const QString cyr = QString::fromUtf8("Герой ГЕРОЙ герой_1 герой");
  // In the text, "Герой" is at 0, "ГЕРОЙ" at 6, "герой_1" at 12 and "герой" at 20. With whole
  // words, 12 is dropped because "_" counts as a word character. In "aaa aa", the candidates at 0
  // and 1 touch other letters, so only 4 is found.
  const QList<REngineCase> cases = {
      {"plain ignores case, Cyrillic too", QString::fromUtf8("герой"), false, 0, cyr, {{0, 5}, {6, 5}, {12, 5}, {20, 5}}},
      {"match case", QString::fromUtf8("герой"), false, srMatchCase, cyr, {{12, 5}, {20, 5}}},
      {"whole words: '_' is a word character", QString::fromUtf8("герой"), false, srWholeWord, cyr,
       {{0, 5}, {6, 5}, {20, 5}}},
      {"whole words retries inside a rejected candidate", "aa", false, srWholeWord, "aaa aa", {{4, 2}}},
      {"plain matches do not overlap", "aa", false, 0, "aaaa", {{0, 2}, {2, 2}}},
      {"regex metacharacters are plain text", "a.b", false, 0, "axb a.b", {{4, 3}}},
      {"regex", "h[0-9]+", true, 0, "H1 h22 hx", {{0, 2}, {3, 3}}},
      {"regex match case", "h[0-9]+", true, srMatchCase, "H1 h22", {{3, 3}}},
      {"regex whole words know Cyrillic", QString::fromUtf8("рой"), true, srWholeWord,
       QString::fromUtf8("герой рой"), {{6, 3}}},
      {"empty pattern", "", false, 0, "abc", {}},
  };
  for (const REngineCase& c : cases) {
    const TSearchEngine engine(c.Pattern, c.Regex, c.Options);
    EXPECT_EQ(engine.FindAll(c.Text), c.Expected) << c.What;
  }
}

TEST(SearchEngine, ExpandsGroupReferencesInRegexReplacements)
{
  const QString line = "x = SetHp(hero, 100)";
  const TSearchEngine regex("(\\w+)\\((\\w+), (\\d+)\\)", true, 0);
  const auto m = regex.FindAll(line);
  ASSERT_EQ(m.size(), 1u);
  // Both $n and \n are group references and $0 is the whole match. "\\\\" becomes "\" and "$$"
  // becomes "$". \9, a group that does not exist, becomes empty text.
  EXPECT_EQ(regex.Replacement(line, m[0], "$1(\\3, $2) \\\\ $$ $0 \\9"), "SetHp(100, hero) \\ $ SetHp(hero, 100) ");

  const TSearchEngine plain("hero", false, 0);
  // For a plain search, reference-like text is copied literally.
  EXPECT_EQ(plain.Replacement(line, plain.FindAll(line)[0], "$1\\1"), "$1\\1");
}

TEST(SearchEngine, BadRegexRaisesTheEnginesMessageWithItsOffset)
{
  // Whole-word mode must report the same error as plain mode. Offset 2 is the ")" in "ab)(c",
  // counted in the user's own pattern.
  for (TSearchOptions options : {0, int(srWholeWord)}) {
    try {
      TSearchEngine("ab)(c", true, options);
      FAIL() << "no error";
    } catch (const EKmseError& e) {
      EXPECT_TRUE(e.Message().contains("ab)(c")) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains("offset 2")) << e.Message().toStdString();
    }
  }
}

} // namespace
