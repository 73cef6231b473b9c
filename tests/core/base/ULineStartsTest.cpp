#include "core/base/ULineStarts.h"

#include <gtest/gtest.h>

TEST(LineStarts, LineOfOffset)
{
  const TLineStarts lines(QStringLiteral("a\r\nb\nc\rd"));
  ASSERT_EQ(lines.Count(), 4);
  const struct {
    qsizetype Offset;
    int Line;
  } cases[] = {
      {0, 0}, {1, 0}, {2, 0}, // the LF of CR LF is still line 0
      {3, 1}, {5, 2}, {6, 2}, {7, 3},
      {100, 3}, {-1, 0},      // past either end: the last or the first line
  };
  for (const auto& c : cases)
    EXPECT_EQ(lines.LineOf(c.Offset), c.Line) << c.Offset;
  EXPECT_EQ(TLineStarts(QStringLiteral("x\r\n")).Count(), 2); // the empty line after the break
  EXPECT_EQ(TLineStarts(QString()).LineOf(0), 0);
}
