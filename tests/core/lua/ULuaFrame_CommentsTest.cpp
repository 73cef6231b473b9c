#include "core/lua/ULuaFrame_Comments.h"

#include <gtest/gtest.h>

TEST(LuaLineComments, LineSpanOfSelectionOrCaret)
{
  struct RCase {
    int StartLine, EndLine, EndColumn, First, Last;
  } cases[] = {
      {2, 2, 5, 2, 2},  // caret inside a line, or a selection within it
      {2, 2, 0, 2, 1},  // caret in column 1: nothing
      {1, 3, 0, 1, 2},  // a selection ending at the start of a line leaves that line alone
      {1, 3, 1, 1, 3},
      {0, 0, 0, 0, -1},
  };
  for (const RCase& c : cases) {
    const auto span = TLuaLineComments::Span(c.StartLine, c.EndLine, c.EndColumn);
    EXPECT_EQ(span.First, c.First);
    EXPECT_EQ(span.Last, c.Last) << c.StartLine << ' ' << c.EndLine << ' ' << c.EndColumn;
  }
}

TEST(LuaLineComments, UncommentTakesOnlyLinesStartingWithTwoDashes)
{
  const QStringList lines = {"--a", "---b", "  --c", "-d", "e", "--"};
  auto text = [&](int line) { return lines.at(line); };
  EXPECT_EQ(TLuaLineComments::LinesToChange(false, {0, 5}, text), (QVector<int>{0, 1, 5}));
  EXPECT_EQ(TLuaLineComments::LinesToChange(true, {1, 3}, text), (QVector<int>{1, 2, 3}));
  EXPECT_TRUE(TLuaLineComments::LinesToChange(true, {3, 2}, text).isEmpty());
}
