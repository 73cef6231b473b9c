/*
 * Checks the settings dialog: how its navigation tree nests page paths, which page each node
 * shows, how the version label follows the game folder field, and how OK writes options back while
 * Cancel leaves them alone. Each test builds a TSettingsForm, calls LoadFromOptions to fill its
 * controls from the global AppIniOptions, changes some controls, and then accepts or rejects the
 * dialog. The options and the language are shared by all tests. For that reason the tests reset
 * AppIniOptions before they start, and the language test switches back to Russian at its end.
 */
#include "app/UMainForm.h"
#include "app/USettingsForm.h"
#include "core/settings/UAppIniOptions.h"
#include "core/settings/UDKConsts.h"
#include "core/settings/ULanguageManager.h"
#include "ui/UMessages.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include "support/ULanguageFixture.h"

#include <gtest/gtest.h>

namespace {
// Flattens the tree in iterator order into one line per node, written as text=page number taken
// from UserRole and indented by two spaces for a child, so a whole tree can be compared as a
// single list.
QStringList TreeLines(QTreeWidget* tree)
{
  QStringList lines;
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    lines.append(QString((*it)->parent() ? "  " : "") + (*it)->text(0) + u'=' +
                 QString::number((*it)->data(0, Qt::UserRole).toInt()));
  return lines;
}

} // namespace

TEST(SettingsForm, NavigationTreeNestsOnlyTwoPartPaths)
{
  QTreeWidget tree;
  AddPageNode(&tree, QStringLiteral("A"), 1);
  AddPageNode(&tree, QStringLiteral("A\\x y"), 2);
  AddPageNode(&tree, QStringLiteral("B\\c"), 3);         // no parent B: top level
  AddPageNode(&tree, QStringLiteral("A\\b\\c"), 4);      // three parts: whole path on top
  AddPageNode(&tree, QStringLiteral("x y\\z"), 5);       // the first node with that text, a child
  // A\x y nests under A, and x y\z nests under the x y node that the second call made. B\c finds
  // no node B, so its last part c goes on top. The three-part path stays whole at the top level.
  EXPECT_EQ(TreeLines(&tree), (QStringList{"A=1", "  x y=2", "  z=5", "c=3", "A\\b\\c=4"}));

  TSettingsForm form;
  // A new form opens on the Lua page, and its node, the *.lua child of the third top-level node,
  // is the current one.
  EXPECT_EQ(form.Pages()->currentWidget()->objectName(), QStringLiteral("jvspLua"));
  EXPECT_EQ(TreeLines(form.NavigationTree()).size(), 5);
  EXPECT_EQ(form.NavigationTree()->topLevelItemCount(), 4);
  QTreeWidgetItem* lua = form.NavigationTree()->topLevelItem(2)->child(0);
  EXPECT_EQ(lua->text(0), QStringLiteral("*.lua"));
  EXPECT_EQ(form.NavigationTree()->currentItem(), lua);
  // Every node is selected in turn to check that each one maps to a page that holds widgets.
  for (QTreeWidgetItemIterator it(form.NavigationTree()); *it; ++it) { // no node shows a blank page
    form.NavigationTree()->setCurrentItem(*it);
    EXPECT_FALSE(form.Pages()->currentWidget()->findChildren<QWidget*>().isEmpty()) << (*it)->text(0).toStdString();
  }
  // The fourth top-level node selects the languages page.
  form.NavigationTree()->setCurrentItem(form.NavigationTree()->topLevelItem(3));
  EXPECT_EQ(form.Pages()->currentWidget()->objectName(), QStringLiteral("jvspLangs"));
}

TEST(SettingsForm, VersionLabelFollowsTheFolder)
{
  AppIniOptions() = TAppIniOptions();
  TSettingsForm form;
  form.LoadFromOptions();
  EXPECT_EQ(form.VersionLabel()->text(), QStringLiteral(" * Версия: -")) << "an empty folder keeps the designed text";
  QTemporaryDir game;
  // An existing folder without the profile file yields the unknown-version text.
  form.FolderEdit()->setText(game.path());
  EXPECT_EQ(form.VersionLabel()->text(), QStringLiteral(" * Версия: Неизвестна"));
  QDir(game.path()).mkpath(QStringLiteral("profiles"));
  QFile cfg(game.filePath(QStringLiteral("profiles/autoexec_a1.cfg")));
  ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
  cfg.close();
  // With profiles/autoexec_a1.cfg present, the label names a version; the trailing slash shows
  // that a path ending in a separator is also recognised.
  form.FolderEdit()->setText(game.path() + u'/');
  EXPECT_EQ(form.VersionLabel()->text(), QStringLiteral(" * Версия: Kaldoran - Thornhold"));
}

TEST(SettingsForm, OkWritesTheOptionsAndSwitchesTheLanguageCancelDoesNot)
{
  // The English translation is loaded and the language starts as Russian, so a switch changes
  // texts that can be seen.
  LoadEnglishTranslation();
  AppIniOptions() = TAppIniOptions();
  LanguageManager().SetCurrentLanguage(TLanguageManager::Russian);
  // The main window is built before any switch, so the test can check that switching the language
  // retranslates actions that already exist.
  TMainForm window;
  {
    TSettingsForm form;
    form.LoadFromOptions();
    // Row 0 of the list is the current language, Russian.
    ASSERT_EQ(form.LanguageList()->currentRow(), 0);
    form.OpenMapXDBBox()->setChecked(false);
    form.LanguageList()->setCurrentRow(LanguageManager().IndexOfLanguage(TLanguageManager::English));
    form.reject();
  }
  // After Cancel, OpenMapXDB keeps its default of true and the language has not changed.
  EXPECT_TRUE(AppIniOptions().OpenMapXDB);
  EXPECT_EQ(LanguageManager().CurrentLanguage(), TLanguageManager::Russian);

  {
    TSettingsForm form;
    form.LoadFromOptions();
    // A folder that does not exist is still stored exactly as typed.
    form.FolderEdit()->setText(QStringLiteral("/no/such/game"));
    form.OpenMapXDBBox()->setChecked(false);
    form.SetOpenFoldersChoice(2);
    form.LanguageList()->setCurrentRow(LanguageManager().IndexOfLanguage(TLanguageManager::English));
    form.acOKExecute();
    EXPECT_EQ(form.result(), QDialog::Accepted);
  }
  EXPECT_FALSE(AppIniOptions().OpenMapXDB);
  EXPECT_EQ(AppIniOptions().OpenFolders, 2);
  EXPECT_EQ(AppIniOptions().KLDRPath, QStringLiteral("/no/such/game"));
  EXPECT_EQ(AppIniOptions().Lang, TLanguageManager::English);
  // The window's texts followed the switch to English. Setting Russian again retranslates them
  // back and leaves the global language as later tests expect.
  EXPECT_EQ(window.Action(QStringLiteral("acSettings"))->text(), QStringLiteral("Se&ttings"));
  EXPECT_EQ(window.HeaderText(), QStringLiteral("Map file:"));
  LanguageManager().SetCurrentLanguage(TLanguageManager::Russian);
  EXPECT_EQ(window.Action(QStringLiteral("acSettings"))->text(), QStringLiteral("&Настройки"));
}

TEST(SettingsForm, ASwitchPerLintKindReadsAndWritesItsOption)
{
  AppIniOptions() = TAppIniOptions();
  // Shadowing is turned off before the load, so its box is the one that should show unchecked.
  AppIniOptions().LintShadowing = false;
  TSettingsForm form;
  form.LoadFromOptions();
  // There are five boxes in a fixed order; the fourth follows LintShadowing and the first follows
  // LintUndefinedGlobals.
  ASSERT_EQ(form.LintBoxes().size(), 5);
  QList<bool> shown;
  for (QCheckBox* box : form.LintBoxes())
    shown << box->isChecked();
  EXPECT_EQ(shown, (QList<bool>{true, true, true, false, true}));
  form.LintBoxes()[3]->setChecked(true);
  form.LintBoxes()[0]->setChecked(false);
  form.acOKExecute();
  EXPECT_TRUE(AppIniOptions().LintShadowing);
  EXPECT_FALSE(AppIniOptions().LintUndefinedGlobals);
  // A box the test did not touch keeps its option.
  EXPECT_TRUE(AppIniOptions().LintArgumentCount);
  // The options are reset after OK so that the changed lint options do not carry into later tests.
  AppIniOptions() = TAppIniOptions();
}
