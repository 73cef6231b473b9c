/*
 * Runs TLuaScriptFunctionsScaner over Lua snippets and checks each function definition it finds:
 * its name, its parameter text and whether the definition parsed completely. Found flattens one
 * item into a triple that compares with == and prints readably when a check fails. One scanner can
 * scan many times and must then hold only the latest text's items and its table of dotted-name
 * prefixes. A scan can take a callback that it asks from time to time whether to stop.
 */
#include "core/lua/ULuaScriptFunctionsScaner.h"

#include <gtest/gtest.h>

namespace {

struct Found {
  QString Name;
  QString Params;
  bool Complete;
  bool operator==(const Found&) const = default;
};

// gtest calls this to print a Found in failure messages, for example `Foo(a,b) complete`.
void PrintTo(const Found& f, std::ostream* os)
{
  *os << f.Name.toStdString() << '(' << f.Params.toStdString() << ") " << (f.Complete ? "complete" : "incomplete");
}

// Scans text into the given scanner and copies its items in order, so a caller can still look at
// the scanner's other state afterwards.
std::vector<Found> Scan(TLuaScriptFunctionsScaner& scaner, const QString& text)
{
  scaner.Scan(text);
  std::vector<Found> found;
  for (int i = 0; i < scaner.Count(); ++i)
    found.push_back({scaner.Items(i)->Name, scaner.Items(i)->ParamsText(), scaner.Items(i)->Complete});
  return found;
}

// Uses a fresh scanner for each text, so earlier scans cannot leak into the result.
std::vector<Found> Scan(const QString& text)
{
  TLuaScriptFunctionsScaner scaner;
  return Scan(scaner, text);
}

} // namespace

TEST(LuaScriptFunctionsScaner, TypicalDefinitions)
{
  const struct {
    const char* Source;
    Found Expected;
  } cases[] = {
    {"function Foo(a, b) end", {"Foo", "a,b", true}},
    {"local function Foo() end", {"Foo", "", true}},
    {"function a.b.c(x) end", {"a.b.c", "x", true}},
    {"Foo = function(x) end", {"Foo", "x", true}},
    {"t.Foo = function(x) end", {"t.Foo", "x", true}},
    {"function t:Foo(x) end", {"t:Foo", "self,x", true}},
    {"function a.t:Foo() end", {"a.t:Foo", "self", true}},
    {"function t:(x) end", {"t:???", "x", false}},
    {"function Foo(...) end", {"Foo", "...", true}},
    {"function Foo(a, ...) end", {"Foo", "a,...", true}},
    {"function Foo(..., a) end", {"Foo", "???", false}},
    {"function Foo(.) end", {"Foo", "???", false}},
    {"call(function(x) end)", {"???", "x", false}},
    {"t[1] = function() end", {"???", "", false}},
    {"function a.(x) end", {"a.???", "x", false}},
    {"x.y = function() end", {"x.y", "", true}},
    {"function Foo(a,\r\n  b) end", {"Foo", "a,b", true}},
    {"function --[[c]] Foo() end", {"???", "???", false}},
    {"function Foo(a b) end", {"Foo", "???", false}},
    {"function Foo(a,) end", {"Foo", "???", false}},
    {"function Foo(,a) end", {"Foo", "???", false}},
    {"function Foo(1) end", {"Foo", "???", false}},
    {"function Foo end", {"Foo", "???", false}},
    {"function Foo(a", {"Foo", "???", false}},
    {"a . b = function ( x , y ) end", {"a.b", "x,y", true}},
  };
  // fromUtf8 keeps the CR LF case as it is, so parameters that break across lines still join as
  // "a,b".
  for (const auto& c : cases)
    EXPECT_EQ(Scan(QString::fromUtf8(c.Source)), std::vector<Found>{c.Expected}) << c.Source;
}

TEST(LuaScriptFunctionsScaner, FunctionOnlyInCode)
{
  EXPECT_TRUE(Scan("").empty());
  // The keyword inside a string literal or after "--" is not code.
  EXPECT_TRUE(Scan("s = \"function f() end\" -- function g() end").empty());
  // A long comment and a long string both hide the keyword, across lines too.
  EXPECT_TRUE(Scan("--[[ a\nfunction f() end\n]] x = [[function g() end]]").empty());
  // The keyword matches case-sensitively and as a whole word, so function2 is just an identifier.
  EXPECT_TRUE(Scan("Function f() end FUNCTION g() end function2 h() end").empty());
}

TEST(LuaScriptFunctionsScaner, NestedDefinitionsInTextOrderWithPositions)
{
  TLuaScriptFunctionsScaner scaner;
  // The leading CR LF moves "function" to offset 2, which shows that Position counts characters of
  // the text, line ends included.
  const QString text = QStringLiteral("\r\nfunction outer()\n  local inner = function(a) end\nend");
  EXPECT_EQ(Scan(scaner, text), (std::vector<Found>{{"outer", "", true}, {"inner", "a", true}}));
  EXPECT_EQ(scaner.Items(0)->Position, 2);
  EXPECT_EQ(scaner.Items(1)->Position, text.indexOf(QStringLiteral("function(a)")));
  // An anonymous function assigned to a local has no table path.
  EXPECT_EQ(scaner.Items(1)->TablePath, QString());
}

TEST(LuaScriptFunctionsScaner, FunctionAsLastToken)
{
  TLuaScriptFunctionsScaner scaner;
  // "function" starts at index 6 of "x = 1 function"; with nothing after it, the item gets an
  // empty name and empty parameters and is marked incomplete.
  EXPECT_EQ(Scan(scaner, "x = 1 function"), (std::vector<Found>{{"", "", false}}));
  EXPECT_EQ(scaner.Items(0)->Position, 6);
  EXPECT_EQ(Scan(scaner, "function "), (std::vector<Found>{{"", "", false}}));
}

TEST(LuaScriptFunctionsScaner, RescanForgetsPreviousResult)
{
  TLuaScriptFunctionsScaner scaner;
  Scan(scaner, "function a.b.f() end function g() end");
  EXPECT_EQ(Scan(scaner, "function h() end"), (std::vector<Found>{{"h", "", true}}));
  // The first scan's tables a and a.b must be gone after the second scan.
  EXPECT_EQ(scaner.FunctionTable().Count(), 0);
}

TEST(LuaScriptFunctionsScaner, FunctionTableHoldsTablesOfDottedNames)
{
  TLuaScriptFunctionsScaner scaner;
  // Only proper prefixes of dotted names count: f and t:m add nothing, u.v:w adds u but not u.v,
  // and A falls together with a, so paths are deduplicated ignoring case and listed in
  // case-insensitive order. The incomplete q.(z) still adds q.
  Scan(scaner, "function a.b.c(x) end\nfunction A.d() end\nT.e = function() end\nfunction f(y) end\nfunction t:m() end\n"
               "function q.(z) end\nfunction u.v:w() end");
  // a method records the tables of the name before its `:`
  EXPECT_EQ(scaner.FunctionTable().Paths(), (QStringList{"a", "a.b", "q", "T", "u"}));
}

TEST(LuaScriptFunctionsScaner, HostileTexts)
{
  // NUL ends the text, an unbalanced long string swallows the rest, a huge line stays one pass
  EXPECT_EQ(Scan(QString::fromUtf8("function f() end\0function g() end", 33)), (std::vector<Found>{{"f", "", true}}));
  EXPECT_EQ(Scan("function f() end [[ function g() end"), (std::vector<Found>{{"f", "", true}}));
  // 100000 copies of "a." plus "z" give a name of 200001 characters and a path of 100000 nested
  // tables.
  QString dotted = QStringLiteral("function ") + QStringLiteral("a.").repeated(100000) + QStringLiteral("z() end");
  TLuaScriptFunctionsScaner scaner;
  // A scanner that has never scanned holds no items.
  ASSERT_EQ(scaner.Count(), 0);
  scaner.Scan(dotted);
  ASSERT_EQ(scaner.Count(), 1);
  EXPECT_TRUE(scaner.Items(0)->Complete);
  EXPECT_EQ(scaner.Items(0)->Name.size(), 200001);
  EXPECT_GT(scaner.FunctionTable().Count(), 0);
}

// A scan overtaken by new text stops the first time it asks.
TEST(LuaScriptFunctionsScaner, ACancelledScanStopsAtItsFirstQuestion)
{
  // 5000 one-line definitions make the scan long enough to ask its callback several times.
  QString text;
  for (int i = 0; i < 5000; ++i)
    text += QStringLiteral("function F%1(a) return a + 1 end\n").arg(i);
  TLuaScriptFunctionsScaner scan;
  int asked = 0;
  // ++asked < 0 is never true, so the scan is never told to stop: it finds all 5000 and shows that
  // it asked more than three times.
  scan.Scan(text, [&] { return ++asked < 0; });
  EXPECT_EQ(scan.Count(), 5000);
  EXPECT_GT(asked, 3);
  asked = 0;
  // The first answer is true, so the scan must stop right there and keep fewer than the 5000
  // items.
  scan.Scan(text, [&] { return ++asked > 0; });
  EXPECT_EQ(asked, 1);
  EXPECT_LT(scan.Count(), 5000);
}
