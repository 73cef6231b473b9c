#include "core/lua/ULuaScriptTokensScaner.h"
#include "core/libs/ULuaSrcLibFileParser.h"

#include <gtest/gtest.h>

namespace {

QStringList Words(const TLuaScriptTokensScaner& scaner)
{
  QStringList words;
  for (int i = 0; i < scaner.Count(); ++i)
    words << scaner.Items(i)->Name;
  return words;
}

QStringList Scan(const QString& text)
{
  TLuaScriptTokensScaner scaner;
  scaner.Scan(text);
  return Words(scaner);
}

} // namespace

TEST(LuaScriptTokensScaner, DistinctWordsInCaseInsensitiveOrder)
{
  EXPECT_TRUE(Scan("").isEmpty());
  EXPECT_EQ(Scan("Foo = foo + FOO"), QStringList{"Foo"});
  EXPECT_EQ(Scan("zeta Alpha beta\r\ngamma\rDelta\nalpha"), (QStringList{"Alpha", "beta", "Delta", "gamma", "zeta"}));
  // keywords in any case and one-character words are dropped; digits count as words
  EXPECT_EQ(Scan("End NIL Function local i 7 x1 10 +"), (QStringList{"10", "x1"}));
  // the cut is by delimiters only: strings, comments and colons stay words
  EXPECT_EQ(Scan("obj:Method(a.bb, \"say hi\") -- move the hero"),
            (QStringList{"bb", "hero", "hi", "move", "obj:Method", "say", "the"}));
  EXPECT_EQ(Scan("t{'xx'};[yy]~=zz/ww*vv<uu>\ttt"), (QStringList{"tt", "uu", "vv", "ww", "xx", "yy", "zz"}));
  EXPECT_EQ(Scan("##, %%, \u0436\u0436"), (QStringList{"##", "%%", "\u0436\u0436"}));
  // letter case is ignored beyond ASCII as well
  EXPECT_EQ(Scan("\u0416\u0443\u043a aBC \u0436\u0443\u043a \u0416\u0423\u041a\u0430 Abc"),
            (QStringList{"aBC", "\u0416\u0443\u043a", "\u0416\u0423\u041a\u0430"}));
}

TEST(LuaScriptTokensScaner, RemoveKnownDropsNamesOfAParser)
{
  TLuaSrcLibFileParser lib;
  lib.LoadText("function foo() end\nfunction t.bar() end", "script");
  TLuaScriptTokensScaner scaner;
  scaner.Scan("FOO Bar t.bar other");
  scaner.RemoveKnown(lib);
  // `t.bar` is the whole name of the script item, `t` is its table item
  EXPECT_EQ(Words(scaner), (QStringList{"Bar", "other"}));
}
