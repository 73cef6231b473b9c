#include "core/lua/USelectionLights.h"
#include <gtest/gtest.h>

TEST(SelectionLights, MarksCodeTokensAndPlainTextOccurrences)
{
  const QString text = "local hero = 1\r\n-- the hero moves\r\nMove(hero, \"hero\", heroes)\r\nx = superhero\r\n";
  const QList<RWordMark> marks = ComputeWordMarks(text, "hero");
  EXPECT_EQ(marks, (QList<RWordMark>{{0, 0, 6}, {1, 1, 7}, {0, 2, 5}, {1, 2, 12}}));
  // a keyword is a code token too; words inside longer ones are never marked
  EXPECT_EQ(ComputeWordMarks(u"if x then end -- end", QStringLiteral("end")),
            (QList<RWordMark>{{0, 0, 10}, {1, 0, 17}}));
  EXPECT_TRUE(ComputeWordMarks(u"superhero heroes", QStringLiteral("hero")).isEmpty());
}

TEST(SelectionLights, RecomputesOnlyWhenTheSelectionOrTheTextChanged)
{
  TSelectionLights lights;
  const QString text = "a = bb + bb";
  EXPECT_TRUE(lights.Refresh(" bb ", true, 0, 4, text));
  EXPECT_EQ(lights.Marks().size(), 2);
  EXPECT_TRUE(lights.IsSelection(lights.Marks()[0]));
  EXPECT_FALSE(lights.IsSelection(lights.Marks()[1]));
  EXPECT_FALSE(lights.Refresh("bb", true, 0, 4, u"not read"));
  EXPECT_TRUE(lights.Refresh("bb", true, 0, 9, u"not read")); // the other occurrence selected
  EXPECT_TRUE(lights.IsSelection(lights.Marks()[1]));
  lights.SetNeedRefresh();
  EXPECT_TRUE(lights.Refresh("bb", true, 0, 4, u"bb"));
  EXPECT_EQ(lights.Marks().size(), 1);
  // part of a word, or nothing selected: no marks
  EXPECT_TRUE(lights.Refresh("bb", false, 0, 4, text));
  EXPECT_TRUE(lights.Marks().isEmpty());
  EXPECT_FALSE(lights.Refresh("", true, 0, 0, text));
}

TEST(SelectionLights, ASymbolKeepsOnlyItsOwnCodeMarks)
{
  // a local `x` in a function, a global `x` outside, and the word in a comment
  const QString text = "x = 1\r\nfunction f()\r\n  local x = 2 -- x\r\n  return x\r\nend\r\nprint(x)";
  const TLuaAnalysis analysis(text);
  const qsizetype local = text.indexOf("local x") + 6;
  const RSymbolOccurrences symbol{analysis.Occurrences(local), text.size()};
  const QList<RWordMark> all = ComputeWordMarks(text, "x");
  EXPECT_EQ(KeepSymbolMarks(all, text, symbol), (QList<RWordMark>{{0, 2, 8}, {1, 2, 17}, {0, 3, 9}}));
  // past where a broken script's analysis stopped, every mark stays
  const RSymbolOccurrences stopped{symbol.Ranges, text.indexOf("end")};
  EXPECT_EQ(KeepSymbolMarks(all, text, stopped), (QList<RWordMark>{{0, 2, 8}, {1, 2, 17}, {0, 3, 9}, {0, 5, 6}}));
  EXPECT_EQ(TextOffsetOf(u"a\rb\r\nc\nd", 3, 0), 7); // CR, CR LF and LF end lines
}
