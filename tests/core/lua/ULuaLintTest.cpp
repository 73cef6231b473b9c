/*
 * Runs small Lua scripts through LintLuaScript against three XML library descriptions and checks
 * each warning, written as "line kind: message", against an expected list. Only the Game library
 * is ticked; all three are passed as the full set. The expectations show that an unticked library
 * adds only its entries marked runtime: Turn counts as defined, Hidden does not. A second test
 * checks that each warning kind can be masked out on its own and that kind names map back to their
 * kinds.
 */
#include "core/libs/UExtLuaLibs.h"
#include "core/libs/UXLibFileParser.h"
#include "core/lua/ULuaLint.h"

#include <gtest/gtest.h>

namespace {

// AddGold has an optional second parameter, Log takes any number after text through "...", and
// Hero.Move is a dotted name that the lint matches whole.
const QByteArray GameLib = R"(<?xml version="1.0"?>
<xlib name="Game">
  <function name="AddGold"><param name="player"/><param name="amount" optional="yes"/></function>
  <function name="Log"><param name="text"/><param name="..."/></function>
  <function name="Hero.Move"><param name="x"/><param name="y"/></function>
  <variable name="MapName"/>
</xlib>)";
// A library marked runtime at its root, so print and wait count as defined although the library is
// not ticked.
const QByteArray RunTimeLib = R"(<?xml version="1.0"?>
<xlib name="Engine" runtime="yes"><function name="print"><param name="..."/></function>
<function name="wait"><param name="seconds"/></function></xlib>)";
// Hidden carries no runtime mark and so stays undefined in scripts, while Turn carries one and
// counts as defined.
const QByteArray UntickedLib = R"(<?xml version="1.0"?>
<xlib name="Other"><function name="Hidden"/><variable name="Turn" runtime="true"/></xlib>)";

// Owns the parsers and both library sets together, so the sets' pointers to the parsers stay valid
// as long as the RLibs lives.
struct RLibs {
  TXLibFileParser Game, RunTime, Other;
  TLuaLibs Ticked, All;
  RLibs()
  {
    Game.Load(GameLib, "Game");
    RunTime.Load(RunTimeLib, "Engine");
    Other.Load(UntickedLib, "Other");
    // Only Game goes into the ticked set; All gets every parser, Game included.
    Ticked.Add(&Game);
    for (TAbstractLibParser* p : {static_cast<TAbstractLibParser*>(&Game), static_cast<TAbstractLibParser*>(&RunTime),
                                  static_cast<TAbstractLibParser*>(&Other)})
      All.Add(p);
  }
};

// "LINE kind: message" of each warning
QStringList Described(const QString& text, TLuaLintKinds kinds = AllLuaLintKinds)
{
  // Static, so the XML is parsed once and every call shares the same parsers; the names below keep
  // the address of All.
  static RLibs libs;
  const TLuaLintNames names(libs.Ticked, &libs.All);
  QStringList out;
  for (const RLuaLintWarning& w : LintLuaScript(TLuaAnalysis(text), names, kinds))
    out << QStringLiteral("%1 %2: %3").arg(text.left(w.Start).count(u'\n') + 1).arg(LuaLintKindName(w.Kind), w.Message);
  return out;
}

} // namespace

TEST(LuaLint, WarnsAboutNamesAsTheLibrariesDefineThem)
{
  struct RCase {
    const char* Script;
    QStringList Warnings;
  };
  // A call as the last argument can give any number of values, so AddGold(1, f()) and AddGold(1,
  // 2, f()) pass, while Hero.Move(1, 2, 3) with plain values is flagged. The suggestion for
  // addgold shows that near names are matched ignoring case.
  const RCase cases[] = {
    {"AddGold(1)\nLog('a', 1, 2)\nprint(MapName, Turn)\nHero.Move(1, 2)", {}},
    {"AddGlod(1)", {"1 undefined: undefined global 'AddGlod'; did you mean 'AddGold'?"}},
    {"addgold(1)", {"1 undefined: undefined global 'addgold'; did you mean 'AddGold'?"}},
    {"x = y\nHidden()", {"1 undefined: undefined global 'y'", "2 undefined: undefined global 'Hidden'"}},
    {"function f() return Later end\nLater = 1\nf()", {}}, // defined anywhere in the script
    {"AddGold(1, 2, 3)\nAddGold()", {"1 args: 'AddGold' takes at most 2 arguments, 3 given",
                                     "2 args: 'AddGold' takes at least 1 argument, 0 given"}},
    {"function f() end\nAddGold(1, f())\nAddGold(1, 2, f())\nHero.Move(1, 2, 3)",
     {"4 args: 'Hero.Move' takes at most 2 arguments, 3 given"}},
    {"Hero.Move()\nwait()", {"1 args: 'Hero.Move' takes at least 2 arguments, 0 given"}}, // Engine marks no optional parameter
    {"local x = 1\nfor i = 1, 2 do end\nfunction f(unused) end", {"1 unused: unused local 'x'", "2 unused: unused loop variable 'i'"}},
    {"local a = 1\nif a then\n  local a = 2\n  print(a)\nend\nfor a = 1, 2 do print(a) end",
     {"3 shadow: local 'a' shadows the local on line 1", "6 shadow: local 'a' shadows the local on line 1"}},
    {"local a = 1\nlocal a = 2\nprint(a)", {"1 unused: unused local 'a'"}}, // redefined, not shadowed
    {"AddGold = 5\nfunction Log() end\nLog()", {"1 libassign: assignment to the library function 'AddGold'",
                                               "2 libassign: assignment to the library function 'Log'"}},
    {"local x = 1\nx = = 2", {}}, // the local's uses may follow the error
  };
  // The script is streamed after a failure so a failing case can be told apart from the others.
  for (const RCase& c : cases)
    EXPECT_EQ(Described(c.Script), c.Warnings) << c.Script;
}

TEST(LuaLint, EachKindCanBeSwitchedOff)
{
  // One warning of each kind: y is never used, AddGlod is undefined, AddGold gets three arguments,
  // Log is assigned, and the inner x shadows the outer one.
  const QString script = "local x, y = 1\nAddGlod(1)\nAddGold(1, 2, 3)\nLog = 1\nif x then local x = 2 print(x) end";
  EXPECT_EQ(Described(script).size(), 5);
  for (int k = 0; k < lkKindCount; ++k) {
    // Clearing bit k masks out exactly one kind, so one of the five warnings must drop and none of
    // the four left may carry that kind's name.
    const QStringList found = Described(script, AllLuaLintKinds & ~(1u << k));
    EXPECT_EQ(found.size(), 4) << k;
    for (const QString& w : found)
      EXPECT_FALSE(w.contains(" " + LuaLintKindName(TLuaLintKind(k)) + ":")) << w.toStdString();
    // Each kind's name has to map back to the same kind.
    EXPECT_EQ(LuaLintKindFromName(LuaLintKindName(TLuaLintKind(k))), TLuaLintKind(k));
  }
  // An unknown name gives a value that tests false.
  EXPECT_FALSE(LuaLintKindFromName("nothing"));
}
