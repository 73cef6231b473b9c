/*
 * Checks TLuaLibTable, which collects the table paths named by dotted function definitions. Each
 * dotted prefix before the bracket becomes a path. A repeat that differs only in letter case keeps
 * the first spelling, and Paths comes out sorted without regard to case.
 */
#include "core/libs/ULuaLibTable.h"

#include <gtest/gtest.h>

TEST(LuaLibTable, AddFromFunctionDef)
{
  const struct {
    const char* Def;
    const char* Rest;
    QStringList Paths;
  } cases[] = {
    {"a.b.c(x, y)", "c(x, y)", {"a", "a.b"}},
    {"a.b(x.y)", "b(x.y)", {"a"}},
    {"a.b", "a.b", {}},
    {"f(a.b)", "f(a.b)", {}},
    {"a .b(x)", "b(x)", {"a "}},
  };
  // Only dots before the opening bracket count. Without a bracket nothing is added and rest keeps
  // the whole text, and a blank before a dot stays in the path.
  for (const auto& c : cases) {
    TLuaLibTable table;
    QString rest;
    table.AddFromFunctionDef(c.Def, &rest);
    EXPECT_EQ(rest, c.Rest) << c.Def;
    EXPECT_EQ(table.Paths(), c.Paths) << c.Def;
  }
}

TEST(LuaLibTable, OnePathPerNameWithoutRegardToCaseSorted)
{
  TLuaLibTable table;
  table.AddFromFunctionDef("Zed.f()");
  table.AddFromFunctionDef("A.b(x)");
  table.AddFromFunctionDef("a.c(y)");
  table.AddFromFunctionDef("a.B.d()");
  table.AddFromFunctionDef("A.b.e()");
  // "A.b.e" adds nothing new: "A" and "a.B" were already taken, by "A.b" and "a.B.d".
  EXPECT_EQ(table.Paths(), (QStringList{"A", "a.B", "Zed"}));
  EXPECT_TRUE(table.Contains("zed"));
}
