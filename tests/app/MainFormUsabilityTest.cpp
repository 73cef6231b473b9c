// What a new user meets first: the window's shortcuts in every editor, go to line, bookmarks
// in the gutter and the recent-files list.
#include "app/UAboutBox.h"
#include "app/UInputQuery.h"
#include "app/UMainForm.h"
#include "app/UGoToLine.h"
#include "core/map/UMapManager.h"
#include "core/settings/UAppIniOptions.h"
#include "core/settings/UDKConsts.h"
#include "ui/UMessages.h"
#include "ui/browser/UKRPFrame.h"
#include "ui/editors/UEditorGutter.h"
#include "ui/editors/ULuaFrame.h"
#include "ui/editors/UXMLFrame.h"
#include "support/UZipFixture.h"

#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QSplitter>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Folder inside the package that holds the map files. The trailing slash lets file names be
// appended straight onto it.
const QString MapDir = QStringLiteral("Maps/SingleMissions/M/");

// Each test starts with fresh options and a fresh form. The form's messages and input queries are
// recorded and answered from queues. A package is written to a temporary folder with a map, its
// script descriptor, a 300-line Lua script and a text file.
class MainFormUsabilityTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Resetting the global options keeps settings written by an earlier test (recent files,
    // geometry, home page) out of this one.
    AppIniOptions() = TAppIniOptions();
    // Each message text is recorded and answered from Answers in order. Once the queue is empty
    // the answer is true, so a test that doesn't care accepts every question.
    FOldMessages = SetMessageHandler([this](TMessageKind, const QString& text) {
      Messages.append(text);
      return Answers.isEmpty() ? true : Answers.takeFirst();
    });
    // Each prompt is logged with the value it offers. An empty Inputs queue means the query is
    // cancelled (false); otherwise the next queued value replaces the offered one.
    FOldInput = SetInputQueryHandler([this](const QString&, const QString& prompt, QString& value) {
      Prompts.append({prompt, value});
      if (Inputs.isEmpty())
        return false;
      value = Inputs.takeFirst();
      return true;
    });
    Package = Dir.filePath(QStringLiteral("m.krp"));
    QString script;
    // Builds lines "x1 = 1" through "x300 = 300" with CRLF ends. The Lua page gets 300 lines of
    // text, which the go-to-line and line-number tests count on.
    for (int i = 1; i <= 300; ++i)
      script += QStringLiteral("x%1 = %1\r\n").arg(i);
    // map.xdb points to MapScript.xdb, which names MapScript.lua. With default options, opening
    // the map gives an XML page at index 0 and the Lua page at index 1, the index the tests pass
    // to EditorOfPage.
    WritePackage(Package, {
        {MapDir + QStringLiteral("map.xdb"), "<AdvMapDesc><MapScript href=\"MapScript.xdb#xpointer(/Script)\"/></AdvMapDesc>"},
        {MapDir + QStringLiteral("MapScript.xdb"), "<Script><FileName href=\"MapScript.lua\"/></Script>"},
        {MapDir + QStringLiteral("MapScript.lua"), script.toLatin1()},
        {MapDir + QStringLiteral("notes.txt"), "hello\r\nworld\r\n"},
    });
    // Created last, so its constructor already sees the reset options and the recording handlers.
    Form = std::make_unique<TMainForm>();
  }

  void TearDown() override
  {
    // The form is destroyed first, so anything it reports while closing still reaches the
    // recording handlers.
    Form.reset();
    SetMessageHandler(FOldMessages);
    SetInputQueryHandler(FOldInput);
  }

  // Makes the page current before fetching its editor, because UpdateActions and the shortcuts act
  // on the current page.
  QsciScintilla* EditorOfPage(int index) const
  {
    Form->PageControl()->setCurrentIndex(index);
    QWidget* frame = Form->GetPage(index).Editor->GetFrame();
    if (auto* xml = qobject_cast<TXMLFrame*>(frame)) // its text view, the one with an editor
      xml->findChild<QTabBar*>(QStringLiteral("JvTabBar1"))->setCurrentIndex(1);
    return static_cast<TCommonTabbedEditorFrame*>(frame)->GetTextEditor();
  }

  // The folder and the package inside it are removed when the fixture is destroyed.
  QTemporaryDir Dir;
  QString Package;
  std::unique_ptr<TMainForm> Form;
  QStringList Messages;
  // Answers to messages, taken from the front.
  QList<bool> Answers;
  QList<std::pair<QString, QString>> Prompts; // prompt, value offered
  // Values typed into input queries, taken from the front.
  QStringList Inputs;

private:
  // Handlers in place before SetUp; TearDown restores them.
  TMessageHandler FOldMessages;
  TInputQueryHandler FOldInput;
};
} // namespace

// The editors bind keys of their own (Ctrl+Shift+U upper-cases, Ctrl+L cuts the line); every
// shortcut of the window must reach the window's action instead, in every kind of editor.
TEST_F(MainFormUsabilityTest, EveryShortcutRunsTheWindowsActionInEveryEditor)
{
  ASSERT_TRUE(Form->OpenMap(Package));
  Form->OpenPage(MapDir + QStringLiteral("notes.txt"), QStringLiteral("notes.txt"));
  ASSERT_EQ(Form->GetPageCount(), 3); // XML, Lua, text
  Form->show();
  Form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));

  // Only whether the action fires is looked at: its handler would change the pages.
  QMap<QAction*, int> fired;
  for (QAction* action : Form->actions()) {
    // Dropping every triggered connection keeps the real handlers from running; only the counting
    // lambda stays.
    QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
    QObject::connect(action, &QAction::triggered, [&fired, action] { ++fired[action]; });
  }
  for (int page = 0; page < Form->GetPageCount(); ++page) {
    QsciScintilla* editor = EditorOfPage(page);
    ASSERT_TRUE(editor) << page;
    editor->setText(QStringLiteral("abc\ndef\n"));
    editor->setFocus();
    // Refreshes the enabled state for the focused editor, so the isEnabled check below matches
    // what the key would meet.
    Form->UpdateActions();
    for (QAction* action : Form->actions()) {
      // Skips actions with no key, disabled ones, and those not bound at window level.
      if (action->shortcut().isEmpty() || !action->isEnabled() ||
          action->shortcutContext() != Qt::WindowShortcut) // the tree's own keys
        continue;
      const QString before = editor->text();
      fired.clear();
      // With all text selected, an editor command bound to the same key (upper-casing, cutting a
      // line) would visibly change the text, which the second check catches.
      editor->selectAll();
      QTest::keySequence(editor, action->shortcut());
      // Exactly one firing: zero means the editor swallowed the key, two would mean it was
      // delivered twice.
      EXPECT_EQ(fired.value(action), 1) << page << ' ' << action->shortcut().toString().toStdString();
      EXPECT_EQ(editor->text(), before) << page << ' ' << action->shortcut().toString().toStdString();
    }
  }
  // Keys the pages do not offer do nothing.
  QsciScintilla* lua = EditorOfPage(1);
  lua->setText(QStringLiteral("abc\ndef\n"));
  for (const char* key : {"Ctrl+U", "Ctrl+Shift+U", "Ctrl+L", "Ctrl+Shift+L", "Ctrl+T", "Ctrl+D"}) {
    lua->selectAll();
    // With the window's Ctrl+Shift+U action disabled, the key falls through to the editor, whose
    // own binding must also leave the text unchanged.
    Form->Action(QStringLiteral("acBlockUnindent"))->setEnabled(false); // Ctrl+Shift+U reaches the editor
    QTest::keySequence(lua, QKeySequence(QString::fromLatin1(key)));
    EXPECT_EQ(lua->text(), QStringLiteral("abc\ndef\n")) << key;
  }
}

TEST(GoToLineTarget, PastTheEndGoesToTheLastLineAndNonsenseGoesNowhere)
{
  struct RCase {
    const char* Value;
    int Lines;
    int Target;
  };
  const RCase cases[] = {
      {"1", 300, 0}, {" 17 ", 300, 16}, {"300", 300, 299}, {"9999", 300, 299},
      {"99999999999", 300, 299}, {"1", 0, 0}, {"0", 300, -1}, {"-5", 300, -1},
      {"abc", 300, -1}, {"", 300, -1}, {"3x", 300, -1},
  };
  for (const RCase& c : cases)
    EXPECT_EQ(GoToLineTarget(QString::fromLatin1(c.Value), c.Lines), c.Target) << c.Value;
}

TEST_F(MainFormUsabilityTest, GoToLineOffersTheRangeAndTheCurrentLine)
{
  ASSERT_TRUE(Form->OpenMap(Package));
  QsciScintilla* editor = EditorOfPage(1);
  editor->setCursorPosition(41, 3);
  Inputs = {QStringLiteral("9999")};
  Form->GoToLine();
  ASSERT_EQ(Prompts.size(), 1);
  EXPECT_EQ(Prompts[0].first, DKConsts().SGOTO_TEXT_FMT(uint(editor->lines())));
  EXPECT_EQ(Prompts[0].second, QStringLiteral("42"));
  int line, index;
  editor->getCursorPosition(&line, &index);
  // 9999 clamps to the last line. The script's final CRLF leaves an empty line after x300, so
  // lines() may be 301 and the target 300, which the check at 171 allows.
  EXPECT_EQ(line, editor->lines() - 1);
  EXPECT_GE(line, 299);
}

TEST_F(MainFormUsabilityTest, BookmarksShowInAVisibleMarginAndSurviveTheSyntaxMarks)
{
  ASSERT_TRUE(Form->OpenMap(Package));
  QsciScintilla* editor = EditorOfPage(1);
  editor->setCursorPosition(4, 0);
  Form->ToggleBookmark(7);
  const int marker = BookmarkMarkerBase + 7;
  ASSERT_TRUE(editor->markersAtLine(4) & (1 << marker));
  bool shown = false;
  // The bookmark is only visible if some margin has a width above zero and a mask that includes
  // its marker bit.
  for (int margin = 0; margin < editor->margins(); ++margin)
    shown |= editor->marginWidth(margin) > 0 && (editor->marginMarkerMask(margin) & (1 << marker));
  EXPECT_TRUE(shown);
  // A syntax error puts its own mark in the gutter; the bookmark stays.
  editor->insertAt(QStringLiteral("if then\r\n"), 0, 0);
  // Waits, with qWaitFor's default timeout, for marker 0 or 1 to appear on the broken first line.
  ASSERT_TRUE(QTest::qWaitFor([&] { return (editor->markersAtLine(0) & 0b11) != 0; })); // checked on a worker
  EXPECT_TRUE(editor->markersAtLine(5) & (1 << marker));
}

TEST_F(MainFormUsabilityTest, LineNumbersGetWiderAsTheTextGrows)
{
  ASSERT_TRUE(Form->OpenMap(Package));
  QsciScintilla* editor = EditorOfPage(1);
  // Width of margin 0, the line-number margin, with three-digit numbers for about 300 lines.
  const int narrow = editor->marginWidth(0);
  QString lines;
  // 28000 more lines push the count past 28000, so the numbers need five digits and the margin
  // must widen.
  for (int i = 0; i < 28000; ++i)
    lines += QStringLiteral("x = 1\r\n");
  editor->append(lines);
  EXPECT_GT(editor->marginWidth(0), narrow);
}

TEST_F(MainFormUsabilityTest, RecentMapsAreStoredAbsoluteAndAGoneOneIsNamedAndOffered)
{
  const QString previous = QDir::currentPath();
  // Opening by the relative name "m.krp" from inside the folder. The old directory is restored
  // before the assertion, so a failure can't leave it changed.
  QDir::setCurrent(Dir.path());
  const bool opened = Form->OpenMap(QStringLiteral("m.krp"));
  QDir::setCurrent(previous);
  ASSERT_TRUE(opened);
  // Entry 0 is the most recently opened file.
  const QString stored = AppIniOptions().MRUFiles.GetFile(0);
  // A folder is refused with its own message; the message text is the first one recorded.
  EXPECT_FALSE(Form->OpenMap(Dir.path())); // a folder is named as one, not as a missing file
  EXPECT_EQ(Messages.value(0), DKConsts().SMAP_IS_FOLDER_FMT(Dir.path()));
  Messages.clear();
  EXPECT_TRUE(QFileInfo(stored).isAbsolute()) << stored.toStdString();
  EXPECT_EQ(QFileInfo(stored).canonicalFilePath(), QFileInfo(Package).canonicalFilePath());
  Form->CloseMap();

  // The most recent file shows as menu item "&1 " followed by the stored path.
  auto recentItem = [&]() -> QAction* {
    for (QAction* a : Form->FilesMenu()->actions())
      if (a->text() == QStringLiteral("&1 ") + stored)
        return a;
    return nullptr;
  };
  // Moving the package away makes the recent entry point at a missing file.
  ASSERT_TRUE(QFile::rename(Package, Package + QStringLiteral(".moved")));
  // The first gone-file question is answered false, so the entry stays. The second is answered
  // true, which removes it, empties the list, and leaves no map open.
  Answers = {false}; // keep it listed
  recentItem()->trigger();
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_EQ(Messages[0], DKConsts().SMRU_FILE_GONE_FMT(stored));
  EXPECT_TRUE(recentItem());
  Answers = {true};
  recentItem()->trigger();
  EXPECT_FALSE(recentItem());
  EXPECT_TRUE(AppIniOptions().MRUFiles.Files().isEmpty());
  EXPECT_EQ(Form->MapManager(), nullptr);
}

TEST_F(MainFormUsabilityTest, TitleNamesMapAndPageAndTheStatusLineTheCaret)
{
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Kaldoran Map Scripts Editor"));
  ASSERT_TRUE(Form->OpenMap(Package));
  QsciScintilla* editor = EditorOfPage(1);
  editor->setCursorPosition(4, 2);
  Form->UpdateActions();
  // "[*]" is Qt's placeholder, shown as "*" only while the window is modified. The caret at
  // zero-based (4, 2) is reported one-based as 5, 3.
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("MapScript.lua[*] - m.krp - Kaldoran Map Scripts Editor"));
  EXPECT_FALSE(Form->isWindowModified());
  EXPECT_EQ(Form->CaretStatusText(), DKConsts().SCARET_POS_FMT(5, 3));
  editor->insert(QStringLiteral("z"));
  Form->UpdateActions();
  EXPECT_TRUE(Form->isWindowModified());
  Form->CloseMap();
  Answers.clear();
  // Once the map is closed, the next refresh restores the bare title and clears the caret status.
  Form->UpdateActions();
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Kaldoran Map Scripts Editor"));
  EXPECT_TRUE(Form->CaretStatusText().isEmpty());
}

TEST_F(MainFormUsabilityTest, WindowSizeAndSplitterAreKeptInTheOptions)
{
  Form->resize(720, 520);
  auto* splitter = Form->findChild<QSplitter*>(QStringLiteral("Splitter1"));
  splitter->setSizes({300, 400});
  // Reads back what the splitter actually applied, since setSizes may adjust the requested sizes.
  const QList<int> sizes = splitter->sizes();
  QCloseEvent close;
  // Sending the close event directly runs the form's close handling, which must accept it and
  // write Geometry under WINDOW.
  QCoreApplication::sendEvent(Form.get(), &close);
  ASSERT_TRUE(close.isAccepted());
  EXPECT_FALSE(AppIniOptions().IniFile.ReadString("WINDOW", "Geometry", {}).isEmpty());

  // A new form must restore the same size and splitter sizes from the options written on close.
  Form = std::make_unique<TMainForm>();
  EXPECT_EQ(Form->size(), QSize(720, 520));
  EXPECT_EQ(Form->findChild<QSplitter*>(QStringLiteral("Splitter1"))->sizes(), sizes);
}

TEST_F(MainFormUsabilityTest, TreeMenuOffersTheMapCommandsAndRenameForPackageFiles)
{
  // With map.xdb not opened, only the script page opens, which is why one page is left at the end.
  AppIniOptions().OpenMapXDB = false;
  ASSERT_TRUE(Form->OpenMap(Package));
  QStringList items;
  for (QAction* action : Form->TreeMenu()->actions())
    if (!action->isSeparator())
      items.append(action->objectName());
  // Menu command names in order, with separators skipped.
  EXPECT_EQ(items, QStringList({"acOpenEntry", "acCreateFolder", "acCreateTXTFile", "acCreateLUAFile",
                                "acRenameEntry", "acDeleteFolderOrFile", "acRefresh"}));
  Form->KRPFrame()->SelectPath(MapDir + QStringLiteral("notes.txt"));
  Form->UpdateActions();
  EXPECT_TRUE(Form->Action(QStringLiteral("acRenameEntry"))->isEnabled());
  EXPECT_TRUE(Form->Action(QStringLiteral("acOpenEntry"))->isEnabled());
  Form->KRPFrame()->SelectPath(MapDir);
  Form->UpdateActions();
  EXPECT_FALSE(Form->Action(QStringLiteral("acRenameEntry"))->isEnabled()) << "a folder";

  // Refused names change nothing: an existing name (in any letter case), an invalid one.
  const QString notes = MapDir + QStringLiteral("notes.txt");
  struct RCase {
    const char* Name;
    QString Message;
  };
  // "NOTES.TXT" is refused because it matches notes.txt itself when letter case is ignored.
  // "a:b.txt" is refused as an invalid name.
  const RCase refused[] = {
      {"MapScript.lua", DKConsts().SRENAME_EXISTS_FMT(MapDir + "MapScript.lua")},
      {"NOTES.TXT", DKConsts().SRENAME_EXISTS_FMT(MapDir + "NOTES.TXT")},
      {"a:b.txt", DKConsts().SERROR_RENAME_FMT("a:b.txt")},
  };
  for (const RCase& c : refused) {
    Messages.clear();
    Form->KRPFrame()->SelectPath(notes);
    Form->UpdateActions();
    Inputs = {QString::fromLatin1(c.Name)};
    Form->RenameSelected();
    EXPECT_EQ(Messages, QStringList({c.Message})) << c.Name;
    // value_or("gone") turns a missing file into a mismatch instead of an empty optional.
    EXPECT_EQ(Form->MapManager()->OpenStream(notes).value_or("gone"), "hello\r\nworld\r\n") << c.Name;
  }

  // One rename: the bytes under the new name, the old name gone, the new one selected.
  Messages.clear();
  Form->KRPFrame()->SelectPath(notes);
  Form->UpdateActions();
  Inputs = {QStringLiteral("readme.txt")};
  Form->RenameSelected();
  EXPECT_TRUE(Messages.isEmpty()) << Messages.value(0).toStdString();
  EXPECT_FALSE(Form->MapManager()->Exists(notes));
  EXPECT_EQ(Form->MapManager()->OpenStream(MapDir + "readme.txt").value_or("gone"), "hello\r\nworld\r\n");
  EXPECT_EQ(Form->KRPFrame()->SelectedPath(true), MapDir + QStringLiteral("readme.txt"));

  // An open page follows its file to the new name.
  Form->KRPFrame()->SelectPath(MapDir + QStringLiteral("MapScript.lua"));
  Form->UpdateActions();
  Inputs = {QStringLiteral("Main.lua")};
  Form->RenameSelected();
  ASSERT_EQ(Form->GetPageCount(), 1);
  EXPECT_EQ(Form->GetPage(0).Editor->GetFileName(), MapDir + QStringLiteral("Main.lua"));
}

TEST_F(MainFormUsabilityTest, AboutBoxLinksTheHomePageOnlyWhenOneIsConfigured)
{
  Form->UpdateActions();
  // With no home page in the options, the action is disabled and the about box has no link label.
  EXPECT_FALSE(Form->Action(QStringLiteral("acOpenHomePage"))->isEnabled());
  EXPECT_FALSE(TAboutBox(Form.get()).findChild<QLabel*>(QStringLiteral("lblHomePage")));

  // Once COMMON/HomePage is set, the next refresh enables the action and a new about box links
  // that address.
  AppIniOptions().IniFile.WriteString("COMMON", "HomePage", "https://maps.test/kmse");
  Form->UpdateActions();
  EXPECT_TRUE(Form->Action(QStringLiteral("acOpenHomePage"))->isEnabled());
  TAboutBox box(Form.get());
  const QLabel* link = box.findChild<QLabel*>(QStringLiteral("lblHomePage"));
  ASSERT_TRUE(link);
  EXPECT_TRUE(link->text().contains(QStringLiteral("href=\"https://maps.test/kmse\"")));
}
