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
