// Everything the mouse reaches in menus and dialogs is reachable from the keyboard, in both
// languages: each menu item and dialog button has its own mnemonic, Alt+letter opens a menu
// from inside an editor, F10 goes to the menu bar.
#include "app/UMainForm.h"
#include "app/USettingsForm.h"
#include "core/settings/UAppIniOptions.h"
#include "core/settings/UDKConsts.h"
#include "core/settings/ULanguageFile.h"
#include "core/settings/ULanguageManager.h"
#include "ui/UMessages.h"
#include "ui/editors/UCommonTabbedEditorFrame.h"
#include "ui/browser/UEmbFileChooseDialog.h"
#include "ui/search/UReplaceForm.h"
#include "ui/search/UReplaceQueryForm.h"
#include "ui/search/USearchForm.h"
#include "ui/search/USearchInFilesForm.h"
#include "support/ULanguageFixture.h"
#include "support/UZipFixture.h"

#include <Qsci/qsciscintilla.h>
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Folder of the package's map entries. The descriptor in it points to MapScript.xdb, which names
// MapScript.lua.
const QString MapDir = QStringLiteral("Maps/SingleMissions/M/");


// Returns the Alt shortcut Qt derives from the ampersand in a text, as a string such as "Alt+N".
// It returns an empty string when the text has no mnemonic.
QString Mnemonic(const QString& text) { return QKeySequence::mnemonic(text).toString(); }

// Each visible item of the menu has a mnemonic no other item of the same menu has.
void ExpectOwnMnemonics(const QList<QAction*>& items, const QString& menu)
{
  // Maps each key already used in this menu to the text of the item that took it, so a clash can
  // name both items. Submenus are checked recursively with a map of their own, because a letter
  // may repeat across levels.
  QMap<QString, QString> taken;
  for (QAction* item : items) {
    // Separators and hidden items cannot be reached, so they need no key.
    if (item->isSeparator() || !item->isVisible())
      continue;
    const QString key = Mnemonic(item->text());
    EXPECT_FALSE(key.isEmpty()) << menu.toStdString() << ": " << item->text().toStdString();
    // A keyless item has already been reported. Skipping it stops every keyless item from also
    // counting as a clash with the others.
    if (key.isEmpty())
      continue;
    EXPECT_FALSE(taken.contains(key)) << menu.toStdString() << ": " << item->text().toStdString() << " and "
                                      << taken.value(key).toStdString();
    taken.insert(key, item->text());
    if (item->menu())
      ExpectOwnMnemonics(item->menu()->actions(), item->text());
  }
}

// Each push button of the dialog has a mnemonic that no other control of the dialog has.
void ExpectButtonMnemonics(const QWidget& dialog)
{
  // Gathers the keys of every button, check boxes and radio buttons included, and of every label
  // that hands focus to a buddy, since all of these react to the same Alt letter. A multimap keeps
  // duplicates so they can be counted.
  QMultiMap<QString, QString> keys;
  for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
    keys.insert(Mnemonic(button->text()), button->text());
  for (const QLabel* label : dialog.findChildren<QLabel*>())
    if (label->buddy())
      keys.insert(Mnemonic(label->text()), label->text());
  // Only push buttons must have a key. A count of 1 means no other control holds that key.
  for (const QPushButton* button : dialog.findChildren<QPushButton*>()) {
    const QString key = Mnemonic(button->text());
    EXPECT_FALSE(key.isEmpty()) << dialog.objectName().toStdString() << ": " << button->text().toStdString();
    EXPECT_EQ(keys.count(key), 1) << dialog.objectName().toStdString() << ": " << button->text().toStdString();
  }
}

class KeyboardAccessTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Resets the global options object so that settings changed by an earlier test do not carry
    // over.
    AppIniOptions() = TAppIniOptions();
    // Message boxes are answered yes without being shown. The previous handler is put back in
    // TearDown.
    FOldMessages = SetMessageHandler([](TMessageKind, const QString&) { return true; });
    Package = Dir.filePath(QStringLiteral("m.krp"));
    WritePackage(Package, {
        {MapDir + QStringLiteral("map.xdb"), "<AdvMapDesc><MapScript href=\"MapScript.xdb#xpointer(/Script)\"/></AdvMapDesc>"},
        {MapDir + QStringLiteral("MapScript.xdb"), "<Script><FileName href=\"MapScript.lua\"/></Script>"},
        {MapDir + QStringLiteral("MapScript.lua"), "x = 1\r\n"},
    });
    // Makes English available as a language so the tests can switch to it.
    LoadEnglishTranslation();
    Form = std::make_unique<TMainForm>();
  }
  void TearDown() override
  {
    // The current language is process-wide, so it is set back to Russian before later tests run.
    LanguageManager().SetCurrentLanguage(TLanguageManager::Russian);
    Form.reset();
    SetMessageHandler(FOldMessages);
  }

  QTemporaryDir Dir;
  QString Package;
  std::unique_ptr<TMainForm> Form;

private:
  TMessageHandler FOldMessages;
};
} // namespace

TEST_F(KeyboardAccessTest, EveryMenuItemAndDialogButtonHasItsOwnMnemonic)
{
  // The first open puts the map into the recent list, so the File menu carries its dynamic item
  // when it is checked.
  ASSERT_TRUE(Form->OpenMap(Package));
  Form->CloseMap();
  ASSERT_TRUE(Form->OpenMap(Package)); // a recent map listed, pages in the window menu
  // Emitting aboutToShow fills the window menu with its page items, as happens when the user opens
  // it.
  emit Form->WindowsMenu()->aboutToShow();
  Form->OpenPage(MapDir + QStringLiteral("MapScript.lua"), MapDir + QStringLiteral("MapScript.lua"));
  auto* script = dynamic_cast<TCommonTabbedEditorFrame*>(Form->GetPage(Form->GetActivePageIndex()).Editor);
  ASSERT_TRUE(script && script->GetTextEditor());
  TSearchForm find;
  TReplaceForm replace;
  TReplaceQueryForm query;
  TSearchInFilesForm inFiles;
  TSettingsForm settings;
  TEmbFileChooseDialog chooser;
  // The same widgets are checked in both languages, so retranslating in place must also keep the
  // keys distinct.
  for (int language : {TLanguageManager::Russian, TLanguageManager::English}) {
    SCOPED_TRACE(language);
    LanguageManager().SetCurrentLanguage(language);
    ExpectOwnMnemonics(Form->menuBar()->actions(), QStringLiteral("menu bar"));
    for (QMenu* popup : {Form->EditorMenu(), Form->PagesMenu(), Form->TreeMenu(), Form->FilterMenu()})
      ExpectOwnMnemonics(popup->actions(), popup->objectName());
    // Owned here and deleted at the end of each round.
    const std::unique_ptr<QMenu> scriptMenu(Form->NewEditorMenu(script, script->GetTextEditor()));
    EXPECT_EQ(scriptMenu->actions().size(), Form->EditorMenu()->actions().size() + 4); // definition, references, rename
    ExpectOwnMnemonics(scriptMenu->actions(), QStringLiteral("script editor menu"));
    for (const QWidget* dialog : std::initializer_list<const QWidget*>{&find, &replace, &query, &inFiles, &settings, &chooser})
      ExpectButtonMnemonics(*dialog);
  }
  // After the loop the language is English, so this pins the key of the prompt's skip button to N.
  EXPECT_EQ(Mnemonic(query.findChild<QPushButton*>(QStringLiteral("btnSkip"))->text()), QStringLiteral("Alt+N"));
}

TEST_F(KeyboardAccessTest, ThePromptsButtonsHaveTheirOwnMnemonics)
{
  // An empty handler makes AskSaveAll show a real message box. The old handler is restored at the
  // end.
  const TMessageHandler handler = SetMessageHandler({}); // the real box
  for (int language : {TLanguageManager::Russian, TLanguageManager::English}) {
    SCOPED_TRACE(language);
    LanguageManager().SetCurrentLanguage(language);
    const TDKConsts& c = DKConsts();
    // Each three-way prompt must give its answers three distinct, non-empty keys. A set of size 3
    // that does not contain the empty string proves both.
    for (const QStringList& choices : {QStringList{c.SCHOICE_RELOAD(), c.SCHOICE_KEEP_MINE(), c.SCHOICE_DECIDE_LATER()},
                                       QStringList{c.SCHOICE_RESTORE(), c.SCHOICE_DISCARD(), c.SCHOICE_SHOW_LATER()}}) {
      QSet<QString> keys;
      for (const QString& choice : choices)
        keys.insert(Mnemonic(choice));
      EXPECT_EQ(keys.size(), 3) << choices.join(' ').toStdString();
      EXPECT_FALSE(keys.contains(QString())) << choices.join(' ').toStdString();
    }
    // The real question before modified pages are dropped, its buttons in the answers' order.
    QTimer::singleShot(0, [&c] {
      // The zero-delay timer fires inside the modal box's event loop, after AskSaveAll has shown
      // the box, so the active modal widget is that box.
      QWidget* box = QApplication::activeModalWidget();
      QPushButton* discard = nullptr;
      if (box) {
        ExpectButtonMnemonics(*box);
        for (QPushButton* button : box->findChildren<QPushButton*>())
          if (button->text() == c.SCHOICE_DISCARD())
            discard = button;
      }
      // Clicking discard ends the modal loop. If the button is missing, closing the box still lets
      // AskSaveAll return, so the test fails instead of hanging.
      EXPECT_TRUE(discard);
      if (discard)
        discard->click();
      else if (box)
        box->close();
    });
    EXPECT_EQ(AskSaveAll(Form.get(), QStringLiteral("modified")), saDiscard);
  }
  SetMessageHandler(handler);
}

TEST_F(KeyboardAccessTest, AltLetterAndF10ReachTheMenusFromAnEditor)
{
  ASSERT_TRUE(Form->OpenMap(Package));
  LanguageManager().SetCurrentLanguage(TLanguageManager::English); // Latin keys for Latin mnemonics
  Form->show();
  Form->activateWindow();
  // The shortcuts under test need the window active before keys are sent.
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  // The last page is made current so that its editor is the visible one that takes focus.
  Form->PageControl()->setCurrentIndex(Form->GetPageCount() - 1);
  auto* editor = Form->GetPage(Form->GetPageCount() - 1).Editor->GetFrame()->findChild<QsciScintilla*>();
  ASSERT_TRUE(editor);
  editor->setFocus();
  // Kept to prove that Alt+letter reaches the menus and types nothing into the editor.
  const QString before = editor->text();

  // Alt+F opens the File menu. The menu is hidden again so the next key goes back to the editor.
  QTest::keyClick(editor, Qt::Key_F, Qt::AltModifier);
  EXPECT_TRUE(Form->FilesMenu()->isVisible());
  Form->FilesMenu()->hide();
  QTest::keyClick(editor, Qt::Key_S, Qt::AltModifier);
  EXPECT_EQ(Form->menuBar()->activeAction()->text(), QStringLiteral("&Search"));
  Form->menuBar()->activeAction()->menu()->hide();
  EXPECT_EQ(editor->text(), before);

  // F10 makes the first item of the menu bar, the File menu, the active one.
  QTest::keyClick(editor, Qt::Key_F10);
  EXPECT_EQ(Form->menuBar()->activeAction(), Form->FilesMenu()->menuAction());
  Form->FilesMenu()->hide();
}
