#pragma once
#include "ui/editors/UCommonTabbedEditorFrame.h"
#include <QByteArray>
#include <QString>

class QsciScintilla;
class TMapManager;
class TExtLuaLibs;

// The editor page of the map's Lua scripts: code editor with outline, syntax-check messages
// and the list of function libraries that feed completion.
class TLuaFrame : public TCommonTabbedEditorFrame {
  Q_OBJECT
public:
  // Editor user commands the main window sends for its comment/uncomment menu items.
  static constexpr int ecCommentLines = 1011;
  static constexpr int ecUncommentLines = 1012;

  explicit TLuaFrame(QWidget* owner = nullptr);
  ~TLuaFrame() override;

  // Called once right after creation. content holds the entry's bytes: legacy code page,
  // or a byte-order mark that decides the encoding (kept for the save).
  void LoadScript(TMapManager* mapManager, const QString& fileName, TExtLuaLibs* libs,
                  const QByteArray& content);

  // Contract.
  QString GetFileName() const override;
  int GetImageIndex() const override { return 2; }
  bool IsModified() const override;
  bool Save() override; // acSave; false (message shown) when the text cannot be written

  // Commands of the page and of the main window.
  void Revert();                   // acScriptReload: asks, then goes back to the saved text
  void CheckSyntax();              // acCheckSyntax
  void CommentLines();             // user command 1011, one undo step
  void UncommentLines();           // user command 1012, one undo step
  bool ExecuteUserCommand(int command); // false when the command is not the page's
  void InsertFileName(const QString& mask); // the insert actions; empty mask = any file

  // The code editor, for the shell's edit, search and bookmark commands.
  QsciScintilla* ScriptEditor() const;

  // For the gutter glyphs: kind of the last message on a 1-based line, 3 when none.
  int GetLineMessageKind(int line) const;
  // For completion and parameter hints.
  bool IsLibraryChecked(int index) const;
  void ParseScriptFunctions();

private:
  struct TPrivate;
  TPrivate* d;
};
