#pragma once
#include <QString>
#include <functional>

class QObject;
class QWidget;
class TMapDocument;

// The one place where the main window meets the editors: labels, lookup of open files and
// the document a page shows. The window asks the document whether anything is unsaved and
// about outside changes; Save lets the page write the document (it may ask the user first).
using TNotifyEvent = std::function<void(QObject* sender)>;

// What the current page's text editor allows; a Lua page gives 7, a text page 6,
// an XML page 4 while its text view shows, any other page 0.
enum TEditorCap : int {
  capLineComments = 1, // Lua line comments may be added and removed (with capEditable)
  capEditable = 2,     // undo, redo, cut, paste, indent, replace, save
  capText = 4,         // a text editor is there: copy, select, find, go to line
};
using TEditorCaps = int;

class ICommonTabbedEditor {
public:
  virtual ~ICommonTabbedEditor() = default;
  virtual QString GetCaption() const = 0;
  virtual QString GetFileName() const = 0;   // map path as given at load
  virtual int GetImageIndex() const = 0;     // shared file-icon list: 0 folder, 1 txt, 2 lua, 3 xml/xdb, 4 other
  virtual bool IsModified() const = 0;       // the document's modified state; false without one
  virtual TMapDocument* GetDocument() const = 0; // the open file an editable page shows; nullptr for viewers
  virtual QWidget* GetFrame() = 0;
  virtual TNotifyEvent GetOnModifiedChanged() const = 0;
  virtual void SetOnModifiedChanged(TNotifyEvent handler) = 0;
  virtual bool Save() = 0;                   // whether a save was carried out
  // Adds (comment) or removes Lua line comments on the selected lines; false where the page has none.
  virtual bool ChangeLineComments(bool comment) = 0;
  // Makes the page's text editor the one showing (the XML page's text view), so that a hit can
  // be revealed in it.
  virtual void ShowTextView() = 0;
};
