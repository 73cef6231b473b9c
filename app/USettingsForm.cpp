/*
 * Builds the settings dialog in code: a navigation tree in a splitter beside a stack of pages,
 * each page holding one group box of controls, with OK and Cancel beneath. Each tree node stores
 * its page's stack index, and selecting a node shows that page. LoadFromOptions copies the
 * application options and the language manager's list into the controls. acOKExecute copies them
 * back, switches the language when a row is chosen, and accepts the dialog.
 */
#include "app/USettingsForm.h"

#include "core/lua/ULuaLintOptions.h"
#include "core/resources/UResourcesCache.h"
#include "core/settings/UAppIniOptions.h"
#include "core/settings/UDKConsts.h"
#include "core/settings/ULanguageManager.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// Picks the title from the profile DetectProfile finds in the folder, with any other result giving
// the unknown text, and formats it after the version word.
QString GameVersionLabel(const QString& folder)
{
  const TDKConsts& c = DKConsts();
  QString title;
  switch (TResourcesCache::DetectProfile(folder)) {
  case gpBase:
    title = c.SKLDR_TITLE();
    break;
  case gpAddon1:
    title = c.SKLDRA1_TITLE();
    break;
  case gpAddon2:
    title = c.SKLDRA2_TITLE();
    break;
  default:
    title = c.SUNKNOWN();
  }
  return TDKConsts::Format(QStringLiteral(" * %s: %s"), {c.SVERSION(), title});
}

void AddPageNode(QTreeWidget* tree, const QString& path, int pageIndex)
{
  const QStringList parts = path.split(u'\\');
  QTreeWidgetItem* parent = nullptr;
  // Only a two-part path looks for a parent, so "Editors\*.lua" finds the earlier "Editors" node.
  // With no such node the child still gets only its second part and lands at the top level. One
  // part or three keep the whole path as the text.
  if (parts.size() == 2) {
    // the first node in tree order with that text
    QTreeWidgetItemIterator it(tree);
    // The iterator walks every node in pre-order, not only the top-level ones, and the loop stops
    // at the first match.
    for (; *it && !parent; ++it)
      if ((*it)->text(0) == parts[0])
        parent = *it;
  }
  auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
  item->setText(0, parts.size() == 2 ? parts[1] : path);
  // UserRole holds the stack index that the currentItemChanged handler reads back.
  item->setData(0, Qt::UserRole, pageIndex);
}

namespace {
// These values are stack indices, and they hold only because the constructor calls Page in this
// same order.
enum { jvspCommons, jvspLua, jvspPath, jvspLangs };

// Adds a page to the end of the stack with one group box at its top and a stretch below it. The
// box comes back through group for the caller to name and fill.
QWidget* Page(QStackedWidget* pages, const char* name, QGroupBox** group, const QString& title)
{
  auto* page = new QWidget(pages);
  page->setObjectName(QLatin1String(name));
  auto* layout = new QVBoxLayout(page);
  *group = new QGroupBox(title, page);
  layout->addWidget(*group);
  layout->addStretch();
  pages->addWidget(page);
  return page;
}

// Sets the object name and hands the widget back, so creating and naming fit in one expression.
template <class W>
W* Named(W* widget, const char* name)
{
  widget->setObjectName(QLatin1String(name));
  return widget;
}
} // namespace

TSettingsForm::TSettingsForm(QWidget* parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("SettingsForm"));
  setWindowTitle(QStringLiteral("Настройки"));
  resize(535, 363);

  auto* splitter = Named(new QSplitter(this), "Splitter1");
  JvPageListTreeView1 = Named(new QTreeWidget(splitter), "JvPageListTreeView1");
  JvPageListTreeView1->setHeaderHidden(true);
  JvPageListTreeView1->setMinimumWidth(129);
  JvPageList1 = Named(new QStackedWidget(splitter), "JvPageList1");
  // The starting widths of 129 and 406 add up to the dialog's 535, and the stretch factor gives
  // any later growth to the pages.
  splitter->setSizes({129, 406});
  splitter->setStretchFactor(1, 1);

  QGroupBox* group = nullptr;
  Page(JvPageList1, "jvspCommons", &group, QStringLiteral("При открытии карты"));
  group->setObjectName(QStringLiteral("GroupBox1"));
  auto* commons = new QVBoxLayout(group);
  CheckBox1 = Named(new QCheckBox(QStringLiteral("Открывать map.xdb (требует много ресурсов, замедляет загрузку)"), group), "CheckBox1");
  CheckBox2 = Named(new QCheckBox(QStringLiteral("Открывать MapScript.lua"), group), "CheckBox2");
  commons->addWidget(CheckBox1);
  commons->addWidget(CheckBox2);
  auto* radio = Named(new QGroupBox(QStringLiteral("Открывать папки"), group), "RadioGroup1");
  auto* radioLayout = new QVBoxLayout(radio);
  // A button's position in RadioGroup1 is the OpenFolders value stored in the options, so the
  // order of the captions matters.
  int n = 0;
  for (const QString& caption : {QStringLiteral("Не открывать"), QStringLiteral("Только папку карты"),
                                 QStringLiteral("Папку карты + все вложенные"), QStringLiteral("Все")}) {
    auto* button = new QRadioButton(caption, radio);
    button->setObjectName(QStringLiteral("RadioGroup1_%1").arg(n++));
    radioLayout->addWidget(button);
    RadioGroup1.append(button);
  }
  commons->addWidget(radio);

  Page(JvPageList1, "jvspLua", &group, QStringLiteral("LUA-редактор"));
  group->setObjectName(QStringLiteral("GroupBox2"));
  auto* lua = new QVBoxLayout(group);
  CheckBox4 = Named(new QCheckBox(QStringLiteral("При вставке имени файла использовать \"GetMapDataPath()..\""), group), "CheckBox4");
  CheckBox3 = Named(new QCheckBox(QStringLiteral("Показывать полное описание параметров функции"), group), "CheckBox3");
  lua->addWidget(CheckBox4);
  lua->addWidget(CheckBox3);
  chkSpellCheck = Named(new QCheckBox(QStringLiteral("Проверять орфографию в строках и комментариях"), group), "chkSpellCheck");
  lua->addWidget(chkSpellCheck);
  auto* lint = Named(new QGroupBox(QStringLiteral("Предупреждения о скрипте"), group), "GroupBoxLint");
  auto* lintLayout = new QVBoxLayout(lint);
  // Listed in lint-kind order: entry k becomes FLintBoxes[k], which is read and written as bit k
  // and as TLuaLintKind(k).
  const std::pair<const char*, const char16_t*> lintBoxes[lkKindCount] = {
      {"chkLintUndefinedGlobals", u"&Глобальные имена, которые нигде не заданы"},
      {"chkLintArgumentCount", u"&Число аргументов функций библиотек"},
      {"chkLintUnusedLocals", u"&Неиспользуемые локальные переменные"},
      {"chkLintShadowing", u"&Локальные, скрывающие другие локальные"},
      {"chkLintLibraryAssignment", u"&Присваивание функциям библиотек"},
  };
  for (const auto& [name, caption] : lintBoxes) {
    FLintBoxes.append(Named(new QCheckBox(QString::fromUtf16(caption), lint), name));
    lintLayout->addWidget(FLintBoxes.last());
  }
  lua->addWidget(lint);

  Page(JvPageList1, "jvspPath", &group, QStringLiteral("Настройки путей"));
  group->setObjectName(QStringLiteral("GroupBox3"));
  auto* paths = new QVBoxLayout(group);
  paths->addWidget(Named(new QLabel(QStringLiteral("Папка с установленными Kaldr"), group), "lblKLDRPath"));
  auto* folderRow = new QHBoxLayout;
  JvDirectoryEdit1 = Named(new QLineEdit(group), "JvDirectoryEdit1");
  auto* browse = Named(new QToolButton(group), "btnBrowseKLDRPath");
  browse->setIcon(QIcon::fromTheme(QStringLiteral("document-open-folder")));
  folderRow->addWidget(JvDirectoryEdit1);
  folderRow->addWidget(browse);
  paths->addLayout(folderRow);
  lblKLDRVersion = Named(new QLabel(QStringLiteral(" * Версия: -"), group), "lblKLDRVersion");
  lblKLDRVersion->setStyleSheet(QStringLiteral("color: grey"));
  paths->addWidget(lblKLDRVersion);
  connect(browse, &QToolButton::clicked, this, [this] {
    // Starts in the folder typed so far. A cancelled dialog returns an empty string and leaves the
    // text as it was.
    const QString folder = QFileDialog::getExistingDirectory(this, {}, JvDirectoryEdit1->text());
    if (!folder.isEmpty())
      JvDirectoryEdit1->setText(folder);
  });
  // Also fires for the setText in LoadFromOptions, so the version label follows a loaded folder as
  // well as typing; it probes the folder on every change.
  connect(JvDirectoryEdit1, &QLineEdit::textChanged, this, &TSettingsForm::JvDirectoryEdit1Change);

  Page(JvPageList1, "jvspLangs", &group, QStringLiteral("Язык"));
  group->setObjectName(QStringLiteral("GroupBox4"));
  auto* langs = new QVBoxLayout(group);
  tntlstbxLang = Named(new QListWidget(group), "tntlstbxLang");
  langs->addWidget(tntlstbxLang);
  JvPageList1->setCurrentIndex(jvspLua);

  auto* ok = Named(new QPushButton(QStringLiteral("&OK"), this), "acOK");
  auto* cancel = Named(new QPushButton(QStringLiteral("О&тмена"), this), "acCancel");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &TSettingsForm::acOKExecute);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(splitter, 1);
  layout->addLayout(buttons);

  // FormCreate: the navigation tree.
  const TDKConsts& c = DKConsts();
  const QString editors = c.SOPTIONS_EDITORS();
  // Nodes are added in display order. Both the Editors node and its *.lua child lead to the Lua
  // page.
  AddPageNode(JvPageListTreeView1, c.SOPTIONS_PATHS(), jvspPath);
  AddPageNode(JvPageListTreeView1, c.SOPTIONS_COMMONS(), jvspCommons);
  // Only the Lua editor has settings: no node leads to an empty page.
  AddPageNode(JvPageListTreeView1, editors, jvspLua);
  AddPageNode(JvPageListTreeView1, editors + QStringLiteral("\\*.lua"), jvspLua);
  AddPageNode(JvPageListTreeView1, c.SOPTIONS_LANG(), jvspLangs);
  JvPageListTreeView1->expandAll();
  // Connected before the initial selection, so selecting the Lua node below also goes through this
  // handler. A null item is ignored.
  connect(JvPageListTreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (item)
      JvPageList1->setCurrentIndex(item->data(0, Qt::UserRole).toInt());
  });
  // The dialog opens on the Lua editor's page, its own node (not the Editors one) selected.
  for (QTreeWidgetItemIterator it(JvPageListTreeView1); *it; ++it)
    if ((*it)->data(0, Qt::UserRole).toInt() == jvspLua && (*it)->parent()) {
      JvPageListTreeView1->setCurrentItem(*it);
      break;
    }
  LanguageManager().Register(this);
}

// Returns the index of the checked button, or -1 when none is checked.
int TSettingsForm::OpenFoldersChoice() const
{
  for (int i = 0; i < RadioGroup1.size(); ++i)
    if (RadioGroup1[i]->isChecked())
      return i;
  return -1;
}

void TSettingsForm::SetOpenFoldersChoice(int index)
{
  // An out-of-range index, such as a stored value above 3, leaves the buttons as they are.
  if (index >= 0 && index < RadioGroup1.size())
    RadioGroup1[index]->setChecked(true);
}

void TSettingsForm::LoadFromOptions()
{
  const TLanguageManager& languages = LanguageManager();
  // Rebuilt on every call, so the row indices match the manager's languages as they are now.
  FLanguages.clear();
  FLanguageIndex = -1;
  for (int i = 0; i < languages.LanguageCount(); ++i) {
    FLanguages.append({languages.LanguageName(i), languages.LanguageId(i)});
    if (languages.LanguageId(i) == languages.CurrentLanguage())
      FLanguageIndex = i;
  }
  // When the current language id is not in the list, the first row is selected instead.
  if (FLanguageIndex < 0)
    FLanguageIndex = 0;

  const TAppIniOptions& o = AppIniOptions();
  JvDirectoryEdit1->setText(o.KLDRPath);
  CheckBox1->setChecked(o.OpenMapXDB);
  CheckBox2->setChecked(o.OpenMapScriptLUA);
  SetOpenFoldersChoice(o.OpenFolders);
  CheckBox4->setChecked(o.UseGetMapDataPath);
  CheckBox3->setChecked(o.UseLongParamsDesc);
  chkSpellCheck->setChecked(o.SpellCheck);
  for (int k = 0; k < lkKindCount; ++k)
    FLintBoxes[k]->setChecked(LuaLintKindsOf(o) & (1u << k));
  tntlstbxLang->clear();
  for (const auto& [name, id] : FLanguages)
    tntlstbxLang->addItem(name);
  tntlstbxLang->setCurrentRow(FLanguageIndex);
}

void TSettingsForm::JvDirectoryEdit1Change()
{
  lblKLDRVersion->setText(GameVersionLabel(JvDirectoryEdit1->text()));
}

void TSettingsForm::acOKExecute()
{
  TAppIniOptions& o = AppIniOptions();
  o.KLDRPath = JvDirectoryEdit1->text();
  o.OpenMapXDB = CheckBox1->isChecked();
  o.OpenMapScriptLUA = CheckBox2->isChecked();
  // When no button is checked (-1), the value is stored as 0.
  o.OpenFolders = uint8_t(qMax(0, OpenFoldersChoice()));
  const int row = tntlstbxLang->currentRow();
  // With no row selected (-1), both the language setting and the current language stay unchanged.
  if (row >= 0 && row < FLanguages.size()) {
    o.Lang = FLanguages[row].second;
    LanguageManager().SetCurrentLanguage(o.Lang);
  }
  o.UseGetMapDataPath = CheckBox4->isChecked();
  o.UseLongParamsDesc = CheckBox3->isChecked();
  o.SpellCheck = chkSpellCheck->isChecked();
  for (int k = 0; k < lkKindCount; ++k)
    LuaLintOption(o, TLuaLintKind(k)) = FLintBoxes[k]->isChecked();
  // Accepted is reached only through this path; Cancel calls reject and writes nothing.
  accept();
}
