/*
 * Tests the Lua editor's completion and parameter hints against a small XML library loaded from a
 * string, plus the functions that a script parser finds in the test text. TFixture turns text with
 * a "|" marking the caret into an RLuaEditSnapshot that points at its own library set and parsed
 * script. The tests then drive TLuaFrameEditorCompletion for word parsing and list building, and
 * TLuaFunctionLookup for the enclosing call, parameter counts and categories, and merged indexes.
 * FilterCompletionItems and TLuaFrameEditorCompletionParams are also covered. The expected lists
 * encode the library's declaration order and how parameter categories reorder it.
 */
#include "core/libs/UExtLuaLibs.h"
#include "core/libs/ULuaSrcLibFileParser.h"
#include "core/libs/UXLibFileParser.h"
#include "core/lua/ULuaFrameEditorCompletionParams.h"
#include "core/lua/ULuaLibsIndex.h"

#include <gtest/gtest.h>

// Lets gtest show a QString as quoted text in failure messages instead of raw bytes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Dotted names make the tables "string" and "string.ext". "stringCount" shares their prefix, the
// two "Twice" entries make that name ambiguous, and gPlayer lists two categories separated by a
// comma. The Cyrillic name checks non-ASCII identifiers.
const char* LibXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<xlib name="Game">
  <function name="string.sub" category="string" short_description="part of a string"><param name="s" category="string"/><param name="i" category="number"/></function>
  <function name="string.len" category="number"><param name="s" category="string"/></function>
  <function name="string.ext.trim" category="string"><param name="s"/></function>
  <variable name="stringCount" category="number"/>
  <function name="AddGold" short_description="Gives gold"><param name="player" category="player" short_description="who"/><param name="amount" category="number" short_description="how much"/></function>
  <function name="GetPlayer" category="player"/>
  <variable name="gPlayer" category="player,number"/>
  <function name="Twice"><param name="a"/></function>
  <function name="Twice"><param name="a"/><param name="b"/></function>
  <function name="Жить"><param name="кто"/></function>
</xlib>)";

// A snapshot whose caret stands at the "|" of text.
struct TFixture {
  TXLibFileParser Lib;
  // Holds a pointer to Lib, so Lib must stay alive as long as Libs is used.
  TLuaLibs Libs;
  TLuaSrcLibFileParser Script;
  // Points at Libs and Script of this same object once the constructor has run.
  RLuaEditSnapshot Snap;

  // The marked text must contain a "|". Line counts the LF characters before it, and Column is the
  // distance from the last LF. For "Green = 1\nx = Gre|" the caret is at 17, the LF is at 9, so
  // Line is 1 and Column is 17 - 10 = 7.
  explicit TFixture(const QString& marked)
  {
    Lib.Load(LibXml, "game");
    Libs.Add(&Lib);
    const qsizetype caret = marked.indexOf(u'|');
    Snap.Text = QString(marked).remove(caret, 1);
    Snap.Line = int(marked.left(caret).count(u'\n'));
    Snap.Column = int(caret - (marked.lastIndexOf(u'\n', caret) + 1));
    // The script is parsed from the text without the marker, so its functions are the ones the
    // editor would see.
    Script.LoadText(Snap.Text, "map.lua");
    Snap.Libs = &Libs;
    Snap.ScriptLib = &Script;
  }
  // A new completion object is built from the current Snap on each call, so a LibsIndex set on
  // Snap later takes effect.
  RCompletionList List() { return TLuaFrameEditorCompletion(Snap).BuildList(); }
  QStringList Inserts()
  {
    QStringList r;
    for (const RCompletionItem& i : List().Items)
      r << i.InsertText;
    return r;
  }
};

} // namespace

// The editor control and the language protocol end lines at LF, CR LF and CR alike.
TEST(LuaCompletion, FindsTheCaretAtEveryKindOfLineBreak)
{
  const QString text = QStringLiteral("a\rbb\r\ncd\nef");
  const struct {
    int Line, Column;
    qsizetype Offset;
    QString CaretLine;
  } cases[] = {{0, 1, 1, "a"}, {1, 9, 4, "bb"}, {2, 1, 7, "cd"}, {3, 0, 9, "ef"}, {4, 0, text.size(), "ef"}};
  for (const auto& c : cases) {
    RLuaEditSnapshot snap;
    snap.Text = text;
    snap.Line = c.Line;
    snap.Column = c.Column;
    EXPECT_EQ(snap.CaretOffset(), c.Offset) << c.Line;
    EXPECT_EQ(snap.CaretLine().toString(), c.CaretLine) << c.Line;
  }
}

// The word is the run of name characters and dots that ends at the caret, and the qualifier is
// what comes before its last dot. A ".." concatenation ends the word, so "a..b" gives only "b".
// Digits and non-ASCII letters count as name characters.
TEST(LuaCompletion, ParsesTheWordBeforeTheCaret)
{
  struct Case {
    QString Text, Word, Qualifier;
  } cases[] = {
      {"x = string.su|", "string.su", "string"},
      {"x = a..b|", "b", ""},
      {"x = a..|", "", ""},
      {"x = a..b.c|", "b.c", "b"},
      {"f(a.b.c|)", "a.b.c", "a.b"},
      {"\tfoo|", "foo", ""},
      {"t[Жи|", "Жи", ""},
      {"string.|", "string.", "string"},
      {"x = 1|", "1", ""},
  };
  for (const Case& c : cases) {
    TFixture f(c.Text);
    TLuaFrameEditorCompletion comp(f.Snap);
    comp.ParseCurrentWord();
    EXPECT_EQ(comp.Word(), c.Word) << c.Text.toStdString();
    EXPECT_EQ(comp.Qualifier(), c.Qualifier) << c.Text.toStdString();
  }
}

// The call is found by walking back from the caret to an unclosed bracket and counting the commas
// at that depth. Names come back in upper case, so matching ignores case. A bracket with no name,
// or a call already closed, gives Found false.
TEST(LuaCompletion, FindsTheEnclosingCall)
{
  struct Case {
    QString Text;
    bool Found;
    QString Name;
    int Index;
  } cases[] = {
      {"AddGold(Twice(1, 2), |", true, "ADDGOLD", 1},
      {"AddGold(|", true, "ADDGOLD", 0},
      {"x = 1\nAddGold(1,\n  2,\n  |", true, "ADDGOLD", 2}, // a call over lines
      {"addgold  (x, string.sub(s, 1|", true, "STRING.SUB", 1},
      {"AddGold(\"a, b\", -- (c, d\n |", true, "ADDGOLD", 1}, // commas in strings and comments
      {"AddGold(unknown(1, 2|", true, "ADDGOLD", 1},        // an unknown name: the walk goes on
      {"AddGold(1, 2)|", false, "", 0},
      {"x = (1, |", false, "", 0},
      {"Жить(|", true, "ЖИТЬ", 0},
  };
  for (const Case& c : cases) {
    TFixture f(c.Text);
    const RLuaEnclosingCall call =
        TLuaFunctionLookup(f.Snap.Libs, f.Snap.ScriptLib).FindEnclosingCall(f.Snap.Text, f.Snap.CaretOffset());
    EXPECT_EQ(call.Found, c.Found) << c.Text.toStdString();
    EXPECT_EQ(call.Name, c.Name) << c.Text.toStdString();
    EXPECT_EQ(call.ParamIndex, c.Index) << c.Text.toStdString();
  }
}

// Name matching ignores case. -1 stands for both an unknown name and a name with several
// definitions. The category list of a parameter index past the end is empty.
TEST(LuaCompletion, LooksFunctionsUpByFullName)
{
  TFixture f("function own.Act(who, what) end\n|");
  const TLuaFunctionLookup l(f.Snap.Libs, f.Snap.ScriptLib);
  EXPECT_EQ(l.GetParamCount("STRING.SUB"), 2);
  EXPECT_EQ(l.GetParamCount("GetPlayer"), 0);
  EXPECT_EQ(l.GetParamCount("Twice"), -1); // ambiguous
  EXPECT_EQ(l.GetParamCount("nothing"), -1);
  EXPECT_EQ(l.GetParamCount("own.act"), 2); // the script's own
  EXPECT_EQ(l.GetParamCategories("AddGold", 0), QStringList{"player"});
  EXPECT_EQ(l.GetParamCategories("Twice", 1), QStringList{}); // the first with a second parameter has none
  EXPECT_EQ(l.GetParamCategories("AddGold", 5), QStringList{});
}

// The libraries' index kept between activations, with the script's functions added, answers
// as one built over both at once.
TEST(LuaCompletion, LibrariesIndexWithTheScriptAddedAnswersAsAFreshOne)
{
  // The script defines GetPlayer again, with one parameter against the library's none, as well as
  // a second Twice and a dotted own.Act.
  TFixture f("function GetPlayer(n) end\nfunction Twice() end\nfunction own.Act(who) end\n|");
  const TLuaFunctionLookup libraries(f.Snap.Libs, nullptr);
  const TLuaFunctionLookup merged(libraries, f.Snap.ScriptLib);
  const TLuaFunctionLookup fresh(f.Snap.Libs, f.Snap.ScriptLib);
  for (const QString name : {"GetPlayer", "Twice", "own.Act", "AddGold", "string.sub"}) {
    EXPECT_EQ(merged.FindFunctions(name), fresh.FindFunctions(name)) << name.toStdString();
    for (const TXFuncItem* function : fresh.FindFunctions(name))
      EXPECT_EQ(merged.ParamCountOf(function), fresh.ParamCountOf(function)) << name.toStdString();
  }
  EXPECT_EQ(merged.GetParamCount("GetPlayer"), -1); // the script's own makes the name ambiguous
  EXPECT_EQ(libraries.GetParamCount("GetPlayer"), 0); // the kept index is left as it was
  EXPECT_EQ(merged.GetParamCount("own.act"), 1);
  // A count is asked for through a library function item, but it follows its name, which the
  // script's GetPlayer has made ambiguous.
  EXPECT_EQ(merged.ParamCountOf(libraries.FindFunctions("GetPlayer").first()), -1);
  EXPECT_EQ(libraries.ParamCountOf(libraries.FindFunctions("GetPlayer").first()), 0);
}

// A list built with the libraries' parts worked out beforehand is the one built without them.
TEST(LuaCompletion, ListWithTheLibrariesIndexIsTheSame)
{
  // Each text is listed twice, first without and then with a prebuilt TLuaLibsIndex. Display text,
  // insert text and caret offset must match item by item.
  for (const char* marked : {"AddGold(|", "x = string.|", "x = str|", "function string.own() end\nx = stringCount string.|",
                             "local gPlayer = twice(|"}) {
    TFixture f(marked);
    auto texts = [&f] {
      QStringList r;
      for (const RCompletionItem& i : f.List().Items)
        r << i.DisplayText + u'|' + i.InsertText + u'|' + QString::number(i.CaretOffset);
      return r;
    };
    const QStringList without = texts();
    // Declared inside the loop body, so it outlives the second call to texts() that uses it
    // through Snap.
    const TLuaLibsIndex index(*f.Snap.Libs);
    f.Snap.LibsIndex = &index;
    EXPECT_EQ(texts(), without) << marked;
  }
}

TEST(LuaCompletion, OrdersByTheParameterCategoriesFirst)
{
  // In AddGold's first parameter ("player"), the player items lead, the rest follow in order.
  TFixture f("AddGold(|");
  // AddGold's first parameter has the category "player". GetPlayer returns a player and gPlayer
  // lists "player" among its categories, so both move ahead of the rest.
  const QStringList inserts = f.Inserts();
  ASSERT_GE(inserts.size(), 5);
  EXPECT_EQ(inserts.mid(0, 2), (QStringList{"GetPlayer()", "gPlayer"}));
  EXPECT_EQ(inserts.mid(2, 3), (QStringList{"stringCount", "AddGold()", "Twice()"}));
  // with no call the library order holds
  EXPECT_EQ(TFixture("|").Inserts().mid(0, 3), (QStringList{"stringCount", "AddGold()", "GetPlayer()"}));
}

// The list for a qualifier holds that table's functions and its sub-tables. Typed letters after
// the dot do not shorten it, because narrowing happens later in the pop-up. A word of the script
// is offered only if it stands somewhere other than under the caret: with "Gre|ed" the only such
// word is the one being typed, so the list is empty.
TEST(LuaCompletion, OffersTableItemsTableNamesAndTheScriptsWords)
{
  struct Case {
    QString Text;
    QStringList Inserts;
  } cases[] = {
      {"x = string.|", {"sub()", "len()", "ext"}},
      {"x = string.su|", {"sub()", "len()", "ext"}}, // the pop-up narrows by "su"
      {"x = string.ext.|", {"trim()"}},
      {"x = str|", {"stringCount", "string"}}, // the word being typed is not one of the script's
      {"x = Gre|ed", {}},
      {"Green = 1\nx = Gre|", {"Green"}}, // a word standing elsewhere is
      // the script's dotted function and its tables; its words as "local def"
      {"function my.tools.Go(a) end\nlocal myValue = 1\nx = my|", {"my.tools.Go()", "myValue", "my"}},
      {"function my.tools.Go(a) end\nx = my.|", {"tools.Go()", "tools"}},
      {"function my.tools.Go(a) end\nx = my.tools.|", {"Go()"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TFixture(c.Text).Inserts(), c.Inserts) << c.Text.toStdString();
}

TEST(LuaCompletion, InsertsFunctionsWithTheCaretBetweenBracketsWhenTheyTakeParameters)
{
  // "Bad(a, end" never closes its parameter list, so the parser keeps no Bad function.
  TFixture f("function Own(a) end\nfunction Bad(a, end\nx = |");
  QMap<QString, int> caret;
  QMap<QString, bool> hint;
  for (const RCompletionItem& i : f.List().Items) {
    caret[i.InsertText] = i.CaretOffset;
    hint[i.InsertText] = i.OpensParamsHint;
  }
  // A CaretOffset of -1 leaves the caret one character before the end of "AddGold()", between the
  // brackets. An offset of 0 leaves it after the text.
  EXPECT_EQ(caret["AddGold()"], -1);
  EXPECT_TRUE(hint["AddGold()"]);
  EXPECT_EQ(caret["GetPlayer()"], 0);
  EXPECT_FALSE(hint["GetPlayer()"]);
  EXPECT_EQ(caret["Twice()"], -1); // ambiguous: counts as having parameters
  EXPECT_EQ(caret["Own()"], -1);
  EXPECT_FALSE(caret.contains("Bad()")); // an unfinished definition is not offered
  EXPECT_EQ(caret["gPlayer"], 0);
}

// Only InsertText is set, so the filter works on it alone. It returns the indices of the items
// that are kept.
TEST(LuaCompletion, FiltersCaseSensitivelyByTheTypedText)
{
  QList<RCompletionItem> items(3);
  items[0].InsertText = "sub()";
  items[1].InsertText = "Sub()";
  items[2].InsertText = "len()";
  // An upper-case "S" does not match a typed "s".
  EXPECT_EQ(FilterCompletionItems(items, "s"), QList<int>{0});
  EXPECT_EQ(FilterCompletionItems(items, ""), (QList<int>{0, 1, 2}));
}

TEST(LuaCompletion, ParamsHintBoldsTheCurrentParameter)
{
  {
    TFixture f("AddGold(1, |");
    // One function has the name, so the long form is built: a quoted list of signature parts, a
    // blank line, the description, a blank line, then for each parameter its italic name line and
    // its description, each padded with three spaces.
    const RParamsHint h = TLuaFrameEditorCompletionParams(f.Snap, true).Build();
    ASSERT_TRUE(h.Found);
    EXPECT_EQ(h.ParamIndex, 1);
    EXPECT_TRUE(h.LongForm);
    EXPECT_EQ(h.Lines, (QStringList{R"x("(player", ", amount)")x", "", "Gives gold   ", "",
                                     R"(\style{+I}player\style{-I}   )", "  who   ",
                                     R"(\style{+I}amount\style{-I}   )", "  how much   "}));
    // The current parameter, index 1 here, is wrapped in bold toggles: its part of the signature
    // and its name line, which gains a two-space indent. Other parameter lines gain only the
    // indent.
    const QStringList shown = TLuaFrameEditorCompletionParams::DisplayLines(h);
    EXPECT_EQ(shown[0], R"((player\style{~B}, amount)\style{~B})");
    EXPECT_EQ(shown[6], R"(\style{~B}  \style{+I}amount\style{-I}   \style{~B})");
    EXPECT_EQ(shown[4], R"(  \style{+I}player\style{-I}   )");
  }
  {
    // one line per function of the name, the short form; a function without parameters says so
    TFixture f("Twice(|");
    const RParamsHint h = TLuaFrameEditorCompletionParams(f.Snap, true).Build();
    EXPECT_FALSE(h.LongForm);
    // Twice has two definitions, so each gets one short line. Index 0 bolds "(a)" in the first
    // line but only "(a" in the second.
    EXPECT_EQ(TLuaFrameEditorCompletionParams::DisplayLines(h),
              (QStringList{R"(\style{~B}(a)\style{~B})", R"(\style{~B}(a\style{~B}, b))"}));
    TFixture g("GetPlayer(|");
    // A function with no parameters gives a single quoted line of fixed text.
    EXPECT_EQ(TLuaFrameEditorCompletionParams(g.Snap, false).Build().Lines, QStringList{"\"(* Без параметров *)\""});
  }
  {
    // while the call stays the same, the lines stay and the index follows the caret
    TFixture f("AddGold(1|");
    TLuaFrameEditorCompletionParams builder(f.Snap, false);
    RParamsHint first = builder.Build();
    first.Lines = QStringList{"kept"};
    // For the same call, a previous hint passed in keeps its lines exactly, so the text edited
    // into it survives.
    EXPECT_EQ(builder.Build(&first).Lines, QStringList{"kept"});
    EXPECT_FALSE(TLuaFrameEditorCompletionParams(TFixture("x|").Snap, false).Build().Found);
  }
}
