/*
 * Builds and serves a tree of map entries for Qt views. Build turns a flat entry collection into
 * owned TNode objects grouped under folder nodes, sorts them, and records the map folder's index.
 * Each QModelIndex carries its TNode as internal pointer. Each node stores its parent and row,
 * which index, parent and the tree-order walk rely on. Folder nodes are found per parent by
 * case-folded name and globally by exact path in FFolders. Nodes and maps are replaced inside a
 * model reset, so indexes from before a Build or Clear are dead.
 */
#include "ui/browser/UKRPTreeModel.h"

#include "ui/UCommonDM.h"
#include "core/map/UFileMask.h"

#include <QFont>
#include <algorithm>

// A node owns its children. Row must equal the node's position in the parent's Children; Add sets
// it on append and Sort renumbers it.
struct TKRPTreeModel::TNode {
  RKRPNodeData Data;
  TMapEntryKind Kind = mekNone; // of a file node's entry
  TNode* Parent = nullptr;
  int Row = 0;
  std::vector<std::unique_ptr<TNode>> Children;
  QHash<QString, TNode*> Folders; // child folders by case-folded display name

  TNode* Add(RKRPNodeData data)
  {
    auto child = std::make_unique<TNode>();
    child->Data = std::move(data);
    child->Parent = this;
    child->Row = int(Children.size());
    Children.push_back(std::move(child));
    return Children.back().get();
  }
};

namespace {
// Only ASCII letters fold, so the order does not depend on the locale.
int CompareAsciiNoCase(const QString& a, const QString& b)
{
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    char16_t x = a[i].unicode(), y = b[i].unicode();
    // Upper-case ASCII becomes lower case by adding 32, so 'A' (65) becomes 'a' (97), and '_' (95)
    // sorts before letters of either case.
    if (x >= u'A' && x <= u'Z')
      x += 32;
    if (y >= u'A' && y <= u'Z')
      y += 32;
    if (x != y)
      return x < y ? -1 : 1;
  }
  // With equal prefixes the shorter name comes first, so "ab" sorts before "abc".
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}
} // namespace

TKRPTreeModel::TKRPTreeModel(QObject* parent) : QAbstractItemModel(parent), FRoot(std::make_unique<TNode>()) {}

TKRPTreeModel::~TKRPTreeModel() = default;

void TKRPTreeModel::Clear()
{
  beginResetModel();
  FRoot = std::make_unique<TNode>();
  FFolders.clear();
  FMapFolder.clear();
  endResetModel();
  FMapFolderIndex = QPersistentModelIndex();
}

void TKRPTreeModel::Build(const TMapEntryCollection& entries, const QString& mapFolder, const QString& filter,
                          bool showOthers)
{
  beginResetModel();
  FRoot = std::make_unique<TNode>();
  FFolders.clear();
  FMapFolder = mapFolder;
  const QString masks = filter.trimmed();
  const TFileMaskList maskList(masks);
  for (int i = 0; i < entries.Count(); ++i) {
    const RMapEntry entry = entries.At(i);
    // With masks set, an entry is kept when its match result differs from showOthers. With
    // showOthers false, matching entries are kept; with true, the others are. An empty filter
    // keeps every entry.
    if (!masks.isEmpty() && maskList.Matches(entry.Path) == showOthers)
      continue;
    AddFile(entry);
  }
  // Sorting runs once, after all files are added in collection order.
  Sort(FRoot.get());
  endResetModel();

  const TNode* start = nullptr;
  if (!FMapFolder.isEmpty())
    start = FindFolder(FMapFolder.endsWith(u'/') ? FMapFolder.chopped(1) : FMapFolder, false);
  else if (!FRoot->Children.empty())
    start = FRoot->Children.front().get();
  // The root has no index, so it is never recorded.
  FMapFolderIndex = start && start != FRoot.get() ? QPersistentModelIndex(IndexOf(start)) : QPersistentModelIndex();
}

void TKRPTreeModel::AddFile(const RMapEntry& entry)
{
  RKRPNodeData data;
  data.Path = entry.Path;
  TNode* parent = FRoot.get();
  if (entry.Kind == mekFile) {
    // An external file shows at the top level under its own file-system path.
    data.DisplayName = entry.Path;
  } else {
    QString path = entry.Path;
    // Slashes become backslashes, so both separators split alike.
    path.replace(u'/', u'\\');
    const qsizetype slash = path.lastIndexOf(u'\\');
    // No separator gives slash -1, so the folder path is empty and the file goes under the root.
    parent = FindFolder(path.left(slash + 1), true);
    data.DisplayName = path.mid(slash + 1);
    if (data.DisplayName.isEmpty()) // a folder entry: its folder nodes exist now
      return;
  }
  parent->Add(std::move(data))->Kind = entry.Kind;
}

QStringList TKRPTreeModel::SplitPath(const QString& path) const
{
  QStringList parts = path.split(u'\\');
  // A folder path ends with a separator, which leaves an empty last part.
  if (parts.last().isEmpty())
    parts.removeLast();
  if (parts.size() > 2) {
    const QString joined = parts[0] + u'/' + parts[1] + u'/' + parts[2];
    // The first three parts are merged into one node when, rejoined with '/', they equal the map
    // folder ignoring case. For map folder "D:/Maps/M1/", "D:\Maps\M1\scripts\" becomes the parts
    // "D:/Maps/M1" and "scripts".
    if (QString::compare(joined + u'/', FMapFolder, Qt::CaseInsensitive) == 0) {
      parts.remove(0, 3);
      parts.prepend(joined);
    }
  }
  return parts;
}

TKRPTreeModel::TNode* TKRPTreeModel::FindFolder(const QString& folderPath, bool create)
{
  TNode* node = FRoot.get();
  if (folderPath.isEmpty())
    return node;
  for (const QString& part : SplitPath(folderPath)) {
    // Parts that differ only in case share one folder node, which keeps the spelling seen first.
    const QString key = part.toCaseFolded();
    TNode* child = node->Folders.value(key);
    if (!child) {
      if (!create)
        return nullptr;
      // A new folder's path is its parent's path plus the part and '/'. The merged map folder node
      // under the root thus gets "D:/Maps/M1/".
      child = node->Add({node->Data.Path + part + u'/', part, true});
      node->Folders.insert(key, child);
      FFolders.insert(child->Data.Path, child);
    }
    node = child;
  }
  return node;
}

void TKRPTreeModel::Sort(TNode* node)
{
  // Folders come before files; stable_sort keeps equal names in the order they were added.
  std::stable_sort(node->Children.begin(), node->Children.end(), [](const auto& a, const auto& b) {
    if (a->Data.IsFolder != b->Data.IsFolder)
      return a->Data.IsFolder;
    return CompareAsciiNoCase(a->Data.DisplayName, b->Data.DisplayName) < 0;
  });
  for (size_t i = 0; i < node->Children.size(); ++i) {
    // Rows are renumbered because sorting moved the nodes. Files have no children, so only folders
    // are sorted further.
    node->Children[i]->Row = int(i);
    if (node->Children[i]->Data.IsFolder)
      Sort(node->Children[i].get());
  }
}

const RKRPNodeData* TKRPTreeModel::NodeData(const QModelIndex& index) const
{
  const TNode* node = NodeOf(index);
  return node ? &node->Data : nullptr;
}

QModelIndex TKRPTreeModel::IndexOfPath(const QString& path) const
{
  // A linear walk over all nodes in tree order that compares paths exactly.
  for (QModelIndex i = index(0, 0); i.isValid(); i = NextInTreeOrder(i))
    if (NodeOf(i)->Data.Path == path)
      return i;
  return {};
}

QModelIndex TKRPTreeModel::FolderIndex(const QString& path) const
{
  const TNode* node = FFolders.value(path);
  return node ? IndexOf(node) : QModelIndex();
}

QModelIndex TKRPTreeModel::NextInTreeOrder(const QModelIndex& index) const
{
  const TNode* node = NodeOf(index);
  if (!node)
    return {};
  // Pre-order: the first child if there is one, else the next sibling of the nearest ancestor that
  // has one. Expansion in a view plays no part.
  if (!node->Children.empty())
    return IndexOf(node->Children.front().get());
  for (; node->Parent; node = node->Parent)
    if (size_t(node->Row) + 1 < node->Parent->Children.size())
      return IndexOf(node->Parent->Children[size_t(node->Row) + 1].get());
  return {};
}

QModelIndex TKRPTreeModel::FindIncremental(const QModelIndex& start, const QString& text) const
{
  if (text.isEmpty() || FRoot->Children.empty())
    return {};
  // The search checks start itself first, wraps to the first node at the end, and stops once it is
  // back where it began.
  const QModelIndex first = start.isValid() ? start : index(0, 0);
  QModelIndex i = first;
  do {
    if (NodeOf(i)->Data.DisplayName.startsWith(text, Qt::CaseInsensitive))
      return i;
    i = NextInTreeOrder(i);
    if (!i.isValid())
      i = index(0, 0);
  } while (i != first);
  return {};
}

TKRPTreeModel::TNode* TKRPTreeModel::NodeOf(const QModelIndex& index) const
{
  // An index from another model gives null, so callers' null checks cover it.
  return index.isValid() && index.model() == this ? static_cast<TNode*>(index.internalPointer()) : nullptr;
}

QModelIndex TKRPTreeModel::IndexOf(const TNode* node) const
{
  // The root has no parent and maps to the invalid index, which Qt uses for the top level.
  return node && node->Parent ? createIndex(node->Row, 0, const_cast<TNode*>(node)) : QModelIndex();
}

QModelIndex TKRPTreeModel::index(int row, int column, const QModelIndex& parent) const
{
  const TNode* node = parent.isValid() ? NodeOf(parent) : FRoot.get();
  if (!node || column != 0 || row < 0 || size_t(row) >= node->Children.size())
    return {};
  return createIndex(row, 0, node->Children[size_t(row)].get());
}

QModelIndex TKRPTreeModel::parent(const QModelIndex& child) const
{
  const TNode* node = NodeOf(child);
  return node ? IndexOf(node->Parent) : QModelIndex();
}

int TKRPTreeModel::rowCount(const QModelIndex& parent) const
{
  const TNode* node = parent.isValid() ? NodeOf(parent) : FRoot.get();
  return node ? int(node->Children.size()) : 0;
}

int TKRPTreeModel::columnCount(const QModelIndex&) const
{
  return 1;
}

bool TKRPTreeModel::hasChildren(const QModelIndex& parent) const
{
  return rowCount(parent) > 0;
}

QVariant TKRPTreeModel::data(const QModelIndex& index, int role) const
{
  const TNode* node = NodeOf(index);
  if (!node)
    return {};
  const RKRPNodeData& d = node->Data;
  const auto imageIndex = [&] { return d.IsFolder ? int(TCommonDM::fiFolder) : TCommonDM::FileIconIndex(d.Path); };
  const auto overlayIndex = [&] {
    if (d.IsFolder)
      return int(TCommonDM::foNone);
    return int(node->Kind == mekResource ? TCommonDM::foResource
               : node->Kind == mekFile   ? TCommonDM::foExternal
                                         : TCommonDM::foNone);
  };
  switch (role) {
  case Qt::DisplayRole:
    return d.DisplayName;
  case Qt::DecorationRole:
    return CommonDM().FileIconWithOverlay(imageIndex(), overlayIndex());
  case Qt::FontRole:
    // Lua files are shown bold; this extension check ignores case.
    if (!d.IsFolder && d.DisplayName.endsWith(QLatin1String(".lua"), Qt::CaseInsensitive)) {
      QFont bold;
      bold.setBold(true);
      return bold;
    }
    return {};
  case rlPath:
    return d.Path;
  case rlIsFolder:
    return d.IsFolder;
  case rlImageIndex:
    return imageIndex();
  case rlOverlayIndex:
    return overlayIndex();
  default:
    return {};
  }
}
