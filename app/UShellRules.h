#pragma once
#include "core/map/UMapManager_MapEntry.h"
#include "ui/editors/UCommonTabbedEditor.h"

#include <QList>
#include <QString>

class TMapManager;

// The main window's decisions that need no window: which commands are enabled, the tree's
// file filter, the kind of page a file opens in, and the names accepted for new entries.

// What the enabling of the actions depends on, gathered by the window when it is idle.
struct RShellState {
  bool MapOpen = false;
  TMapEntryKind SelectedKind = mekNone; // kind of the selected file node's entry
  bool NodeSelected = false;
  int SelectedChildCount = 0;
  bool HasEditor = false;               // the controller gives a current text editor
  TEditorCaps Caps = 0;
  bool CanUndo = false;
  bool CanRedo = false;
  int TabCount = 0;
};

struct RActionEnabling {
  bool CloseKRP = false, OpenExtFile = false, Refresh = false, FindInFiles = false;
  bool Create = false, Delete = false;
  bool Save = false, Undo = false, Redo = false, Cut = false, Copy = false, Paste = false;
  bool Indent = false, Comment = false, Find = false, Replace = false, GoToLine = false;
  bool ClosePage = false, CloseOtherPages = false, SwitchPage = false;
};

RActionEnabling ComputeEnabling(const RShellState& state);

// One item of the filter menu: its caption as shown ("  *.lua") and its check mark.
struct RFilterItem {
  QString Caption;
  bool Checked = true;
};
// "|mask|mask..." from the items in menu order (no separators): with showOthers the unchecked
// masks (what to hide), without it the checked ones (the only ones to show).
QString BuildFilesFilter(const QList<RFilterItem>& items, bool showOthers);

enum TPageKind { pkXML, pkLua, pkTxt, pkUnknown };
// By the extension of the kind name (from its last "."), ignoring case; ".xml" is pkUnknown.
TPageKind PageKindOf(const QString& kindName);

enum TNewEntryKind { nekFolder, nekLuaFile, nekTxtFile };
// Map path of a new entry: folder + name, and a closing "/" for a folder.
QString NewEntryPath(TNewEntryKind kind, const QString& folder, const QString& name);
// The name is accepted when no entry has the new path, the extension is the one the kind needs
// (ignoring case) and IsValidName holds.
bool AcceptNewEntryName(const TMapManager& mapManager, TNewEntryKind kind, const QString& folder,
                        const QString& name);
QString DefaultNewEntryName(TNewEntryKind kind);
