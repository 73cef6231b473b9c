// What the main window tells a user beyond its designed parts: the title names the map and the
// page, the status line the caret's place; the window keeps its size and place between runs;
// the map tree has a context menu with rename.
#include "app/UMainForm.h"

#include "app/UInputQuery.h"
#include "core/map/UMapManager.h"
#include "core/settings/UAppIniOptions.h"
#include "core/settings/UDKConsts.h"
#include "ui/UCutOffToolTips.h"
#include "ui/UErrorReport.h"
#include "ui/UMessages.h"
#include "ui/browser/UKRPFrame.h"

#include <Qsci/qsciscintilla.h>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeView>

namespace {
const QString WindowSection = QStringLiteral("WINDOW");
const QString BaseTitle = QStringLiteral("Kaldoran Map Scripts Editor");

QSplitter* MainSplitter(const QWidget* window)
{
  return window->findChild<QSplitter*>(QStringLiteral("Splitter1"));
}
} // namespace

void TMainForm::CreateFeedback()
{
  lblCaret = new QLabel(this);
  lblCaret->setObjectName(QStringLiteral("lblCaret"));
  statusBar()->addPermanentWidget(lblCaret);

  acOpenEntry = NewAction("acOpenEntry", QStringLiteral("&Открыть"), {}, "document-open");
  acRenameEntry = NewAction("acRenameEntry", QStringLiteral("Пере&именовать..."), QKeySequence(Qt::Key_F2), "edit-rename");
  connect(acOpenEntry, &QAction::triggered, this, [this] { Command([&] { OpenSelected(); }); });
  connect(acRenameEntry, &QAction::triggered, this, [this] { RenameSelected(); });
  // The tree's keys act only in the tree: Delete and F2 belong to the editors elsewhere.
  QTreeView* tree = KRPFrame1->Tree();
  for (QAction* action : {acRenameEntry, acDeleteFolderOrFile}) {
    action->setShortcutContext(Qt::WidgetShortcut);
    tree->addAction(action);
  }
  acDeleteFolderOrFile->setShortcut(QKeySequence::Delete);

  ppmnuTree = new QMenu(this);
  ppmnuTree->setObjectName(QStringLiteral("ppmnuTree"));
  ppmnuTree->addAction(acOpenEntry);
  ppmnuTree->addSeparator();
  ppmnuTree->addActions({acCreateFolder, acCreateTXTFile, acCreateLUAFile});
  ppmnuTree->addSeparator();
  ppmnuTree->addActions({acRenameEntry, acDeleteFolderOrFile});
  ppmnuTree->addSeparator();
  ppmnuTree->addAction(acRefresh);
  ppmnuTree->setToolTipsVisible(true); // the reason a command is greyed
  miFiles->setToolTipsVisible(true);
  ShowCutOffTextsAsToolTips(tree);
  tree->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(tree, &QWidget::customContextMenuRequested, this, &TMainForm::ShowTreeMenu);
  RestoreGeometry();
}

void TMainForm::ShowTreeMenu(const QPoint& pos)
{
  QTreeView* tree = KRPFrame1->Tree();
  const QModelIndex index = tree->indexAt(pos);
  if (index.isValid())
    tree->setCurrentIndex(index);
  UpdateActions();
  ppmnuTree->popup(tree->viewport()->mapToGlobal(pos));
}

// Run after every command and when idle: cheap, and it sets nothing that did not change.
void TMainForm::UpdateFeedback()
{
  QString title = BaseTitle;
  bool modified = false;
  if (FMapManager) {
    title = QFileInfo(FMapManager->ArchiveFileName()).fileName() + QStringLiteral(" - ") + title;
    const int page = GetActivePageIndex();
    if (page >= 0) {
      title = FPages[page].Editor->GetCaption() + QStringLiteral("[*] - ") + title;
      modified = FPages[page].Editor->IsModified();
    }
  }
  if (windowTitle() != title)
    setWindowTitle(title);
  setWindowModified(modified);
  const QString caret = CaretStatusText();
  if (lblCaret->text() != caret)
    lblCaret->setText(caret);

  const QString selected = FMapManager ? KRPFrame1->SelectedPath(true) : QString();
  const int entry = selected.isEmpty() ? -1 : FMapManager->IndexOf(selected);
  acOpenEntry->setEnabled(entry >= 0);
  acRenameEntry->setEnabled(entry >= 0 && FMapManager->KindAt(entry) == mekArchive);
  acOpenHomePage->setEnabled(!HomePage().isEmpty());
}

QString TMainForm::CaretStatusText() const
{
  QsciScintilla* editor = AppController().GetCurrentEditor();
  if (!editor)
    return {};
  const long position = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
  const long line = editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, position);
  const long column = editor->SendScintilla(QsciScintillaBase::SCI_GETCOLUMN, position);
  return DKConsts().SCARET_POS_FMT(uint(line + 1), uint(column + 1));
}

void TMainForm::OpenSelected()
{
  const QString path = FMapManager ? KRPFrame1->SelectedPath(true) : QString();
  if (!path.isEmpty())
    OpenPage(path, path);
}

// The package has no rename of its own: the file is written under the new name, then the old
// entry goes. Its page, when open, is closed first (asking about changes) and opened again.
void TMainForm::RenameSelected()
{
  Command([&] {
    if (!FMapManager || !acRenameEntry->isEnabled())
      return;
    const QString path = KRPFrame1->SelectedPath(true);
    const QString folder = path.left(path.lastIndexOf(u'/') + 1);
    QString name = path.mid(folder.size());
    if (!InputQuery(this, DKConsts().SCAPTION_RENAME(), DKConsts().SPROMT_RENAME(), name) ||
        name == path.mid(folder.size()))
      return;
    if (FMapManager->Exists(folder + name)) {
      ShowError(this, DKConsts().SRENAME_EXISTS_FMT(folder + name));
      return;
    }
    const int page = AppController().IndexOfPage(path);
    if (page >= 0 && !ClosePage(page, true))
      return;
    QString renamed;
    try {
      renamed = FMapManager->Rename(path, name);
    } catch (...) {
      KRPFrame1->RefreshTree();
      throw;
    }
    KRPFrame1->RefreshTree();
    KRPFrame1->SelectPath(renamed);
    if (page >= 0)
      OpenPage(renamed, renamed);
  });
}

void TMainForm::RestoreGeometry()
{
  const TIniDocument& ini = AppIniOptions().IniFile;
  const QByteArray geometry = QByteArray::fromBase64(ini.ReadString(WindowSection, QStringLiteral("Geometry"), {}).toLatin1());
  FGeometryRestored = !geometry.isEmpty() && restoreGeometry(geometry);
  QList<int> sizes;
  for (const QString& size : ini.ReadString(WindowSection, QStringLiteral("Splitter"), {}).split(u','))
    if (size.toInt() > 0)
      sizes.append(size.toInt());
  if (sizes.size() == 2)
    MainSplitter(this)->setSizes(sizes);
}

void TMainForm::SaveGeometry() const
{
  TIniDocument& ini = AppIniOptions().IniFile;
  ini.WriteString(WindowSection, QStringLiteral("Geometry"), QString::fromLatin1(saveGeometry().toBase64()));
  QStringList sizes;
  for (int size : MainSplitter(this)->sizes())
    sizes.append(QString::number(size));
  ini.WriteString(WindowSection, QStringLiteral("Splitter"), sizes.join(u','));
}

// A first start has no saved sizes: the tree is made wide enough for the names it shows, up to
// half the window.
void TMainForm::FitTreeToNames()
{
  if (FGeometryRestored)
    return;
  FGeometryRestored = true; // once: later the user's own sizes count
  QTreeView* tree = KRPFrame1->Tree();
  tree->resizeColumnToContents(0);
  const int wanted = tree->header()->sectionSize(0) + tree->frameWidth() * 2 +
                     tree->verticalScrollBar()->sizeHint().width() + 8;
  QSplitter* splitter = MainSplitter(this);
  const QList<int> sizes = splitter->sizes();
  const int total = sizes.value(0) + sizes.value(1);
  const int width = qBound(sizes.value(0), wanted, total / 2);
  splitter->setSizes({width, total - width});
}
