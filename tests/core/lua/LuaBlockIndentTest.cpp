#include "core/lua/ULuaBlockIndent.h"
#include <gtest/gtest.h>

TEST(LuaBlockIndent, ClosingWordsGoBackToTheirBlocksLevel)
{
  const struct {
    const char* Line;
    const char* Previous;
    int Expected;
  } cases[] = {
      {"    end", "    x = 1", 2},              // body line: one level less
      {"  end", "  if x then", -1},            // right after the opener: already at its level
      {"    else", "  if x then", 2},          // indented past the opener
      {"    elseif", "    y()", 2},
      {"    until", "    n = n - 1", 2},
      {"  end", "  end", 0},                   // consecutive ends
      {"\tend", "\tfoo() -- then", 2},         // a tab is 4 columns; a comment opens nothing
      {"    end", "  local f = function(a, b)", 2},
      {"    end", "  for i = 1, 3 do", 2},
      {"end", "  x = 1", -1},                  // already at or left of the level
      {"  ending", "  x = 1", -1},             // other words stay
      {"  end x", "  x = 1", -1},
      {"  end", "", 0},                        // nothing above: level 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    EXPECT_EQ(LuaBlockIndent::ClosingWordIndent(QString::fromLatin1(c.Line), QString::fromLatin1(c.Previous), 2, 4),
              c.Expected);
  }
  for (const char* word : {"e", "en", "end", "elsei", "elseif", "unt"})
    EXPECT_TRUE(LuaBlockIndent::StartsClosingWord(QLatin1String(word))) << word;
  for (const char* word : {"", "endG", "elsex", "x"})
    EXPECT_FALSE(LuaBlockIndent::StartsClosingWord(QLatin1String(word))) << word;
}
