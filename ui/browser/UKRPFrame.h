#pragma once
#include <QModelIndex>
#include <QString>
#include <QWidget>
#include <functional>

class TMapManager;
class TKRPTreeModel;
class TKRPIncrementalSearch;
class QTreeView;

// (path, display name) of a tree node.
using TKRPFileEvent = std::function<void(const QString& path, const QString& displayName)>;

// The tree of the open map's files: package entries, game files and external files. It keeps no
// entries of its own and rebuilds its nodes from the map manager whenever asked.
class TKRPFrame : public QWidget {
  Q_OBJECT
public:
  explicit TKRPFrame(QWidget* parent = nullptr);
  ~TKRPFrame() override;

  // Stores the three values and rebuilds every node; no manager gives an empty tree.
  // filter: masks separated by "|"; showOthers inverts it (the masks name what to hide).
  void BuildTree(TMapManager* mapManager, const QString& filter, bool showOthers);
  // Rebuilds with the stored values, keeping the expanded folders and the scroll position.
  void RefreshTree();
  void SetFilter(const QString& filter);     // then RefreshTree
  void SetShowOthers(bool value);            // then RefreshTree

  // Selects and focuses the first node whose path equals the text exactly (case-sensitive).
  void SelectPath(const QString& path);
  // Where a new file or folder goes: the selected folder, the selected file's folder, else the
  // map folder.
  QString CurrentFolder() const;
  // Path of the selected node; empty when none, or when filesOnly and it is a folder.
  QString SelectedPath(bool filesOnly) const;
  // Number of children of the selected node; -1 when nothing is selected.
  int SelectedChildCount() const;

  // How the tree is expanded after a build: 0 nothing, 1 the map folder, 2 the map folder
  // with everything inside, 3 everything.
  int OpenFolders() const { return FOpenFolders; }
  void SetOpenFolders(int value) { FOpenFolders = value; }
  QString Filter() const { return FFilter; }
  bool ShowOthers() const { return FShowOthers; }
  TMapManager* MapManager() const { return FMapManager; }

  QTreeView* Tree() const { return vstKRPContent; }
  TKRPTreeModel* Model() const { return FModel; }
  // The incremental search's typed text; empty while no search runs.
  QString IncrementalSearchText() const;

  // Double click or Enter on a file node.
  TKRPFileEvent OnOpenFile;
  // The selected node changed (folders included).
  TKRPFileEvent OnSelectFile;

signals:
  // The incremental search's typed text after every key; empty when the search ended.
  void IncrementalSearchChanged(const QString& text);

private:
  void Rebuild(int openFolders);
  void SelectIndex(const QModelIndex& index);
  QModelIndex SelectedIndex() const;
  void OpenSelected();
  void SearchFor(const QString& text);

  QTreeView* vstKRPContent = nullptr;
  TKRPTreeModel* FModel = nullptr;
  TKRPIncrementalSearch* FSearch = nullptr;
  bool FBuilt = false; // RefreshTree does nothing before the first build
  TMapManager* FMapManager = nullptr;
  QString FFilter;
  bool FShowOthers = false;
  int FOpenFolders = 0;
};
