#include "core/lsp/ULspDocument.h"

#include <gtest/gtest.h>

TEST(LspDocument, PositionsAreUtf16ColumnsOnLinesEndedByLfCrLfOrCr)
{
  // "ё" is one UTF-16 unit, the clef two (a surrogate pair)
  const TLspDocument document(QStringLiteral("ёж = 1\r\nb\rc\n\U0001D11Ex\r\n"), 1);
  ASSERT_EQ(document.LineCount(), 5);
  struct RCase {
    RLspPosition Position;
    qsizetype Offset;
  };
  const RCase cases[] = {
    {{0, 0}, 0},   {{0, 2}, 2},    {{0, 6}, 6},
    {{0, 99}, 6},  // past the line's end: the end, before CR LF
    {{1, 0}, 8},   {{1, 1}, 9},    {{2, 0}, 10}, // CR alone ends a line
    {{3, 2}, 14},  {{3, 3}, 15},   // after the pair, after "x"
    {{4, 0}, 17},  {{9, 0}, 17},   // the empty last line; past it: the end
  };
  for (const RCase& c : cases) {
    EXPECT_EQ(document.OffsetOf(c.Position), c.Offset) << c.Position.Line << ':' << c.Position.Character;
    const RLspPosition back = document.PositionOf(c.Offset);
    EXPECT_EQ(document.OffsetOf(back), c.Offset);
  }
  EXPECT_EQ(document.PositionOf(7), (RLspPosition{0, 6})); // between CR and LF: the line's end
}

TEST(LspDocument, IncrementalEditsKeepTheTextAndLinesExact)
{
  TLspDocument document(QStringLiteral("a = 1\r\nпривет = 2\r\n"), 1);
  struct RStep {
    RLspPosition Start, End;
    QString Text;
    QString Result;
  };
  const RStep steps[] = {
    {{1, 0}, {1, 6}, QStringLiteral("мир"), QStringLiteral("a = 1\r\nмир = 2\r\n")},
    {{0, 5}, {1, 0}, QStringLiteral(" "), QStringLiteral("a = 1 мир = 2\r\n")},        // a line break removed
    {{0, 1}, {0, 1}, QStringLiteral("\r\nb"), QStringLiteral("a\r\nb = 1 мир = 2\r\n")}, // one added
    {{1, 2}, {0, 0}, QString(), QStringLiteral("= 1 мир = 2\r\n")},                   // reversed range
    {{5, 0}, {5, 0}, QStringLiteral("end"), QStringLiteral("= 1 мир = 2\r\nend")},   // beyond the end: appended
  };
  int version = 1;
  for (const RStep& s : steps) {
    document.Replace(s.Start, s.End, s.Text, ++version);
    EXPECT_EQ(document.Text(), s.Result);
  }
  EXPECT_EQ(document.Version(), version);
  EXPECT_EQ(document.LineCount(), 2);
  EXPECT_EQ(document.OffsetOf({1, 1}), 14);
}
