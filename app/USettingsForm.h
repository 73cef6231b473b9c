#pragma once
#include <QDialog>
#include <QList>
#include <QPair>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;

// " * Версия: Kaldoran" for the game installed in the folder (the unknown title when none is).
QString GameVersionLabel(const QString& folder);
// Adds a navigation node for "parent\child" under the first top-level node named parent (or a
// top-level node for any other path); the node carries the page index.
void AddPageNode(QTreeWidget* tree, const QString& path, int pageIndex);

// The settings dialog: a navigation tree on the left, one page of options per node.
class TSettingsForm : public QDialog {
  Q_OBJECT
public:
  explicit TSettingsForm(QWidget* parent = nullptr);

  // Fills the controls from the options and the language manager.
  void LoadFromOptions();
  // OK: writes the controls into the options, switches the language, closes with Accepted.
  void acOKExecute();

  QTreeWidget* NavigationTree() const { return JvPageListTreeView1; }
  QStackedWidget* Pages() const { return JvPageList1; }
  QLineEdit* FolderEdit() const { return JvDirectoryEdit1; }
  QLabel* VersionLabel() const { return lblKLDRVersion; }
  QListWidget* LanguageList() const { return tntlstbxLang; }
  QCheckBox* OpenMapXDBBox() const { return CheckBox1; }
  QCheckBox* OpenMapScriptBox() const { return CheckBox2; }
  const QList<QCheckBox*>& LintBoxes() const { return FLintBoxes; }
  int OpenFoldersChoice() const;
  void SetOpenFoldersChoice(int index);

private:
  void JvDirectoryEdit1Change();

  QTreeWidget* JvPageListTreeView1;
  QStackedWidget* JvPageList1;
  QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4;
  QCheckBox* chkSpellCheck; // takes effect on the Lua pages opened next
  QList<QCheckBox*> FLintBoxes; // one per lint kind, in kind order; the next check reads them
  QList<QRadioButton*> RadioGroup1;
  QLineEdit* JvDirectoryEdit1;
  QLabel* lblKLDRVersion;
  QListWidget* tntlstbxLang;
  QList<QPair<QString, int>> FLanguages;
  int FLanguageIndex = -1;
};
