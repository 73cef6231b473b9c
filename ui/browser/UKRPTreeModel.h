#pragma once
#include "core/map/UMapManager_MapEntry.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QStringList>
#include <memory>
#include <vector>

// One node of the map tree.
struct RKRPNodeData {
  QString Path;        // a file's map path as in the entry list; a folder's path ends with "/"
  QString DisplayName;
  bool IsFolder = false;
};

// The map tree's nodes, built in one pass from the entry list: folders made from the entries'
// paths (the map's own folder collapsed into one top-level node), files filtered by masks,
// folders before files, names in ASCII order ignoring case.
class TKRPTreeModel : public QAbstractItemModel {
  Q_OBJECT
public:
  enum TRole {
    rlPath = Qt::UserRole + 1,
    rlIsFolder,
    rlImageIndex,   // shared file-icon list
    rlOverlayIndex, // shared overlay list, -1 for none
  };

  explicit TKRPTreeModel(QObject* parent = nullptr);
  ~TKRPTreeModel() override;

  // Rebuilds every node. filter: masks separated by "|" (trimmed); empty shows everything,
  // otherwise an entry shows when its path matches a mask, or, with showOthers, when it
  // matches none.
  void Build(const TMapEntryCollection& entries, const QString& mapFolder, const QString& filter,
             bool showOthers);
  void Clear();

  // The node the folder-opening modes start from: the collapsed map folder node, or the first
  // node when there is no map folder; invalid when there is none.
  QModelIndex MapFolderIndex() const { return FMapFolderIndex; }

  const RKRPNodeData* NodeData(const QModelIndex& index) const;
  // The first node in tree order whose path equals the text exactly (case-sensitive).
  QModelIndex IndexOfPath(const QString& path) const;
  // The folder node with exactly this path (ending with "/").
  QModelIndex FolderIndex(const QString& path) const;
  // Every node after index in tree order (children first); invalid after the last node.
  QModelIndex NextInTreeOrder(const QModelIndex& index) const;
  // Incremental search: from start (included) onwards in tree order, wrapping round, the first
  // node whose display name begins with the text ignoring case.
  QModelIndex FindIncremental(const QModelIndex& start, const QString& text) const;

  // Display parts of a folder path with "\" separators; the map folder becomes one part.
  QStringList SplitPath(const QString& path) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
  struct TNode;
  TNode* NodeOf(const QModelIndex& index) const;
  QModelIndex IndexOf(const TNode* node) const;
  TNode* FindFolder(const QString& folderPath, bool create);
  void AddFile(const RMapEntry& entry);
  static void Sort(TNode* node);

  std::unique_ptr<TNode> FRoot;
  QString FMapFolder;
  QHash<QString, TNode*> FFolders; // by path, exactly
  QPersistentModelIndex FMapFolderIndex;
};
