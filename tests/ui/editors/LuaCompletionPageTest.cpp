// Completion and parameter hints on the real Lua page, typed into offscreen.
#include "core/base/ULegacyCodec.h"
#include "core/libs/UExtLuaLibs.h"
#include "core/map/UMapManager.h"
#include "core/settings/UAppIniOptions.h"
#include "core/settings/UDKConsts.h"
#include "ui/UAppController.h"
#include "ui/UMessages.h"
#include "ui/editors/ULuaFrame.h"
#include "ui/editors/ULuaFrame_Completion.h"
#include "ui/editors/ULuaFrame_CompletionControl.h"
#include "ui/editors/ULuaFrame_Highlights.h"
#include "ui/editors/ULuaFrame_ParamsHint.h"
#include "support/UZipFixture.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {
const QString ScriptPath = QStringLiteral("Maps/SingleMissions/T/script.lua");

// String.sub and AddGold carry descriptions and two parameters each, string.len has one parameter
// and NewTurn has none. The expected rows and hints in the tests below come from these entries,
// listed in this order.
const char* GameLib = R"(<?xml version="1.0" encoding="UTF-8"?>
<xlib name="Game">
  <function name="string.sub" short_description="part"><param name="s" short_description="text"/><param name="i" short_description="from"/></function>
  <function name="string.len"><param name="s"/></function>
  <function name="AddGold" short_description="Gives gold"><param name="player"/><param name="amount"/></function>
  <function name="NewTurn"/>
</xlib>)";

class LuaCompletionPageTest : public testing::Test {
protected:
  void SetUp() override
  {
    // The order matters: the package and the Libs folder with game.xlib exist before Map.Open and
    // LoadScript, so the page loads the Game library along with the script.
    Package = Dir.filePath("t.krp");
    WritePackage(Package, {{ScriptPath, EncodeLegacyOrThrow("x = 1\r\n")}});
    QDir(Dir.path()).mkdir("Libs");
    WriteLib("game.xlib", GameLib);
    Libs.SetFolder(Dir.filePath("Libs") + "/");
    Map.Open(Package);
    Frame.LoadScript(&Map, ScriptPath, &Libs, *Map.OpenStream(ScriptPath));
    // With a zero delay, the list and the hint open as soon as a trigger character is typed.
    Frame.Completion()->SetTriggerDelay(0);
    Frame.resize(900, 600);
    // The page is shown and the editor focused so that key events reach it; the pop-ups'
    // visibility is only meaningful on a shown page.
    Frame.show();
    Editor()->setFocus();
    // Column 5 is the end of "x = 1", so Return leaves an empty last line; typed text lands there,
    // where LastLine reads it.
    Editor()->setCursorPosition(0, 5);
    QTest::keyClick(Editor(), Qt::Key_Return);
    // The short hint form gives one signature line; TearDown sets the option back to true for
    // other tests.
    AppIniOptions().UseLongParamsDesc = false;
  }
  void TearDown() override { AppIniOptions().UseLongParamsDesc = true; }

  // The ASSERT leaves only this helper on failure, not the test that called it.
  void WriteLib(const QString& name, const QByteArray& xml)
  {
    QFile f(Dir.filePath("Libs/" + name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(xml);
  }
  QsciScintilla* Editor() { return Frame.GetTextEditor(); }
  TLuaCompletionPopup* List() { return Frame.Completion()->CompletionPopup(); }
  TLuaParamsHintPopup* Hint() { return Frame.Completion()->ParamsHintPopup(); }
  QString LastLine() { return Editor()->text(Editor()->lines() - 1); }
  // Each character goes as a key click with Key_unknown and the character as its text. The short
  // wait lets the timers started by trigger characters fire.
  void Type(const QString& keys)
  {
    for (QChar c : keys)
      QTest::sendKeyEvent(QTest::Click, Editor(), Qt::Key_unknown, c, {});
    QTest::qWait(5); // the trigger characters' timers
  }
  // Collects each row's InsertText in row order, so comparisons check both the offered items and
  // their order.
  QStringList Inserts()
  {
    QStringList r;
    for (int i = 0; i < List()->Model().rowCount(); ++i)
      r << List()->Model().ItemAt(i)->InsertText;
    return r;
  }

  QTemporaryDir Dir;
  QString Package;
  TExtLuaLibs Libs;
  TMapManager Map;
  TLuaFrame Frame;
};
} // namespace

TEST_F(LuaCompletionPageTest, DotOpensTheTableAndTypingNarrowsIt)
{
  // The dot after a library table opens that table's functions in the library's order: sub, then
  // len.
  Type("y = string.");
  ASSERT_TRUE(List()->isVisible());
  EXPECT_EQ(Inserts(), (QStringList{"sub()", "len()"}));
  // Rows show the kind, the name with its parameters and the short description, padded into
  // columns.
  EXPECT_EQ(List()->Rows()[0], "function   sub(s,i)    part");
  EXPECT_TRUE(Editor()->hasFocus()); // the pop-up never takes the focus

  // "l" narrows the list to len. "x" then leaves "lx", which matches nothing, and the list hides.
  Type("l");
  EXPECT_EQ(Inserts(), QStringList{"len()"});
  Type("x");
  EXPECT_FALSE(List()->isVisible()); // nothing left
}

TEST_F(LuaCompletionPageTest, EnterInsertsAFunctionAndOpensItsHintThatFollowsTheCommas)
{
  Type("Add");
  // Ctrl+Space opens the list for the word before the caret; only AddGold matches "Add".
  QTest::keyClick(Editor(), Qt::Key_Space, Qt::ControlModifier);
  ASSERT_TRUE(List()->isVisible());
  EXPECT_EQ(Inserts(), (QStringList{"AddGold()"})); // the word being typed is not offered
  QTest::keyClick(Editor(), Qt::Key_Return);
  EXPECT_FALSE(List()->isVisible());
  EXPECT_EQ(LastLine(), "AddGold()");
  int line, index;
  Editor()->getCursorPosition(&line, &index);
  // "AddGold(" is 8 characters long, so index 8 puts the caret between the inserted brackets.
  EXPECT_EQ(index, 8); // between the brackets
  ASSERT_TRUE(Hint()->isVisible());
  // The bold part is the current parameter, with the opening bracket for the first one.
  EXPECT_EQ(Hint()->BoldParts(), QStringList{"(player"});

  // The comma moves the hint to the second parameter, whose bold part ends with the closing
  // bracket.
  Type("1,");
  EXPECT_EQ(Hint()->BoldParts(), QStringList{", amount)"});
  // End takes the caret past the closing bracket. The hint closes once the caret leaves the call;
  // the 20 ms wait gives it time.
  QTest::keyClick(Editor(), Qt::Key_End); // out of the call
  QTest::qWait(20);
  EXPECT_FALSE(Hint()->isVisible());
}

TEST_F(LuaCompletionPageTest, FunctionsWithoutParametersLeaveTheCaretAfterTheBrackets)
{
  Type("New");
  QTest::keyClick(Editor(), Qt::Key_Space, Qt::ControlModifier);
  // Tab accepts like Return. With no parameters the caret ends at 9, the length of "NewTurn()",
  // and no hint opens.
  QTest::keyClick(Editor(), Qt::Key_Tab);
  EXPECT_EQ(LastLine(), "NewTurn()");
  int line, index;
  Editor()->getCursorPosition(&line, &index);
  EXPECT_EQ(index, 9);
  EXPECT_FALSE(Hint()->isVisible());

  // Escape closes; an end-of-token character inserts the selection before it
  Type(" s");
  QTest::keyClick(Editor(), Qt::Key_Space, Qt::ControlModifier);
  ASSERT_TRUE(List()->isVisible());
  QTest::keyClick(Editor(), Qt::Key_Escape);
  EXPECT_FALSE(List()->isVisible());
  EXPECT_EQ(LastLine(), "NewTurn() s");
  // The list is reopened for "s" without choosing. Typing "." then inserts the selected row,
  // string, before the dot, and the dot opens string's list.
  QTest::keyClick(Editor(), Qt::Key_Space, Qt::ControlModifier);
  Type(".");
  EXPECT_EQ(LastLine(), "NewTurn() string.");
  EXPECT_TRUE(List()->isVisible());
}

TEST_F(LuaCompletionPageTest, UncheckedLibrariesAndEditedFilesShowAtTheNextActivation)
{
  // The opening bracket after a known function name opens its hint at once.
  Type("AddGold(");
  ASSERT_TRUE(Hint()->isVisible());
  EXPECT_EQ(Hint()->Lines(), QStringList{"(player, amount)"});
  QTest::keyClick(Editor(), Qt::Key_Escape);

  // Unticking the only library row hides it from both pop-ups: Ctrl+Shift+Space asks for the hint
  // explicitly and gets none, and the Ctrl+Space list lacks AddGold.
  Frame.LibsView()->model()->setData(Frame.LibsView()->model()->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
  QTest::keyClick(Editor(), Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_FALSE(Hint()->isVisible());
  QTest::keyClick(Editor(), Qt::Key_Space, Qt::ControlModifier);
  EXPECT_FALSE(Inserts().contains("AddGold()"));

  Frame.LibsView()->model()->setData(Frame.LibsView()->model()->index(0, 0), Qt::Checked, Qt::CheckStateRole);
  // A second library defines AddGold again with one parameter. After Reload, the hint lists both
  // signatures, Game's first.
  WriteLib("more.xlib", R"(<xlib name="More"><function name="AddGold"><param name="who"/></function></xlib>)");
  Libs.Reload(true); // as if the reload interval had passed
  QTest::keyClick(Editor(), Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(Hint()->isVisible());
  EXPECT_EQ(Hint()->Lines(), (QStringList{"(player, amount)", "(who)"}));
}

// The ticked libraries' index is kept between activations: a definition file read again, a
// library unticked and the script's own functions must all show at the next one.
TEST_F(LuaCompletionPageTest, KeptLibrariesIndexFollowsFilesTicksAndTheScript)
{
  // Asks for the hint explicitly and takes its lines, or an empty list if none shows. Escape
  // closes it, so each call starts with no pop-up open.
  auto hintLines = [this] {
    QTest::keyClick(Editor(), Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
    const QStringList lines = Hint()->isVisible() ? Hint()->Lines() : QStringList();
    QTest::keyClick(Editor(), Qt::Key_Escape);
    return lines;
  };
  Type("AddGold(");
  EXPECT_EQ(hintLines(), QStringList{"(player, amount)"});

  // Game's AddGold is rewritten with "sum" in place of "amount", so only a fresh read of the file
  // can give the new hint.
  WriteLib("game.xlib", QByteArray(GameLib).replace("amount", "sum"));
  Libs.Reload(true); // as if the reload interval had passed
  EXPECT_EQ(hintLines(), QStringList{"(player, sum)"});

  Editor()->insertAt(QStringLiteral("function AddGold(who) end\r\n"), 0, 0);
  Editor()->setCursorPosition(2, 8);
  EXPECT_EQ(hintLines(), (QStringList{"(player, sum)", "(who)"}));

  Frame.LibsView()->model()->setData(Frame.LibsView()->model()->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
  EXPECT_EQ(hintLines(), QStringList{"(who)"});
  Editor()->setCursorPosition(0, 0);
  Editor()->SendScintilla(QsciScintilla::SCI_LINEDELETE);
  Editor()->setCursorPosition(1, 8);
  EXPECT_EQ(hintLines(), QStringList{});
}

TEST_F(LuaCompletionPageTest, LongFormDescribesTheParameters)
{
  // The long form lists the signature, a blank line, the description, a blank line, then each
  // parameter's name with its description indented below. After "a, " the current parameter is i:
  // bold at part 0 in the signature and at part 6, its name row.
  AppIniOptions().UseLongParamsDesc = true;
  Type("string.sub(a, ");
  ASSERT_TRUE(Hint()->isVisible());
  EXPECT_EQ(Hint()->Lines(), (QStringList{"(s, i)", "  ", "  part   ", "  ", "  s   ", "    text   ", "  i   ",
                                          "    from   "}));
  EXPECT_EQ(Hint()->BoldParts()[0], ", i)");
  EXPECT_EQ(Hint()->BoldParts()[6], "  i   ");
}

namespace {
// Indicator values over the document: position -> indicator for every marked character start.
QMap<int, int> MarkedStarts(QsciScintilla* ed)
{
  // For each indicator, records the positions where it is set and the one before is not, which are
  // the starts of the marked runs. If both indicators start at one position, the text indicator
  // wins because it is scanned second.
  QMap<int, int> starts;
  const long length = ed->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
  for (int ind : {TLuaHighlights::IndicatorCode, TLuaHighlights::IndicatorText})
    for (long p = 0; p < length; ++p)
      if (ed->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, ind, p) &&
          (p == 0 || !ed->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, ind, p - 1)))
        starts[int(p)] = ind;
  return starts;
}
} // namespace

TEST_F(LuaCompletionPageTest, SelectedWordIsMarkedInCodeAndInText)
{
  Editor()->setText("hero = 1\r\nMove(hero) -- hero\r\nsuperhero = hero");
  const int code = TLuaHighlights::IndicatorCode, text = TLuaHighlights::IndicatorText;
  Editor()->setSelection(1, 5, 1, 9); // the "hero" in Move(hero)
  QTest::qWait(10);
  const int line1 = int(Editor()->positionFromLineIndex(1, 0)), line2 = int(Editor()->positionFromLineIndex(2, 0));
  EXPECT_EQ(MarkedStarts(Editor()), (QMap<int, int>{{0, code}, {line1 + 14, text}, {line2 + 12, code}}));

  // Indices 5 to 9 select the "hero" inside "superhero". Only a whole word is looked up, so
  // nothing is marked.
  Editor()->setSelection(2, 5, 2, 9); // part of "superhero": nothing
  QTest::qWait(10);
  EXPECT_TRUE(MarkedStarts(Editor()).isEmpty());
}

TEST_F(LuaCompletionPageTest, BracketsAtTheCaretInCodeOnly)
{
  Editor()->setText("f(a[1], \"(\")\r\nx = (");
  struct Case {
    int Line, Index;
    QPair<long, long> Brackets;
  } cases[] = {
      {0, 1, {1, 11}},   // before "(": its partner at the end
      {0, 12, {11, 1}},  // after ")"
      {0, 3, {3, 5}},    // "[" preferred over "a" before it
      {0, 9, {-1, -1}},  // the "(" inside the string
      {1, 5, {18, -1}},   // unmatched: alone
      {1, 1, {-1, -1}},
  };
  for (const Case& c : cases) {
    Editor()->setCursorPosition(c.Line, c.Index);
    QTest::qWait(5);
    // Brackets() holds the bracket position and its partner's; -1 stands for no bracket or no
    // partner.
    EXPECT_EQ(Frame.Highlights()->Brackets(), c.Brackets) << c.Line << ":" << c.Index;
  }
}

TEST_F(LuaCompletionPageTest, SelectionOfALocalMarksOnlyThatVariable)
{
  Editor()->setText("x = 1\r\nfunction f()\r\n  local x = 2\r\n  return x -- x\r\nend\r\nprint(x)");
  const int code = TLuaHighlights::IndicatorCode, text = TLuaHighlights::IndicatorText;
  const int line3 = int(Editor()->positionFromLineIndex(3, 0));
  Editor()->setSelection(2, 8, 2, 9); // the local's declaration
  QTest::qWait(10);
  EXPECT_EQ(MarkedStarts(Editor()), (QMap<int, int>{{line3 + 9, code}, {line3 + 14, text}}));
  // Selecting the global in print(x) marks the global at position 0. The comment's x is plain text
  // and is marked for either selection.
  Editor()->setSelection(5, 6, 5, 7); // the global: the local's uses stay unmarked
  QTest::qWait(10);
  EXPECT_EQ(MarkedStarts(Editor()), (QMap<int, int>{{0, code}, {line3 + 14, text}}));
}

TEST_F(LuaCompletionPageTest, TypedCloserStepsOverTheBracketACompletionBrought)
{
  Type("AddG");
  QTest::keyClick(Editor(), Qt::Key_Space, Qt::ControlModifier);
  // Completion inserts "AddGold()" with the caret inside, and the ")" it brought is remembered.
  QTest::keyClick(Editor(), Qt::Key_Return);
  ASSERT_EQ(LastLine(), "AddGold()");
  // The typed ")" steps over the remembered bracket, and the one after it is inserted as usual.
  Type("hero, 2)");
  EXPECT_EQ(LastLine(), "AddGold(hero, 2)"); // stepped over, not doubled
  Type(")");
  EXPECT_EQ(LastLine(), "AddGold(hero, 2))"); // past it, typed as usual
  // A bracket the user typed is not stepped over.
  QTest::keyClick(Editor(), Qt::Key_Return);
  // Here the brackets are typed by hand. Left puts the caret before the ")", and the next ")" is
  // inserted rather than stepped over.
  Type("x = ()");
  QTest::keyClick(Editor(), Qt::Key_Left);
  Type(")");
  EXPECT_EQ(LastLine(), "x = ())");
}

TEST_F(LuaCompletionPageTest, ListFitsItsRowsAndTheHintItsLine)
{
  // Ctrl+Space after "y = " offers every known name. The list must be wider than each row's drawn
  // text, and it must get shorter when "Ad" leaves one row.
  Type("y = ");
  QTest::keyClick(Editor(), Qt::Key_Space, Qt::ControlModifier);
  ASSERT_TRUE(List()->isVisible());
  ASSERT_GT(List()->Model().rowCount(), 1);
  const QSize all = List()->size();
  const QFontMetrics metrics(List()->List()->font());
  for (const QString& row : List()->Rows()) // no description is cut
    EXPECT_GT(all.width(), metrics.horizontalAdvance(row)) << row.toStdString();
  Type("Ad");
  ASSERT_EQ(List()->Model().rowCount(), 1);
  EXPECT_LT(List()->height(), all.height()); // narrowing shrinks it
  QTest::keyClick(Editor(), Qt::Key_Return);
  ASSERT_TRUE(Hint()->isVisible());
  EXPECT_EQ(Hint()->Lines(), QStringList{"(player, amount)"});
  // The hint uses the application's font, and the short form with one signature stays under 300
  // pixels wide.
  EXPECT_EQ(Hint()->font().family(), QApplication::font().family());
  EXPECT_LT(Hint()->width(), 300);
}

TEST_F(LuaCompletionPageTest, ATableWithoutFunctionsInTheTickedLibrariesIsNamedInTheStatusLine)
{
  // A page host that only records the status texts. SetHost(nullptr) at the end clears the pointer
  // before the host on the stack goes away.
  struct TStatusHost : IPageHost {
    int GetPageCount() const override { return 0; }
    TEditorPage GetPage(int) const override { return {}; }
    int GetActivePageIndex() const override { return -1; }
    void OpenPage(const QString&, const QString&) override {}
    void ShowStatus(const QString& text) override { Status << text; }
    QStringList Status;
  } host;
  AppController().SetHost(&host);
  // No ticked library has functions under "table", so no list opens and the status line names the
  // table once. "string." then opens the list and adds no second status.
  Type("y = table.");
  EXPECT_FALSE(List()->isVisible());
  EXPECT_EQ(host.Status, QStringList{DKConsts().SNO_TABLE_FUNCTIONS_FMT("table")});
  Type(" z = string.");
  EXPECT_TRUE(List()->isVisible());
  EXPECT_EQ(host.Status.size(), 1);
  AppController().SetHost(nullptr);
}
