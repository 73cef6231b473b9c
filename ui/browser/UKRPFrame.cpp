/*
 * Wraps a single-column QTreeView over a TKRPTreeModel into a widget showing the map manager's
 * entries, adding keyboard search, selection helpers and open and select callbacks. BuildTree
 * keeps the manager, filter and showOthers in fields. Rebuild refills the model from the manager
 * and opens folders by the open-folders mode. RefreshTree wraps Rebuild while keeping expanded
 * folders and scroll position. Keys in the nested view go to callbacks set in the constructor, and
 * printable text feeds TKRPIncrementalSearch, whose text the model looks up from the current node.
 * RefreshTree, SetFilter and SetShowOthers do nothing visible until BuildTree has run once.
 */
#include "ui/browser/UKRPFrame.h"

#include "core/map/UMapManager.h"
#include "core/settings/UDKConsts.h"
#include "ui/UAppController.h"
#include "ui/browser/UKRPIncrementalSearch.h"
#include "ui/browser/UKRPTreeModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QSet>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
// The tree control: Enter opens, typed text goes to the incremental search (keypad keys keep
// their expand and collapse meaning). Delete reaches it only when the window's delete command is
// greyed: on a folder with files it says why in the status line.
class TKRPTreeView : public QTreeView {
public:
  TKRPTreeView(QWidget* parent, TKRPIncrementalSearch* search) : QTreeView(parent), FSearch(search) {}

  std::function<void()> OnEnter;
  std::function<void(const QString& chars)> OnSearchKey;
  std::function<void()> OnSearchBack;
  std::function<void()> OnDelete;

protected:
  // The one column is as wide as its longest name but never narrower than the view, so a
  // selected row is highlighted across the whole width.
  void resizeEvent(QResizeEvent* event) override
  {
    header()->setMinimumSectionSize(viewport()->width());
    QTreeView::resizeEvent(event);
  }

  void keyPressEvent(QKeyEvent* event) override
  {
    const auto modifiers = event->modifiers();
    const QString text = event->text();
    // Enter is left to the view while an editor is open.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
      OnEnter();
    } else if (event->key() == Qt::Key_Delete && modifiers == Qt::NoModifier) {
      OnDelete();
    } else if (event->key() == Qt::Key_Backspace && FSearch->Active()) {
      OnSearchBack();
    } else if (event->key() == Qt::Key_Escape && FSearch->Active()) {
      FSearch->Cancel();
    } else if (!text.isEmpty() && text.at(0).isPrint() &&
               !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::KeypadModifier))) {
      OnSearchKey(text);
    } else {
      QTreeView::keyPressEvent(event);
      return;
    }
    // Accepting the key keeps it from travelling on to the parent. For example, an Escape that
    // cancels a search does not also reach a dialog.
    event->accept();
  }

private:
  TKRPIncrementalSearch* FSearch;
};
} // namespace

TKRPFrame::TKRPFrame(QWidget* parent) : QWidget(parent)
{
  FModel = new TKRPTreeModel(this);
  FSearch = new TKRPIncrementalSearch(this);
  auto* tree = new TKRPTreeView(this, FSearch);
  vstKRPContent = tree;
  vstKRPContent->setObjectName(QStringLiteral("vstKRPContent"));
  vstKRPContent->setHeaderHidden(true);
  vstKRPContent->setIndentation(14);
  vstKRPContent->setUniformRowHeights(true);
  vstKRPContent->setSelectionMode(QAbstractItemView::SingleSelection);
  vstKRPContent->setEditTriggers(QAbstractItemView::NoEditTriggers);
  vstKRPContent->setModel(FModel);
  // Long names (the map folder, external files) scroll sideways instead of being cut short.
  vstKRPContent->header()->setStretchLastSection(false);
  vstKRPContent->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(vstKRPContent);

  tree->OnEnter = [this] { OpenSelected(); };
  // Type appends the characters and returns the whole search text, which is then looked up from
  // the current node.
  tree->OnSearchKey = [this](const QString& chars) { SearchFor(FSearch->Type(chars)); };
  tree->OnSearchBack = [this] {
    FSearch->Backspace();
    // The shorter text is searched again. An empty text finds nothing and leaves the selection as
    // it is.
    SearchFor(FSearch->Text());
  };
  tree->OnDelete = [this] {
    // SelectedChildCount is -1 with no selection and 0 for a file or empty folder; both leave
    // Delete silent.
    if (SelectedChildCount() > 0)
      AppController().ShowStatus(DKConsts().SDELETE_ONLY_EMPTY_FOLDERS());
  };
  connect(FSearch, &TKRPIncrementalSearch::TextChanged, this, &TKRPFrame::IncrementalSearchChanged);
  connect(vstKRPContent, &QTreeView::doubleClicked, this, [this] { OpenSelected(); });
  connect(vstKRPContent->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    const RKRPNodeData* data = FModel->NodeData(SelectedIndex());
    // Folders reach OnSelectFile too. A cleared selection gives no node data and no call.
    if (data && OnSelectFile)
      OnSelectFile(data->Path, data->DisplayName);
  });
}

TKRPFrame::~TKRPFrame() = default;

QString TKRPFrame::IncrementalSearchText() const
{
  return FSearch->Text();
}

void TKRPFrame::BuildTree(TMapManager* mapManager, const QString& filter, bool showOthers)
{
  FMapManager = mapManager;
  FFilter = filter.trimmed();
  FShowOthers = showOthers;
  FBuilt = true;
  Rebuild(FOpenFolders);
}

void TKRPFrame::Rebuild(int openFolders)
{
  // Painting is held off while the model resets and many nodes expand, then resumed at the end.
  vstKRPContent->setUpdatesEnabled(false);
  if (FMapManager)
    FModel->Build(FMapManager->Entries(), FMapManager->MapFolder(), FFilter, FShowOthers);
  else
    FModel->Clear();
  const QModelIndex start = FModel->MapFolderIndex();
  if (openFolders == 3) {
    vstKRPContent->expandAll();
  } else if (start.isValid() && (openFolders == 1 || openFolders == 2)) {
    // Ancestors of the map folder node are opened first so that node shows. Mode 1 then opens the
    // map folder's own level, and mode 2 opens everything inside it. Mode 0, any other value, or
    // no map folder node leaves all folders closed.
    for (QModelIndex i = start.parent(); i.isValid(); i = i.parent())
      vstKRPContent->expand(i);
    if (openFolders == 1)
      vstKRPContent->expand(start);
    else
      vstKRPContent->expandRecursively(start);
  }
  vstKRPContent->setUpdatesEnabled(true);
}

void TKRPFrame::RefreshTree()
{
  if (!FBuilt)
    return;
  // The rows at the top and the bottom of the viewport, so the view stays where it was.
  const QModelIndex top = vstKRPContent->indexAt(QPoint(1, 1));
  // Two pixels above the viewport's bottom edge hits the last row in view. When the rows do not
  // fill the viewport, that point is empty, and the walk below takes the last row reachable from
  // the top instead.
  QModelIndex bottom = vstKRPContent->indexAt(QPoint(1, vstKRPContent->viewport()->height() - 2));
  if (!bottom.isValid())
    for (QModelIndex i = top; i.isValid(); i = vstKRPContent->indexBelow(i))
      bottom = i;
  const QString topPath = top.data(TKRPTreeModel::rlPath).toString();
  const QString bottomPath = bottom.data(TKRPTreeModel::rlPath).toString();
  QStringList expanded;
  // Expanded folders are kept by path, because the rebuild replaces every node and index.
  for (QModelIndex i = FModel->index(0, 0); i.isValid(); i = FModel->NextInTreeOrder(i))
    if (FModel->hasChildren(i) && vstKRPContent->isExpanded(i))
      expanded.append(i.data(TKRPTreeModel::rlPath).toString());

  // Rebuilding with mode 0 leaves what is open to the restore below.
  Rebuild(0);

  for (const QString& path : std::as_const(expanded))
    vstKRPContent->expand(FModel->FolderIndex(path));
  if (topPath.isEmpty())
    return;
  for (QModelIndex i = FModel->index(0, 0); i.isValid(); i = FModel->NextInTreeOrder(i)) {
    const QString path = i.data(TKRPTreeModel::rlPath).toString();
    // Whichever of the two rows comes first in tree order wins. The top row goes back to the top;
    // if it is gone but the bottom row remains, that row is placed at the bottom.
    if (path == topPath || path == bottomPath) {
      vstKRPContent->scrollTo(i, path == topPath ? QAbstractItemView::PositionAtTop : QAbstractItemView::PositionAtBottom);
      break;
    }
  }
}

void TKRPFrame::SetFilter(const QString& filter)
{
  FFilter = filter.trimmed();
  RefreshTree();
}

void TKRPFrame::SetShowOthers(bool value)
{
  FShowOthers = value;
  RefreshTree();
}

void TKRPFrame::SelectPath(const QString& path)
{
  SelectIndex(FModel->IndexOfPath(path));
}

void TKRPFrame::SelectIndex(const QModelIndex& index)
{
  // An unknown path or a failed search gives an invalid index and leaves the selection unchanged.
  if (!index.isValid())
    return;
  // Closed ancestors are opened first so that scrollTo can reach the node.
  for (QModelIndex i = index.parent(); i.isValid(); i = i.parent())
    vstKRPContent->expand(i);
  vstKRPContent->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  vstKRPContent->scrollTo(index);
}

QModelIndex TKRPFrame::SelectedIndex() const
{
  const QModelIndexList selected = vstKRPContent->selectionModel()->selectedIndexes();
  // The view uses single selection, so the first selected index is the selected node.
  return selected.isEmpty() ? QModelIndex() : selected.first();
}

QString TKRPFrame::CurrentFolder() const
{
  const QModelIndex selected = SelectedIndex();
  const RKRPNodeData* data = FModel->NodeData(selected);
  if (data && !data->IsFolder)
    data = FModel->NodeData(selected.parent());
  if (data)
    return data->Path;
  return FMapManager ? FMapManager->MapFolder() : QString();
}

QString TKRPFrame::SelectedPath(bool filesOnly) const
{
  const RKRPNodeData* data = FModel->NodeData(SelectedIndex());
  return !data || (filesOnly && data->IsFolder) ? QString() : data->Path;
}

int TKRPFrame::SelectedChildCount() const
{
  const QModelIndex selected = SelectedIndex();
  return selected.isValid() ? FModel->rowCount(selected) : -1;
}

void TKRPFrame::OpenSelected()
{
  const RKRPNodeData* data = FModel->NodeData(SelectedIndex());
  if (data && !data->IsFolder && OnOpenFile)
    OnOpenFile(data->Path, data->DisplayName);
}

void TKRPFrame::SearchFor(const QString& text)
{
  // Searching from the current node keeps that node selected while it still matches the longer
  // text.
  SelectIndex(FModel->FindIncremental(vstKRPContent->currentIndex(), text));
}
