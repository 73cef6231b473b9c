/*
 * Drives the main window through whole user tasks over a small map package built in a temporary
 * folder. The tasks cover opening and closing maps, choosing page types by extension, saving into
 * the package, outside changes, creating and deleting entries, filters, searching and switching
 * language. The fixture swaps the global message, choice and input handlers for lambdas that
 * record each question and answer it from queues the test fills beforehand. Empty queues give
 * defaults: yes for messages, the last choice for multi-choice questions, and cancel for input.
 */
#include "app/UInputQuery.h"
#include "app/UMainForm.h"
#include "core/map/UKRPManager.h"
#include "core/map/UMapManager.h"
#include "core/map/UMapXDB.h"
#include "core/settings/UAppIniOptions.h"
#include "core/settings/UDKConsts.h"
#include "core/settings/ULanguageManager.h"
#include "core/spell/USynSpellCheck.h"
#include "ui/UMessages.h"
#include "ui/browser/UKRPFrame.h"
#include "ui/editors/ULuaFrame.h"
#include "ui/editors/UTxtFrame.h"
#include "ui/editors/UUnkFrame.h"
#include "ui/editors/UXMLFrame.h"
#include "support/USpellFixture.h"
#include "support/UZipFixture.h"

#include <Qsci/qsciscintilla.h>
#include <QAbstractItemModel>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QItemSelectionModel>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {
const QString MapDir = QStringLiteral("Maps/SingleMissions/M/");

// One recorded message box, kept with its kind and text in the order shown.
struct RMessage {
  TMessageKind Kind;
  QString Text;
};

// A window over a small package of our own; message boxes and input boxes are answered from
// queues and recorded.
class MainFormTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    AppIniOptions() = TAppIniOptions();
    FOldMessages = SetMessageHandler([this](TMessageKind kind, const QString& text) {
      Messages.append({kind, text});
      // An empty Answers queue answers yes. A test therefore lists only the answers it wants
      // otherwise, in the order the questions come.
      return Answers.isEmpty() ? true : Answers.takeFirst();
    });
    FOldChoice = SetChoiceHandler([this](const QString& text, const QStringList& choices) {
      ChoiceTexts.append(text);
      // With no queued choice the last one is taken. In the save test's enum, that last choice is
      // "decide later".
      return Choices.isEmpty() ? int(choices.size()) - 1 : Choices.takeFirst();
    });
    FOldInput = SetInputQueryHandler([this](const QString& caption, const QString&, QString& value) {
      // Records the caption and the value offered before it is overwritten, so tests can see the
      // prefilled name. An empty Inputs queue cancels the box.
      Prompts.append({caption, value});
      if (Inputs.isEmpty())
        return false;
      value = Inputs.takeFirst();
      return true;
    });
    Package = Dir.filePath(QStringLiteral("m.krp"));
    // The package holds the descriptor and its script entry, one file of each kind the tests open
    // by extension, and a Scripts subfolder with its own folder entry.
    WritePackage(Package, {
        {MapDir + QStringLiteral("map.xdb"), "<AdvMapDesc><MapScript href=\"MapScript.xdb#xpointer(/Script)\"/></AdvMapDesc>"},
        {MapDir + QStringLiteral("MapScript.xdb"), "<Script><FileName href=\"MapScript.lua\"/></Script>"},
        {MapDir + QStringLiteral("MapScript.lua"), "x = 1\r\ny = 2\r\nz = 3\r\n"},
        {MapDir + QStringLiteral("notes.txt"), "hello"},
        {MapDir + QStringLiteral("look.xml"), "<a/>"},
        {MapDir + QStringLiteral("tex.dds"), "DDS "},
        {MapDir + QStringLiteral("Scripts/"), {}},
        {MapDir + QStringLiteral("Scripts/a.lua"), "a = 1"},
    });
    // The form is made only after the handlers and the package exist.
    Form = std::make_unique<TMainForm>();
  }

  void TearDown() override
  {
    // The form is destroyed before the handlers are restored, so any question asked while it
    // closes still reaches this test's lambdas.
    Form.reset();
    SetMessageHandler(FOldMessages);
    SetChoiceHandler(FOldChoice);
    SetInputQueryHandler(FOldInput);
  }

  QStringList TabTexts() const
  {
    QStringList texts;
    for (int i = 0; i < Form->PageControl()->count(); ++i)
      texts.append(Form->PageControl()->tabText(i));
    return texts;
  }
  QWidget* FrameAt(int index) const { return Form->GetPage(index).Editor->GetFrame(); }
  // Searches the tree model recursively from its first top-level index for an exact display text.
  // One match is enough.
  bool TreeShows(const QString& name) const
  {
    const QAbstractItemModel* model = Form->KRPFrame()->Tree()->model();
    return !model->match(model->index(0, 0), Qt::DisplayRole, name, 1,
                         Qt::MatchExactly | Qt::MatchRecursive).isEmpty();
  }
  // The page at the index must hold a Lua frame.
  QsciScintilla* LuaEditor(int index) const { return qobject_cast<TLuaFrame*>(FrameAt(index))->GetTextEditor(); }
  // Sends a close event straight to the window, as a user closing it would, and reports whether
  // the window accepted it. The window does not need to be shown.
  void CloseWindow(bool* accepted)
  {
    QCloseEvent event;
    QCoreApplication::sendEvent(Form.get(), &event);
    *accepted = event.isAccepted();
  }

  QTemporaryDir Dir;
  QString Package;
  std::unique_ptr<TMainForm> Form;
  QList<RMessage> Messages;
  QList<bool> Answers;
  QList<int> Choices;      // answers of the questions with more than two choices; none: the last
  QStringList ChoiceTexts; // those questions
  QList<std::pair<QString, QString>> Prompts; // caption, value offered
  QStringList Inputs;

private:
  TMessageHandler FOldMessages;
  TChoiceHandler FOldChoice;
  TInputQueryHandler FOldInput;
};
} // namespace

TEST_F(MainFormTest, OpeningAMapShowsTreeDescriptorAndScript)
{
  // Before any map is open, the header shows only its label and only the open command is
  // available.
  EXPECT_EQ(Form->HeaderText(), DKConsts().SHEADER_MAP_LABEL());
  EXPECT_TRUE(Form->Action(QStringLiteral("acOpenKRP"))->isEnabled());
  EXPECT_FALSE(Form->Action(QStringLiteral("acCloseKRP"))->isEnabled());

  ASSERT_TRUE(Form->OpenMap(Package));
  EXPECT_TRUE(Messages.isEmpty()) << Messages.value(0).Text.toStdString();
  EXPECT_EQ(Form->HeaderText(), DKConsts().SHEADER_MAP_LABEL() + u' ' + Package);
  // With default options, the descriptor and its script open as pages in that order, and the
  // descriptor stays active.
  EXPECT_EQ(TabTexts(), (QStringList{QStringLiteral("map.xdb"), QStringLiteral("MapScript.lua")}));
  EXPECT_TRUE(qobject_cast<TXMLFrame*>(FrameAt(0)));
  EXPECT_TRUE(qobject_cast<TLuaFrame*>(FrameAt(1)));
  // A frame's object name is its class name plus its page index.
  EXPECT_EQ(FrameAt(0)->objectName(), QStringLiteral("TXMLFrame_0"));
  EXPECT_EQ(FrameAt(1)->objectName(), QStringLiteral("TLuaFrame_1"));
  EXPECT_EQ(Form->PageControl()->currentIndex(), 0);
  EXPECT_TRUE(TreeShows(QStringLiteral("Maps/SingleMissions/M")));
  EXPECT_FALSE(Form->Action(QStringLiteral("acOpenKRP"))->isEnabled());
  EXPECT_TRUE(Form->Action(QStringLiteral("acCloseKRP"))->isEnabled());
  // The opened map becomes the first recent file and is listed in the File menu with a numbered
  // mnemonic.
  EXPECT_EQ(AppIniOptions().MRUFiles.GetFile(0), Package);
  const QStringList items = [&] {
    QStringList texts;
    for (QAction* a : Form->FilesMenu()->actions())
      texts.append(a->text());
    return texts;
  }();
  EXPECT_TRUE(items.contains(QStringLiteral("&1 ") + Package));
}

TEST_F(MainFormTest, StartupPagesFollowTheOptions)
{
  // Each startup page has its own option. With both off, the map opens with no pages at all.
  AppIniOptions().OpenMapXDB = false;
  ASSERT_TRUE(Form->OpenMap(Package));
  EXPECT_EQ(TabTexts(), QStringList{QStringLiteral("MapScript.lua")});
  Form->CloseMap();
  AppIniOptions().OpenMapScriptLUA = false;
  ASSERT_TRUE(Form->OpenMap(Package));
  EXPECT_TRUE(TabTexts().isEmpty());
}

TEST_F(MainFormTest, UnreadablePackageLeavesNoMapOpen)
{
  const QString missing = Dir.filePath(QStringLiteral("none.krp"));
  // A missing file and a file that is not a zip each give their own single error. Both leave no
  // map manager, the bare header, and nothing added to the recent list.
  EXPECT_FALSE(Form->OpenMap(missing));
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_EQ(Messages[0].Kind, TMessageKind::Error);
  EXPECT_EQ(Messages[0].Text, DKConsts().SFILE_NOT_FOUND_FMT(missing));

  const QString garbage = Dir.filePath(QStringLiteral("garbage.krp"));
  WriteAll(garbage, QByteArray("this is not a zip file at all"));
  Messages.clear();
  EXPECT_FALSE(Form->OpenMap(garbage));
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_EQ(Messages[0].Text, DKConsts().SPACKAGE_NOT_ZIP_FMT(garbage));
  EXPECT_EQ(Form->MapManager(), nullptr);
  EXPECT_EQ(Form->HeaderText(), DKConsts().SHEADER_MAP_LABEL());
  // Refreshes the action states before they are checked.
  Form->UpdateActions();
  EXPECT_TRUE(Form->Action(QStringLiteral("acOpenKRP"))->isEnabled());
  EXPECT_TRUE(AppIniOptions().MRUFiles.Files().isEmpty());
}

TEST_F(MainFormTest, LaterFailuresKeepTheMapUsable)
{
  const QString broken = Dir.filePath(QStringLiteral("broken.krp"));
  // A descriptor that does not parse still opens the package. The error is shown, the manager
  // exists and the descriptor object is null, so other entries can still be opened.
  WritePackage(broken, {{MapDir + QStringLiteral("map.xdb"), "<AdvMapDesc><unclosed>"},
                        {MapDir + QStringLiteral("a.lua"), "a = 1"}});
  ASSERT_TRUE(Form->OpenMap(broken));
  EXPECT_FALSE(Messages.isEmpty()) << "the parse error is reported";
  EXPECT_NE(Form->MapManager(), nullptr);
  EXPECT_EQ(Form->MapXDB(), nullptr);
  Form->OpenPage(MapDir + QStringLiteral("a.lua"), QStringLiteral("a.lua"));
  EXPECT_EQ(TabTexts(), QStringList{QStringLiteral("a.lua")});

  Form->CloseMap();
  // A package without the descriptor opens too, with a single open-file error naming map.xdb.
  const QString bare = Dir.filePath(QStringLiteral("bare.krp"));
  WritePackage(bare, {{QStringLiteral("readme.txt"), "x"}});
  Messages.clear();
  ASSERT_TRUE(Form->OpenMap(bare));
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_EQ(Messages[0].Text, DKConsts().SOPEN_FILE_ERROR_FMT(QStringLiteral("map.xdb")));
}

TEST_F(MainFormTest, PagesOpenByExtensionAndAreFoundExactly)
{
  AppIniOptions().OpenMapXDB = AppIniOptions().OpenMapScriptLUA = false;
  ASSERT_TRUE(Form->OpenMap(Package));
  Form->OpenPage(MapDir + QStringLiteral("notes.txt"), QStringLiteral("notes.txt"));
  Form->OpenPage(MapDir + QStringLiteral("look.xml"), QStringLiteral("look.xml"));
  // The caption differs in case from the entry. The frame depends on the path's extension: .txt
  // gets the text frame, .xml the generic one and .xdb the XML frame.
  Form->OpenPage(MapDir + QStringLiteral("MapScript.xdb"), QStringLiteral("MAPSCRIPT.XDB"));
  ASSERT_EQ(Form->GetPageCount(), 3);
  EXPECT_TRUE(qobject_cast<TTxtFrame*>(FrameAt(0)));
  EXPECT_TRUE(qobject_cast<TUnkFrame*>(FrameAt(1)));
  EXPECT_TRUE(qobject_cast<TXMLFrame*>(FrameAt(2)));
  EXPECT_EQ(Form->GetActivePageIndex(), 2);

  // Opening a path that is already open switches to its page instead of adding another.
  Form->OpenPage(MapDir + QStringLiteral("notes.txt"), QStringLiteral("notes.txt"));
  EXPECT_EQ(Form->GetPageCount(), 3);
  EXPECT_EQ(Form->GetActivePageIndex(), 0);
  // Page lookup compares paths case-sensitively, so a different case is not found.
  EXPECT_EQ(AppController().IndexOfPage(MapDir + QStringLiteral("NOTES.txt")), -1);

  // A missing entry gives a file-not-found message and opens nothing.
  Form->OpenPage(MapDir + QStringLiteral("gone.lua"), QStringLiteral("gone.lua"));
  EXPECT_EQ(Form->GetPageCount(), 3);
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_EQ(Messages[0].Text, DKConsts().SFILE_NOT_FOUND_FMT(MapDir + QStringLiteral("gone.lua")));

  // The text page is edited like a script, without the Lua line comments.
  Form->OpenPage(MapDir + QStringLiteral("notes.txt"), QStringLiteral("notes.txt"));
  Form->UpdateActions();
  // Text plus editable, without the Lua capability.
  EXPECT_EQ(AppController().GetCurrentEditorCaps(), capText | capEditable);
  EXPECT_TRUE(Form->Action(QStringLiteral("acPaste"))->isEnabled());
  EXPECT_FALSE(Form->Action(QStringLiteral("acBlockComment"))->isEnabled());
}

TEST_F(MainFormTest, TextPageOffersSuggestionsForTheRightClickedWord)
{
  // A one-word dictionary makes кошка known and кошкв a misspelling.
  WriteTestDictionary(Dir.path(), QStringLiteral("ru_RU"), "UTF-8", {QStringLiteral("кошка")});
  SpellChecker().LoadDictionary(QStringLiteral("ru_RU"), {Dir.path()});
  AppIniOptions().OpenMapXDB = AppIniOptions().OpenMapScriptLUA = false;
  ASSERT_TRUE(Form->OpenMap(Package));
  Form->OpenPage(MapDir + QStringLiteral("notes.txt"), QStringLiteral("notes.txt"));
  Form->show();
  QsciScintilla* editor = AppController().GetCurrentEditor();
  ASSERT_NE(editor, nullptr);
  auto* suggestions = FrameAt(0)->findChild<QMenu*>(QStringLiteral("ppmnuSuggestions"));
  ASSERT_NE(suggestions, nullptr);
  editor->setText(QStringLiteral("кошка кошкв"));
  // The point is taken from Scintilla and moved two pixels down to land inside the line. The
  // context menu signal is emitted by hand after the press and release.
  auto rightClick = [editor](long pos) {
    const QPoint at(int(editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, pos)),
                    int(editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, pos)) + 2);
    QTest::mousePress(editor->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(editor->viewport(), Qt::RightButton, {}, at);
    emit editor->customContextMenuRequested(at);
  };
  // Offsets are UTF-8 bytes: "кошка " takes 11, so кошкв spans 11 to 21. Clicks at 15 and 17 fall
  // inside кошкв; a click at 4 falls inside кошка.
  const struct {
    long Caret, SelectionEnd, Click; // bytes: each Cyrillic letter takes two
    bool Suggestions;                // else the editor menu
    QString Selected;
  } cases[] = {
      {0, 0, 15, true, {}},                        // from a known word to an unknown one
      {15, 15, 4, false, {}},                      // and back
      {11, 21, 15, true, QStringLiteral("кошкв")}, // inside the selection: kept
      {0, 10, 17, true, {}},                       // outside it: dropped
  };
  for (const auto& c : cases) {
    editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, c.Caret, c.SelectionEnd);
    rightClick(c.Click);
    // An unknown word shows the suggestion menu. Otherwise a menu appears whose actions are those
    // of the window's editor menu.
    auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(shown) << c.Click;
    EXPECT_EQ(shown == suggestions, c.Suggestions) << c.Click;
    if (!c.Suggestions) {
      EXPECT_EQ(shown->actions(), Form->EditorMenu()->actions()) << c.Click;
    }
    EXPECT_EQ(editor->selectedText(), c.Selected) << c.Click;
    shown->close();
  }
  // The spell checker is global, so closing its dictionary keeps later tests free of it.
  SpellChecker().CloseDictionary();
}

TEST_F(MainFormTest, ClosingAskedOnlyForModifiedPages)
{
  ASSERT_TRUE(Form->OpenMap(Package));
  Form->OpenPage(MapDir + QStringLiteral("Scripts/a.lua"), QStringLiteral("a.lua"));
  ASSERT_EQ(Form->GetPageCount(), 3);
  // An edit marks the tab with a leading star.
  LuaEditor(1)->insert(QStringLiteral("-- changed\n"));
  EXPECT_EQ(Form->PageControl()->tabText(1), QStringLiteral("*MapScript.lua"));
  LuaEditor(2)->insert(QStringLiteral("b = 2\n"));

  // Close the others from the XML page: No for MapScript.lua keeps it with its changes.
  Form->PageControl()->setCurrentIndex(0);
  Answers = {true, false}; // a.lua (last first) yes, MapScript.lua no
  Form->CloseOtherPages();
  // Answering no keeps MapScript.lua with its edits. Closing the other pages leaves the XML page
  // current.
  ASSERT_EQ(Form->GetPageCount(), 2);
  EXPECT_EQ(Messages.size(), 2);
  EXPECT_EQ(Form->GetPage(0).Editor->GetCaption(), QStringLiteral("map.xdb"));
  EXPECT_EQ(Form->GetActivePageIndex(), 0);
  EXPECT_TRUE(Form->GetPage(1).Editor->IsModified());

  // Leaving the program asks once; No keeps it running.
  Messages.clear();
  Answers = {false};
  bool accepted = true;
  // Closing the window asks one question that lists the modified pages. Its text ends with the one
  // modified path that is left.
  CloseWindow(&accepted);
  EXPECT_FALSE(accepted);
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].Text.startsWith(DKConsts().SCAN_CLOSE_ALL_FILES()));
  EXPECT_TRUE(Messages[0].Text.endsWith(MapDir + QStringLiteral("MapScript.lua"))) << Messages[0].Text.toStdString();

  // Closing the map: No keeps everything, Yes drops every page without asking each.
  Messages.clear();
  Answers = {false};
  // No keeps both the pages and the manager. Yes then drops every page with no per-page question,
  // so only two messages are shown in all.
  Form->CloseMap();
  EXPECT_EQ(Form->GetPageCount(), 2);
  EXPECT_NE(Form->MapManager(), nullptr);
  Answers = {true};
  Form->CloseMap();
  EXPECT_EQ(Messages.size(), 2);
  EXPECT_TRUE(Messages[1].Text.startsWith(DKConsts().SCAN_CLOSE_MAP()));
  EXPECT_EQ(Form->GetPageCount(), 0);
  EXPECT_EQ(Form->MapManager(), nullptr);
  EXPECT_EQ(Form->HeaderText(), DKConsts().SHEADER_MAP_LABEL());
  EXPECT_FALSE(TreeShows(QStringLiteral("Maps/SingleMissions/M")));
  // With no map left nothing is modified, and the window closes without a question.
  CloseWindow(&accepted);
  EXPECT_TRUE(accepted);
}

TEST_F(MainFormTest, ClosePageCommandAsksForTheModifiedPage)
{
  AppIniOptions().OpenMapXDB = false;
  ASSERT_TRUE(Form->OpenMap(Package));
  LuaEditor(0)->insert(QStringLiteral("w = 0\n"));
  Answers = {false};
  // The declined close keeps the modified page. The next command gets the default yes and closes
  // it.
  Form->ClosePageCommand();
  EXPECT_EQ(Form->GetPageCount(), 1);
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_EQ(Messages[0].Text, DKConsts().SMOD_FILE_CLOSE_FMT(QStringLiteral("MapScript.lua")));
  Form->ClosePageCommand();
  EXPECT_EQ(Form->GetPageCount(), 0);
}

TEST_F(MainFormTest, SaveWritesIntoThePackageAndWritesAVanishedEntryBack)
{
  AppIniOptions().OpenMapXDB = false;
  ASSERT_TRUE(Form->OpenMap(Package));
  // setText marks the page modified, which enables the save command.
  LuaEditor(0)->setText(QStringLiteral("x = 10\n"));
  Form->UpdateActions();
  EXPECT_TRUE(Form->Action(QStringLiteral("acSavePageEditorContent"))->isEnabled());
  Form->SavePage();
  EXPECT_FALSE(Form->GetPage(0).Editor->IsModified());
  EXPECT_EQ(Form->PageControl()->tabText(0), QStringLiteral("MapScript.lua"));
  TMapManager reread;
  reread.Open(Package);
  // A second manager reading the package file shows the text really went into the package.
  EXPECT_TRUE(reread.LoadText(MapDir + QStringLiteral("MapScript.lua")).startsWith(QStringLiteral("x = 10")));

  // Another program deletes the entry (kmse-tool rm): the save asks once and writes it back as
  // a new entry of that name.
  const QString script = MapDir + QStringLiteral("MapScript.lua");
  LuaEditor(0)->setText(QStringLiteral("x = 11\n"));
  {
    TKRPManager other;
    other.Open(Package);
    other.Delete(script);
  }
  Messages.clear();
  // Declining to recreate leaves the entry missing and the edits in the editor. The next save gets
  // the default yes and writes a new entry.
  Answers = {false};
  Form->SavePage();
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_EQ(Messages[0].Text, DKConsts().SFILE_GONE_RECREATE_FMT(script));
  EXPECT_FALSE(Form->MapManager()->Exists(script));
  EXPECT_TRUE(Form->GetPage(0).Editor->IsModified());
  EXPECT_EQ(LuaEditor(0)->text(), QStringLiteral("x = 11\n"));
  Messages.clear();
  Form->SavePage();
  EXPECT_EQ(Messages.size(), 1);
  EXPECT_FALSE(Form->GetPage(0).Editor->IsModified());
  EXPECT_TRUE(TreeShows(QStringLiteral("MapScript.lua")));
  TMapManager again;
  again.Open(Package);
  // The entry is written with CR LF line ends although the editor holds LF.
  EXPECT_EQ(again.OpenStream(script).value(), "x = 11\r\n");
}

// Another program saved the page's entry while the page holds edits: the save asks once, with
// three choices, and never overwrites silently.
TEST_F(MainFormTest, SaveAsksBeforeOverwritingAnOutsideChangeOfTheEntry)
{
  AppIniOptions().OpenMapXDB = false;
  ASSERT_TRUE(Form->OpenMap(Package));
  const QString script = MapDir + QStringLiteral("MapScript.lua");
  // Writes the entry through a separate package manager, as another program would.
  auto outside = [&](const QByteArray& text) {
    TKRPManager other;
    other.Open(Package);
    other.Write(script, text);
  };
  auto onDisk = [&] {
    TKRPManager reread;
    reread.Open(Package);
    return reread.Extract(u'/' + script).value();
  };
  // Indexes of the three choices in the order the prompt offers them.
  enum { chReload, chKeep, chLater };
  outside("-- outside 1\n");
  LuaEditor(0)->setText(QStringLiteral("x = 10\n"));
  // Decide later leaves the outside text in the package and keeps the page modified.
  Choices = {chLater};
  Form->SavePage();
  EXPECT_EQ(ChoiceTexts, QStringList{DKConsts().SFILE_CHANGED_ASK_FMT(script)});
  EXPECT_EQ(onDisk(), "-- outside 1\n");
  EXPECT_TRUE(Form->GetPage(0).Editor->IsModified());

  ChoiceTexts.clear();
  Choices = {chKeep};
  Form->SavePage(); // decided later: the save asks again
  EXPECT_EQ(ChoiceTexts.size(), 1);
  // Keep mine writes the editor text over the outside change.
  EXPECT_TRUE(Form->MapManager()->LoadText(script).startsWith(QStringLiteral("x = 10")));
  ChoiceTexts.clear();
  LuaEditor(0)->setText(QStringLiteral("x = 11\n"));
  Form->SavePage(); // our own save is no outside change
  EXPECT_TRUE(ChoiceTexts.isEmpty());
  EXPECT_TRUE(Messages.isEmpty());

  outside("-- outside 2\n");
  LuaEditor(0)->setText(QStringLiteral("x = 12\n"));
  Choices = {chReload};
  // Reload drops the edits and loads the outside text into the same page, unmodified.
  Form->SavePage();
  EXPECT_EQ(onDisk(), "-- outside 2\n");
  ASSERT_EQ(Form->GetPageCount(), 1);
  EXPECT_FALSE(Form->GetPage(0).Editor->IsModified());
  EXPECT_TRUE(LuaEditor(0)->text().startsWith(QStringLiteral("-- outside 2")));
}

// When the window looks again (the watcher fired or the program became active), unmodified
// pages follow the package silently, keeping their place; a page with edits asks once.
TEST_F(MainFormTest, OutsideChangesReloadCleanPagesAndAskOnceForEditedOnes)
{
  AppIniOptions().OpenMapXDB = false;
  ASSERT_TRUE(Form->OpenMap(Package));
  const QString script = MapDir + QStringLiteral("MapScript.lua"), notes = MapDir + QStringLiteral("notes.txt");
  Form->OpenPage(notes, notes);
  ASSERT_EQ(Form->GetPageCount(), 2);
  auto* text = qobject_cast<TTxtFrame*>(FrameAt(1))->GetTextEditor();
  text->setText(QStringLiteral("my notes"));
  LuaEditor(0)->setCursorPosition(2, 1);
  {
    TKRPManager other;
    other.Open(Package);
    other.Write(script, "x = 100\r\ny = 200\r\nz = 300\r\nw = 400\r\n");
    other.Write(notes, "their notes");
  }
  // The clean script reloads silently. The edited notes page gets one choice, answered by default
  // with the last one, decide later.
  Form->CheckOutsideChanges();
  // The reloaded text ends without the final CR LF that the entry holds.
  EXPECT_EQ(LuaEditor(0)->text(), QStringLiteral("x = 100\r\ny = 200\r\nz = 300\r\nw = 400"));
  EXPECT_FALSE(Form->GetPage(0).Editor->IsModified());
  int line = -1, index = -1;
  LuaEditor(0)->getCursorPosition(&line, &index);
  EXPECT_EQ(line, 2);
  EXPECT_EQ(ChoiceTexts, QStringList{DKConsts().SFILE_CHANGED_ASK_FMT(notes)}); // decided later
  // A second check with no new outside change asks nothing.
  Form->CheckOutsideChanges();
  EXPECT_EQ(ChoiceTexts.size(), 1); // once per outside change
  EXPECT_EQ(text->text(), QStringLiteral("my notes"));
  EXPECT_EQ(TabTexts(), (QStringList{QStringLiteral("MapScript.lua"), QStringLiteral("*notes.txt")}));

  // Revert goes back to what the package holds now.
  Answers = {true};
  // Revert asks for confirmation, answered yes here. It then loads the package's current text and
  // clears the star.
  qobject_cast<TTxtFrame*>(FrameAt(1))->Revert();
  EXPECT_EQ(text->text(), QStringLiteral("their notes"));
  EXPECT_EQ(TabTexts(), (QStringList{QStringLiteral("MapScript.lua"), QStringLiteral("notes.txt")}));
}

TEST_F(MainFormTest, CreatingFoldersAndFilesLoopsOnBadNames)
{
  AppIniOptions().OpenMapXDB = AppIniOptions().OpenMapScriptLUA = false;
  ASSERT_TRUE(Form->OpenMap(Package));

  // The box is prefilled with New_Folder, and the typed name is used as given.
  Inputs = {QStringLiteral("New_Folder")};
  Form->CreateEntry(nekFolder);
  EXPECT_TRUE(Messages.isEmpty());
  EXPECT_TRUE(Form->MapManager()->Exists(MapDir + QStringLiteral("New_Folder/")));
  EXPECT_EQ(Prompts.value(0).second, QStringLiteral("New_Folder"));

  // The same folder again: error, asked again with the typed name; cancel creates nothing.
  Prompts.clear();
  Form->KRPFrame()->Tree()->selectionModel()->clear(); // nothing selected: the map folder
  Inputs = {QStringLiteral("New_Folder")};
  // An existing folder name gives the name error and asks again with the typed name. The second
  // prompt finds no input and cancels.
  Form->CreateEntry(nekFolder);
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_EQ(Messages[0].Text, DKConsts().SERROR_DIR_FILENAME());
  ASSERT_EQ(Prompts.size(), 2);
  EXPECT_EQ(Prompts[1].second, QStringLiteral("New_Folder"));

  // A Lua file next to a selected file of a subfolder goes into that subfolder and opens.
  Messages.clear();
  Form->KRPFrame()->SelectPath(MapDir + QStringLiteral("Scripts/a.lua"));
  // script.txt is refused as a Lua file name. The second try, with an upper-case .LUA extension,
  // is accepted.
  Inputs = {QStringLiteral("script.txt"), QStringLiteral("Script.LUA")};
  Form->CreateEntry(nekLuaFile);
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_EQ(Messages[0].Text, DKConsts().SERROR_LUA_FILENAME());
  // With a file of Scripts selected, the new file goes into that file's folder, opens as a Lua
  // page and becomes selected in the tree.
  const QString created = MapDir + QStringLiteral("Scripts/Script.LUA");
  EXPECT_TRUE(Form->MapManager()->Exists(created));
  ASSERT_EQ(Form->GetPageCount(), 1);
  EXPECT_EQ(Form->GetPage(0).Editor->GetFileName(), created);
  EXPECT_TRUE(qobject_cast<TLuaFrame*>(FrameAt(0)));
  EXPECT_EQ(Form->KRPFrame()->SelectedPath(true), created);
}

TEST_F(MainFormTest, DeletingAnOpenFileClosesItsPageWithoutAsking)
{
  AppIniOptions().OpenMapXDB = false;
  ASSERT_TRUE(Form->OpenMap(Package));
  LuaEditor(0)->insert(QStringLiteral("dirty\n"));
  const QString path = MapDir + QStringLiteral("MapScript.lua");
  Form->KRPFrame()->SelectPath(path);
  Form->UpdateActions();
  EXPECT_TRUE(Form->Action(QStringLiteral("acDeleteFolderOrFile"))->isEnabled());
  // Only the delete confirmation is asked. The modified page closes without a save question.
  Answers = {true};
  Form->DeleteSelected();
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_EQ(Messages[0].Text, DKConsts().SCONF_DEL_FILE_FMT(path));
  EXPECT_EQ(Form->GetPageCount(), 0);
  EXPECT_FALSE(Form->MapManager()->Exists(path));
  EXPECT_FALSE(TreeShows(QStringLiteral("MapScript.lua")));

  // A folder with children cannot be deleted.
  Form->KRPFrame()->SelectPath(MapDir + QStringLiteral("Scripts/"));
  // The delete action is disabled for a folder with children, and its tooltip says why.
  Form->UpdateActions();
  EXPECT_FALSE(Form->Action(QStringLiteral("acDeleteFolderOrFile"))->isEnabled());
  EXPECT_EQ(Form->Action(QStringLiteral("acDeleteFolderOrFile"))->toolTip(), DKConsts().SDELETE_ONLY_EMPTY_FOLDERS());
  // The Delete key says so in the status line and deletes nothing.
  Form->SetStatusText(QString());
  QTest::keyClick(Form->KRPFrame()->Tree(), Qt::Key_Delete);
  EXPECT_EQ(Form->StatusText(), DKConsts().SDELETE_ONLY_EMPTY_FOLDERS());
  EXPECT_TRUE(TreeShows(QStringLiteral("Scripts")));
  // Still only the message from the earlier delete.
  EXPECT_EQ(Messages.size(), 1);
}

TEST_F(MainFormTest, FilterMenuHidesAndShowsKinds)
{
  ASSERT_TRUE(Form->OpenMap(Package));
  EXPECT_TRUE(TreeShows(QStringLiteral("tex.dds")));
  QAction* dds = nullptr;
  QAction* others = nullptr;
  // The dds item is found by its indented text with mnemonic, the other-files item by its object
  // name.
  for (QAction* a : Form->FilterMenu()->actions()) {
    if (a->text() == u"  *.&dds")
      dds = a;
    if (a->objectName() == u"miOtherFiles")
      others = a;
  }
  ASSERT_TRUE(dds && others);
  // Triggering an item hides that kind in the tree.
  dds->trigger();
  EXPECT_FALSE(TreeShows(QStringLiteral("tex.dds")));
  EXPECT_TRUE(TreeShows(QStringLiteral("look.xml")));
  others->trigger();
  EXPECT_FALSE(TreeShows(QStringLiteral("look.xml")));
  EXPECT_TRUE(TreeShows(QStringLiteral("a.lua")));
  bool showOthers = true;
  // The filter lists the remaining patterns, each led by a bar. showOthers reports the other-files
  // switch as off.
  EXPECT_EQ(Form->GetFilesFilter(&showOthers), QStringLiteral("|*.xdb|*.txt|*.lua|*.bin"));
  EXPECT_FALSE(showOthers);
}

TEST_F(MainFormTest, PageSwitchingAndGoToLine)
{
  ASSERT_TRUE(Form->OpenMap(Package));
  Form->OpenPage(MapDir + QStringLiteral("notes.txt"), QStringLiteral("notes.txt"));
  ASSERT_EQ(Form->PageControl()->count(), 3);
  // Switching wraps around. Next from the last page, notes.txt (active after opening), goes to the
  // first; previous from the first goes to the last.
  Form->NextPage();
  EXPECT_EQ(Form->PageControl()->currentIndex(), 0);
  Form->PrevPage();
  EXPECT_EQ(Form->PageControl()->currentIndex(), 2);

  Form->PageControl()->setCurrentIndex(1);
  QsciScintilla* editor = LuaEditor(1);
  // Zero, a negative number and non-numeric input each leave the caret on its line.
  for (const char* bad : {"0", "-5", "abc"}) {
    editor->setCursorPosition(1, 0);
    Inputs = {QString::fromLatin1(bad)};
    Form->GoToLine();
    int line, index;
    editor->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 1) << bad;
  }
  Inputs = {QStringLiteral("3")};
  Form->GoToLine();
  int line, index;
  editor->getCursorPosition(&line, &index);
  EXPECT_EQ(line, 2);
  EXPECT_EQ(Prompts.last().first, DKConsts().SGOTO_TITLE());

  // Bookmarks: set on line 3, move away, jump back; toggling again removes it.
  Form->ToggleBookmark(4);
  editor->setCursorPosition(0, 0);
  Form->GotoBookmark(4);
  editor->getCursorPosition(&line, &index);
  EXPECT_EQ(line, 2);
  Form->ToggleBookmark(4);
  editor->setCursorPosition(0, 0);
  Form->GotoBookmark(4);
  editor->getCursorPosition(&line, &index);
  EXPECT_EQ(line, 0);

  // The window menu lists the pages in tab order above its fixed items, also when reopened.
  for (int round = 0; round < 2; ++round) {
    emit Form->WindowsMenu()->aboutToShow();
    const QList<QAction*> items = Form->WindowsMenu()->actions();
    // Nine items on both rounds shows that reopening replaces the page items instead of adding
    // more.
    ASSERT_EQ(items.size(), 9);
    EXPECT_EQ(items[0]->text(), QStringLiteral("&1 map.xdb")); // numbered for the keyboard
    EXPECT_EQ(items[2]->text(), QStringLiteral("&3 notes.txt"));
    items[2]->trigger();
    EXPECT_EQ(Form->PageControl()->currentIndex(), 2);
  }
}

TEST_F(MainFormTest, LanguageSwitchRetranslatesTheOpenWindow)
{
  QString error;
  // English is loaded from the source tree's language file and added before the switch.
  std::optional<TLanguageFile> english =
      TLanguageFile::Load(QStringLiteral(KMSE_SOURCE_DIR "/resources/Languages/English.lng"), &error);
  ASSERT_TRUE(english) << error.toStdString();
  LanguageManager().AddLanguage(*english);
  ASSERT_TRUE(Form->OpenMap(Package));
  // Switching the language retranslates actions, menu titles and the header of the window already
  // open.
  LanguageManager().SetCurrentLanguage(TLanguageManager::English);
  EXPECT_EQ(Form->Action(QStringLiteral("acCloseKRP"))->text(), QStringLiteral("&Close map"));
  EXPECT_EQ(Form->FilesMenu()->title(), QStringLiteral("&File"));
  EXPECT_EQ(Form->HeaderText(), QStringLiteral("Map file: ") + Package);
  LanguageManager().SetCurrentLanguage(TLanguageManager::Russian);
  EXPECT_EQ(Form->Action(QStringLiteral("acCloseKRP"))->text(), QStringLiteral("&Закрыть карту"));
  EXPECT_EQ(Form->HeaderText(), DKConsts().SHEADER_MAP_LABEL() + u' ' + Package);
}

TEST_F(MainFormTest, BundledSampleMapOpensWithoutComplaint)
{
  const QString sample = QStringLiteral(KMSE_BINARY_DIR "/Sample.krp");
  // Skipped when the sample map has not been built.
  if (!QFileInfo::exists(sample))
    GTEST_SKIP() << "the sample map is built with the kmse_sample_map target";
  ASSERT_TRUE(Form->OpenMap(sample));
  // Any message at all fails the test.
  for (const RMessage& m : Messages)
    ADD_FAILURE() << m.Text.toStdString();
  EXPECT_EQ(TabTexts().size(), 2);
}

TEST_F(MainFormTest, ExternalFilesJoinTheTreeAndOpen)
{
  AppIniOptions().OpenMapXDB = AppIniOptions().OpenMapScriptLUA = false;
  ASSERT_TRUE(Form->OpenMap(Package));
  const QString outside = Dir.filePath(QStringLiteral("outside.txt"));
  WriteAll(outside, "external text");
  // An outside file opens as a page and joins the tree under its full path, selected.
  Form->OpenExternalFile(outside);
  ASSERT_EQ(Form->GetPageCount(), 1);
  EXPECT_EQ(Form->GetPage(0).Editor->GetFileName(), outside);
  EXPECT_TRUE(TreeShows(outside));
  EXPECT_EQ(Form->KRPFrame()->SelectedPath(true), outside);
  Form->UpdateActions();
  // Create and delete are disabled while the selected item lies outside the package.
  EXPECT_FALSE(Form->Action(QStringLiteral("acCreateFolder"))->isEnabled()) << "an external file is selected";
  EXPECT_FALSE(Form->Action(QStringLiteral("acDeleteFolderOrFile"))->isEnabled());

  // A missing outside file gives file-not-found and adds no page.
  Form->OpenExternalFile(Dir.filePath(QStringLiteral("missing.txt")));
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_EQ(Messages[0].Text, DKConsts().SFILE_NOT_FOUND_FMT(Dir.filePath(QStringLiteral("missing.txt"))));
  EXPECT_EQ(Form->GetPageCount(), 1);
}

TEST_F(MainFormTest, RecentMapReopensFromTheFileMenu)
{
  ASSERT_TRUE(Form->OpenMap(Package));
  Form->CloseMap();
  QAction* recent = nullptr;
  for (QAction* a : Form->FilesMenu()->actions())
    if (a->text() == QStringLiteral("&1 ") + Package)
      recent = a;
  ASSERT_TRUE(recent);
  EXPECT_TRUE(recent->isEnabled());
  // Triggering the recent item opens the map, and the item is then disabled.
  recent->trigger();
  EXPECT_NE(Form->MapManager(), nullptr);
  EXPECT_FALSE(recent->isEnabled()) << "a second map cannot be opened over the first";
}

TEST_F(MainFormTest, IncrementalSearchIsReportedInTheStatusLine)
{
  ASSERT_TRUE(Form->OpenMap(Package));
  QTreeView* tree = Form->KRPFrame()->Tree();
  tree->setFocus();
  // A printable key in the focused tree starts incremental search. The status line shows its label
  // followed by the typed text.
  QKeyEvent key(QEvent::KeyPress, Qt::Key_M, Qt::NoModifier, QStringLiteral("M"));
  QCoreApplication::sendEvent(tree, &key);
  EXPECT_EQ(Form->StatusText(), DKConsts().STREE_INCSEARCH() + QStringLiteral(" M"));
}

TEST_F(MainFormTest, XmlPageAllowsCopyOnlyWhileItsTextShows)
{
  AppIniOptions().OpenMapScriptLUA = false;
  ASSERT_TRUE(Form->OpenMap(Package));
  Form->UpdateActions();
  // The XML page's first view has no text editor, so there are no capabilities and copy and
  // go-to-line are off.
  EXPECT_EQ(AppController().GetCurrentEditor(), nullptr);
  EXPECT_EQ(AppController().GetCurrentEditorCaps(), 0);
  EXPECT_FALSE(Form->Action(QStringLiteral("acCopy"))->isEnabled());
  EXPECT_FALSE(Form->Action(QStringLiteral("acGoToLine"))->isEnabled());

  auto* views = FrameAt(0)->findChild<QTabBar*>(QStringLiteral("JvTabBar1"));
  ASSERT_TRUE(views);
  // The second view shows the text read-only. Its only capability is text, so copy works while
  // paste and replace stay off.
  views->setCurrentIndex(1);
  Form->UpdateActions();
  ASSERT_NE(AppController().GetCurrentEditor(), nullptr);
  EXPECT_EQ(AppController().GetCurrentEditorCaps(), capText);
  EXPECT_TRUE(Form->Action(QStringLiteral("acCopy"))->isEnabled());
  EXPECT_TRUE(Form->Action(QStringLiteral("acGoToLine"))->isEnabled());
  EXPECT_FALSE(Form->Action(QStringLiteral("acPaste"))->isEnabled());
  EXPECT_FALSE(Form->Action(QStringLiteral("acFindReplace"))->isEnabled());
  EXPECT_EQ(AppController().GetCurrentEditor()->contextMenuPolicy(), Qt::CustomContextMenu)
      << "the editor context menu is the window's";
}

TEST_F(MainFormTest, SaveAllBeforeClosingSavesEveryPageAndAFailedSaveKeepsTheMapOpen)
{
  ASSERT_TRUE(Form->OpenMap(Package));
  Form->OpenPage(MapDir + QStringLiteral("Scripts/a.lua"), QStringLiteral("a.lua"));
  LuaEditor(1)->insert(QStringLiteral("-- one\n"));
  LuaEditor(2)->insert(QStringLiteral("s = \"漢\"\n")); // the code page cannot write it
  QStringList asked;
  // Answers the save-all prompt with save all and records its text.
  const TSaveAllHandler previous = SetSaveAllHandler([&](const QString& text) {
    asked << text;
    return saSaveAll;
  });
  // The prompt lists the modified pages. MapScript.lua is saved, then a.lua cannot be encoded.
  Form->CloseMap();
  EXPECT_NE(Form->MapManager(), nullptr); // the failed save cancels the close
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].contains(DKConsts().SMODIFIED_PAGES_LIST()));
  EXPECT_TRUE(asked[0].contains(MapDir + QStringLiteral("Scripts/a.lua")));
  EXPECT_FALSE(Form->GetPage(1).Editor->IsModified()); // saved before the failure

  // Undo removes the line that cannot be encoded, so the second close saves a.lua and closes the
  // map.
  LuaEditor(2)->undo();
  LuaEditor(2)->insert(QStringLiteral("b = 3\n"));
  Form->CloseMap();
  EXPECT_EQ(Form->MapManager(), nullptr);
  SetSaveAllHandler(previous);
  TMapManager reread;
  reread.Open(Package);
  EXPECT_TRUE(reread.LoadText(MapDir + QStringLiteral("Scripts/a.lua")).startsWith(QStringLiteral("b = 3")));
}
