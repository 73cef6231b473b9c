// Navigation, references, renaming and lint on the real Lua page, driven by keys and clicks.
#include "core/base/ULegacyCodec.h"
#include "core/libs/UExtLuaLibs.h"
#include "core/map/UMapManager.h"
#include "core/settings/UAppIniOptions.h"
#include "core/settings/ULanguageManager.h"
#include "ui/UMessages.h"
#include "ui/editors/ULuaFrame.h"
#include "ui/editors/ULuaFrame_NavigationControl.h"
#include "ui/editors/ULuaFrame_ParamsHint.h"
#include "ui/editors/ULuaFrame_Rename.h"
#include "support/UZipFixture.h"

#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Drives a real TLuaFrame with keys and mouse clicks to check go-to-definition, the references
// panel, renaming and lint messages. Each test gets a fresh fixture with a package holding one
// CRLF script and a library folder whose xlib describes AddGold. The frame is loaded from the
// package, then shown and made active. A message handler records what the user is told into Told
// until TearDown restores the previous handler. The helpers place the caret by searching for text
// and read the selection back as a 0-based line and its text.
const QString ScriptPath = QStringLiteral("Maps/SingleMissions/T/script.lua");
// The tests rely on this layout of 0-based editor lines: 0 assigns Gold, 1 declares Pay with
// player, 2 declares left, 3 calls AddGold, 4 writes Gold back, 5 is the closing end.
const QString Script = QStringLiteral("Gold = 100\r\n"
                                      "function Pay(player)\r\n"
                                      "  local left = Gold - 1\r\n"
                                      "  AddGold(player, left)\r\n"
                                      "  Gold = left\r\n"
                                      "end");

class LuaNavigationPageTest : public testing::Test {
protected:
  void SetUp() override
  {
    Package = Dir.filePath("t.krp");
    WritePackage(Package, {{ScriptPath, EncodeLegacyOrThrow(Script)}});
    QDir(Dir.path()).mkdir("Libs");
    QFile lib(Dir.filePath("Libs/game.xlib"));
    ASSERT_TRUE(lib.open(QIODevice::WriteOnly));
    // AddGold gets two parameters, which gives the signature "AddGold(player,amount)" checked
    // below and lets lint accept the script's AddGold call.
    lib.write(R"(<xlib name="Game"><function name="AddGold" short_description="Gives gold">Adds gold to the treasury.<param name="player"/><param name="amount"/></function></xlib>)");
    lib.close();
    Libs.SetFolder(Dir.filePath("Libs") + "/");
    Map.Open(Package);
    Frame.LoadScript(&Map, ScriptPath, &Libs, *Map.OpenStream(ScriptPath));
    Frame.resize(900, 600);
    Frame.show();
    Frame.activateWindow();
    // Key clicks only reach the focused widget of an active window, so setup stops here if the
    // frame never becomes active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame));
    Editor()->setFocus();
    // Messages land in Told instead of reaching the previous handler; the keyword rename case
    // counts them.
    Previous = SetMessageHandler([this](TMessageKind, const QString& text) {
      Told << text;
      return true;
    });
  }
  void TearDown() override { SetMessageHandler(Previous); }

  QsciScintilla* Editor() { return Frame.GetTextEditor(); }
  TLuaNavigationControl* Navigation() { return Frame.Navigation(); }
  // The caret into the n-th occurrence of needle (0-based), one character in.
  void CaretInto(const QString& needle, int n = 0)
  {
    // Each pass searches from one past the previous hit, so n = 2 finds the third occurrence; a
    // missing match fails and returns from this helper only, not from the test.
    qsizetype at = -1;
    for (int i = 0; i <= n; ++i)
      at = Editor()->text().indexOf(needle, at + 1);
    ASSERT_GE(at, 0) << needle.toStdString();
    // Scintilla positions count UTF-8 bytes, so the caret goes to the byte length of the text up
    // to one character past the match start.
    Editor()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, long(Editor()->text().left(at + 1).toUtf8().size()));
  }
  QString Selected() { return Editor()->selectedText(); }
  // The key to the editor of an active window (a closed dialog leaves none active offscreen).
  void Press(Qt::Key key)
  {
    Frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame));
    Editor()->setFocus();
    QTest::keyClick(Editor(), key);
  }
  int SelectionLine()
  {
    // Only the start line, 0-based, is returned; index and end values are ignored.
    int line, index, endLine, endIndex;
    Editor()->getSelection(&line, &index, &endLine, &endIndex);
    return line;
  }
  QPoint PointOf(const QString& needle, int n = 0)
  {
    CaretInto(needle, n);
    const long pos = Editor()->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    // Pixel coordinates of the caret position; y is the top of the line, so 3 pixels are added to
    // click inside the text row.
    return {int(Editor()->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0L, pos)),
            int(Editor()->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0L, pos)) + 3};
  }
  QList<int> MessageKinds()
  {
    QList<int> kinds;
    for (const auto& m : Frame.Messages())
      kinds << m.Kind;
    return kinds;
  }

  QTemporaryDir Dir;
  QString Package;
  TExtLuaLibs Libs;
  TMapManager Map;
  TLuaFrame Frame;
  QStringList Told;
  TMessageHandler Previous;
};
} // namespace

TEST_F(LuaNavigationPageTest, F12AndCtrlClickGoToTheDefinitionOrDescribeALibraryFunction)
{
  struct RCase {
    QString Use;
    int Occurrence;
    int Line; // of the definition, selected
    QString Name;
  } cases[] = {
      {"left", 2, 2, "left"},     // a local: its declaration
      {"Gold =", 1, 0, "Gold"},   // a global: its first assignment
      {"player", 1, 1, "player"}, // a parameter
  };
  for (const RCase& c : cases) {
    CaretInto(c.Use, c.Occurrence);
    QTest::keyClick(Editor(), Qt::Key_F12);
    EXPECT_EQ(SelectionLine(), c.Line) << c.Use.toStdString();
    EXPECT_EQ(Selected(), c.Name);
    // Moves the caret to the end line so the Ctrl+click must find the definition itself rather
    // than leave F12's selection standing.
    Editor()->setCursorPosition(5, 0);
    QTest::mouseClick(Editor()->viewport(), Qt::LeftButton, Qt::ControlModifier, PointOf(c.Use, c.Occurrence));
    EXPECT_EQ(SelectionLine(), c.Line) << "Ctrl+click on " << c.Name.toStdString();
    EXPECT_EQ(Selected(), c.Name);
  }
  // AddGold has no definition in the script, so F12 opens the library description instead of
  // selecting text.
  CaretInto("AddGold");
  QTest::keyClick(Editor(), Qt::Key_F12);
  TLuaParamsHintPopup* description = Navigation()->DescriptionPopup();
  ASSERT_TRUE(description->isVisible());
  EXPECT_TRUE(description->Lines().first().contains("AddGold(player,amount)")) << description->Lines().first().toStdString();
  EXPECT_TRUE(description->Lines().contains("Adds gold to the treasury."));
  QTest::keyClick(Editor(), Qt::Key_Escape);
  EXPECT_FALSE(description->isVisible());
}

TEST_F(LuaNavigationPageTest, ShiftF12ListsTheUsesAndADoubleClickGoesThere)
{
  EXPECT_FALSE(Navigation()->ReferencesPanel()->isVisible());
  CaretInto("Gold =");
  QTest::keyClick(Editor(), Qt::Key_F12, Qt::ShiftModifier);
  ASSERT_TRUE(Navigation()->ReferencesPanel()->isVisible());
  QAbstractItemModel* rows = Navigation()->ReferencesView()->model();
  ASSERT_EQ(rows->rowCount(), 3);
  EXPECT_EQ(rows->index(1, 0).data().toString(), "3: local left = Gold - 1");
  EXPECT_TRUE(Navigation()->ReferencesTitle()->text().contains("Gold"));
  QListView* view = Navigation()->ReferencesView();
  const QPoint row = view->visualRect(rows->index(2, 0)).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row);
  EXPECT_EQ(SelectionLine(), 4);
  EXPECT_EQ(Selected(), "Gold");
  EXPECT_TRUE(Editor()->hasFocus());
}

// Answers the rename dialog once it is up: types the name, gives the reason shown and OK's
// state, and presses OK when it can.
static void AnswerRename(const QString& name, QString* reason, bool* okEnabled)
{
  // F2 opens a modal dialog whose loop blocks Press, so this is scheduled before the key; until
  // the dialog is the active modal widget the lambda re-arms itself every 10 ms. The pointed-to
  // variables must outlive the dialog.
  QTimer::singleShot(10, [=] {
    auto* dialog = qobject_cast<TLuaRenameDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      AnswerRename(name, reason, okEnabled);
      return;
    }
    dialog->NameEdit()->setText(name);
    *reason = dialog->ReasonLabel()->text();
    *okEnabled = dialog->OKButton()->isEnabled();
    // A refused name leaves OK disabled, so the dialog is rejected to end its modal loop.
    if (*okEnabled)
      dialog->OKButton()->click();
    else
      dialog->reject();
  });
}

TEST_F(LuaNavigationPageTest, F2RenamesEveryUseInOneUndoStepAndRefusesAClash)
{
  QString reason;
  bool ok = false;
  CaretInto("left", 1);
  AnswerRename("player", &reason, &ok); // the parameter would be hidden
  Press(Qt::Key_F2);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(reason.contains("player")) << reason.toStdString();
  EXPECT_EQ(Editor()->text(), Script);

  AnswerRename("rest", &reason, &ok);
  Press(Qt::Key_F2);
  EXPECT_TRUE(ok);
  // All three uses change, and a single undo restores the original text, so the rename is one undo
  // step.
  EXPECT_EQ(Editor()->text(), QString(Script).replace("left", "rest"));
  EXPECT_TRUE(Frame.IsModified());
  Editor()->undo();
  EXPECT_EQ(Editor()->text(), Script);

  // No dialog opens for a keyword, so no answer is scheduled; the one recorded message is the
  // notice.
  CaretInto("function"); // a keyword: nothing to rename, and the user is told
  Press(Qt::Key_F2);
  EXPECT_EQ(Told.size(), 1);
  QString why;
  // A direct call at the same keyword offset fails and fills in the reason.
  EXPECT_FALSE(Navigation()->RenameTo(Navigation()->CaretOffset(), "x", &why));
  EXPECT_FALSE(why.isEmpty());
}

TEST_F(LuaNavigationPageTest, LintWarningsJoinTheMessagesAndFollowTheSwitchesAndTicks)
{
  auto lintLines = [this] {
    QList<int> lines;
    for (const auto& m : Frame.Messages())
      if (m.Kind == TLuaMessagesModel::mkLintWarning)
        lines << m.Line;
    return lines;
  };
  EXPECT_EQ(MessageKinds(), QList<int>{TLuaMessagesModel::mkSuccess}); // the library knows AddGold
  Editor()->setCursorPosition(5, 3);
  QTest::keyClick(Editor(), Qt::Key_Return);
  // Typed one character at a time through the editor's key handling, adding an unused local and a
  // read of the undefined Gld.
  for (QChar c : QStringLiteral("local unused = Gld"))
    QTest::sendKeyEvent(QTest::Click, Editor(), Qt::Key_unknown, c, {});
  ASSERT_TRUE(QTest::qWaitFor([this] { return Frame.MessagesAreCurrent(); })); // checked off the editor's thread
  EXPECT_EQ(MessageKinds().first(), TLuaMessagesModel::mkSuccess);
  EXPECT_EQ(lintLines(), (QList<int>{7, 7}));
  EXPECT_TRUE(Frame.Messages().last().Text.contains("Gold")) << "a near name is suggested";
  EXPECT_NE(Editor()->markersAtLine(6) & (1u << 2), 0u) << "a lint glyph in the gutter";

  AppIniOptions().LintUnusedLocals = false;
  AppIniOptions().LintUndefinedGlobals = false;
  // Reruns the check with both lint switches off.
  Frame.CheckSyntax();
  // Both switches go back on before any expectation, so a failure below cannot leave them off for
  // later tests.
  AppIniOptions().LintUnusedLocals = true;
  AppIniOptions().LintUndefinedGlobals = true;
  EXPECT_TRUE(lintLines().isEmpty());
  EXPECT_EQ(Editor()->markersAtLine(6) & (1u << 2), 0u);

  QAbstractItemModel* libs = Frame.LibsView()->model();
  libs->setData(libs->index(0, 0), Qt::Unchecked, Qt::CheckStateRole); // AddGold unknown now
  EXPECT_EQ(lintLines(), (QList<int>{4, 7, 7}));
}

TEST_F(LuaNavigationPageTest, CommandsAndTheRenameDialogFollowTheLanguage)
{
  LanguageManager().ScanForLanguages(KMSE_SOURCE_DIR "/resources/Languages"); // none new when loaded before
  // English must be among the loaded languages before it can be chosen.
  ASSERT_GT(LanguageManager().IndexOfLanguage(TLanguageManager::English), 0);
  LanguageManager().SetCurrentLanguage(TLanguageManager::English);
  EXPECT_EQ(Navigation()->acGoToDefinition->text(), "Go to &definition");
  EXPECT_EQ(Navigation()->acRenameSymbol->toolTip(), "Rename (F2)");
  {
    // A dialog built straight from an analysis of the script, without the frame; its scope ends
    // before the language changes.
    const TLuaAnalysis analysis(Script);
    const TLuaNavigation navigation(analysis);
    TLuaRenameDialog dialog(navigation, Script.indexOf("left"));
    EXPECT_EQ(dialog.windowTitle(), "Rename");
    dialog.NameEdit()->setText("end");
    EXPECT_EQ(dialog.ReasonLabel()->text(), "'end' is a reserved word of Lua");
    EXPECT_FALSE(dialog.OKButton()->isEnabled());
  }
  // The frame's actions are retranslated when the language switches.
  LanguageManager().SetCurrentLanguage(TLanguageManager::Russian);
  EXPECT_EQ(Navigation()->acFindReferences->text(), QStringLiteral("Най&ти ссылки"));
}
