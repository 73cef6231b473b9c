/*
 * Decides the main window's command states, the tree filter, the page kinds and the new-entry
 * names from plain values, so none of it needs a window.
 */
#include "app/UShellRules.h"

#include "core/map/UMapManager.h"

RActionEnabling ComputeEnabling(const RShellState& s)
{
  RActionEnabling e;
  const bool m = s.MapOpen;
  // Each level implies the one before it: ed needs an open map, and editable needs ed plus
  // capEditable. A read-only page therefore keeps Copy, Find and GoToLine but not Save.
  const bool ed = m && s.HasEditor;
  const bool editable = ed && (s.Caps & capEditable);
  e.CloseKRP = e.OpenExtFile = e.Refresh = e.FindInFiles = m;
  e.Create = m && s.SelectedKind != mekFile;
  // Only a childless node whose entry is neither a file nor a resource can be deleted.
  e.Delete = m && s.NodeSelected && s.SelectedChildCount == 0 && s.SelectedKind != mekFile &&
             s.SelectedKind != mekResource;
  e.Save = e.Cut = e.Paste = e.Indent = e.Replace = editable;
  e.Undo = editable && s.CanUndo;
  e.Redo = editable && s.CanRedo;
  e.Comment = editable && (s.Caps & capLineComments);
  e.Copy = e.Find = e.GoToLine = ed;
  e.ClosePage = s.TabCount > 0;
  e.CloseOtherPages = e.SwitchPage = s.TabCount > 1;
  return e;
}

QString BuildFilesFilter(const QList<RFilterItem>& items, bool showOthers)
{
  QString filter;
  // For example, "  *.lua" checked and "  *.txt" unchecked give "|*.lua", or "|*.txt" when
  // showOthers is set.
  for (const RFilterItem& item : items)
    if (item.Checked != showOthers)
      filter += u'|' + item.Caption.trimmed();
  return filter;
}

TPageKind PageKindOf(const QString& kindName)
{
  const int dot = kindName.lastIndexOf(u'.');
  // The extension runs from the last dot, so "a.b.LUA" gives ".LUA" and hence pkLua; a name with
  // no dot gives pkUnknown.
  const QString ext = dot < 0 ? QString() : kindName.mid(dot);
  if (ext.compare(u".xdb", Qt::CaseInsensitive) == 0)
    return pkXML;
  if (ext.compare(u".lua", Qt::CaseInsensitive) == 0)
    return pkLua;
  if (ext.compare(u".txt", Qt::CaseInsensitive) == 0)
    return pkTxt;
  return pkUnknown;
}

QString NewEntryPath(TNewEntryKind kind, const QString& folder, const QString& name)
{
  return kind == nekFolder ? folder + name + u'/' : folder + name;
}

bool AcceptNewEntryName(const TMapManager& mapManager, TNewEntryKind kind, const QString& folder,
                        const QString& name)
{
  if (mapManager.Exists(NewEntryPath(kind, folder, name)) || !IsValidName(name))
    return false;
  if (kind == nekFolder)
    return true;
  // For example, "x.lua" requested as a text file is refused.
  return PageKindOf(name) == (kind == nekLuaFile ? pkLua : pkTxt);
}

QString DefaultNewEntryName(TNewEntryKind kind)
{
  switch (kind) {
  case nekFolder:
    return QStringLiteral("New_Folder");
  case nekLuaFile:
    return QStringLiteral("new_lua_script.lua");
  case nekTxtFile:
    return QStringLiteral("new_text_file.txt");
  }
  return {};
}
