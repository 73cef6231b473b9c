#pragma once
#include "ui/editors/UCommonTabbedEditorFrame.h"
#include "ui/editors/ULuaFrame_Libs.h"
#include "ui/editors/ULuaFrame_Messages.h"
#include "ui/editors/ULuaFrame_Outline.h"
#include "ui/editors/ULuaFrame_Script.h"
#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class QAction;
class QListView;
class QToolBar;
class QsciScintilla;
class TMapManager;
class TExtLuaLibs;
class TLuaSrcLibFileParser;
class TLuaLibsIndex;
class TLuaHintBalloon;
class TTrailingSpaceTrimmer;
class TLuaLibs;
class TLuaCompletionControl;
class TLuaHighlights;
class TLuaNavigationControl;
class TLuaAnalysis;
class TLuaLintNames;
struct RLuaTextRange;

// The editor page of the map's Lua scripts: code editor with outline, syntax-check messages
// and the list of function libraries that feed completion. The logic lives in the models and
// TLuaScriptText; this class wires them to the widgets.
class TLuaFrame : public TCommonTabbedEditorFrame {
  Q_OBJECT
public:
  // Editor user commands the main window sends for its comment/uncomment menu items.
  static constexpr int ecCommentLines = 1011;
  static constexpr int ecUncommentLines = 1012;
  using RMessageItem = TLuaMessagesModel::RMessageItem;

  explicit TLuaFrame(QWidget* owner = nullptr);
  ~TLuaFrame() override;

  // Called once right after creation. content holds the entry's bytes: legacy code page,
  // or a byte-order mark that decides the encoding (kept for the save).
  void LoadScript(TMapManager* mapManager, const QString& fileName, TExtLuaLibs* libs,
                  const QByteArray& content);

  // Contract.
  QString GetFileName() const override { return FFileName; }
  int GetImageIndex() const override { return 2; }
  bool IsModified() const override;
  bool Save() override; // acSave; false (message shown) when the text cannot be written
  QsciScintilla* GetTextEditor() override { return synedtScript; }
  TEditorCaps GetEditorCaps() const override { return capLineComments | capEditable | capText; }
  bool ExecuteUserCommand(int command) override;

  // Commands of the page.
  void Revert();                            // acScriptReload: asks, then goes back to the saved text
  void CheckSyntax();                       // the messages and gutter marks for the current text
  void UpdateOutline();
  void CommentLines();                      // user command 1011, one undo step
  void UncommentLines();                    // user command 1012, one undo step
  void InsertFileName(const QString& mask); // the insert actions; empty mask = any file
  // The Ctrl-hover preview at a point of the editor's viewport: shows the balloon when a
  // string literal there names a ".txt" file of the map, hides it otherwise.
  void PreviewFileAt(const QPoint& viewportPos);
  void HidePreview();

  // For the gutter glyphs: kind of the last message on a 1-based line, 3 when none.
  int GetLineMessageKind(int line) const { return FMessages.LineMessageKind(line); }
  const QVector<RMessageItem>& Messages() const { return FMessages.Items(); }
  // For completion and parameter hints.
  bool IsLibraryChecked(int index) const { return FLibsModel.IsLibraryChecked(index); }
  // The script's functions of text (the editor's now) as a library, from the outline's scan
  // when it has seen that text.
  void ParseScriptFunctions(const QString& text);
  // One activation of a pop-up: refreshes the library set, re-reads the script's functions
  // from text and gives the ticked libraries' index.
  std::shared_ptr<const TLuaLibsIndex> PrepareCompletion(const QString& text);
  TLuaCompletionControl* Completion() const { return FCompletion; }
  TLuaHighlights* Highlights() const { return FHighlights; }
  TLuaNavigationControl* Navigation() const { return FNavigation; }
  // The analysis of the editor's text now: the lint's when it read that text, else made anew.
  std::shared_ptr<const TLuaAnalysis> Analysis();
  const TLuaLibs* TickedLibs(); // valid until the next call
  // The text offsets of ranges of analysedText (the editor's text) replaced by with, as one
  // undo step.
  void ReplaceRanges(const QString& analysedText, const std::vector<RLuaTextRange>& ranges, const QString& with);
  TLuaSrcLibFileParser* ScriptLib() const { return FScriptLib.get(); }

  // The page's parts, for the shell and for tests.
  QListView* OutlineView() const { return vstOutline; }
  QListView* LibsView() const { return vstLibs; }
  QListView* MessagesView() const { return vstMessages; }
  TLuaHintBalloon* Balloon() const { return JvBalloonHint1; }
  const QString& HintFileName() const { return FHintFileName; }
  QAction* acSave = nullptr;
  QAction* acScriptReload = nullptr;
  QAction* acCheckSyntax = nullptr;
  QAction* acInsertTXTFileName = nullptr;
  QAction* acInsertLUAFileName = nullptr;
  QAction* acInsertXDBFileName = nullptr;
  QAction* acInsertANYFileName = nullptr;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void CreateActions(QWidget* root);
  void SetupEditor();
  void ScriptTextChanged();
  void RefreshAfterChange();
  void CheckSyntax(const QString& text);
  void UpdateOutline(const QString& text);
  void ChangeLines(bool comment);
  void GoToLine(int line, bool focusEditor = true); // 0-based; caret in column 1, line centred
  void UpdateGutterMarks();
  QString StringTokenAt(int position) const;
  std::shared_ptr<const TLuaLintNames> LintNames();
  void OpenPreviewedFile();

  QsciScintilla* synedtScript = nullptr;
  QToolBar* FToolBar = nullptr;
  QListView* vstOutline = nullptr;
  QListView* vstLibs = nullptr;
  QListView* vstMessages = nullptr;
  TLuaHintBalloon* JvBalloonHint1 = nullptr;
  TTrailingSpaceTrimmer* FTrimmer = nullptr; // owned by the editor
  TLuaCompletionControl* FCompletion = nullptr;
  TLuaHighlights* FHighlights = nullptr;
  TLuaNavigationControl* FNavigation = nullptr;

  TMapManager* FMapManager = nullptr; // not owned
  QString FFileName;
  TLuaScriptText FScript;             // FSavedText and the encoding to write back
  std::unique_ptr<TLuaSrcLibFileParser> FScriptLib;
  TLuaMessagesModel FMessages;
  TLuaOutlineModel FOutline;          // owns FFunctionsScaner
  TLuaLibsModel FLibsModel;           // holds the program's library set (not owned)
  QString FHintFileName;
  std::shared_ptr<const TLuaAnalysis> FAnalysis;       // of a text the lint did not read
  std::shared_ptr<const TLuaLibsIndex> FTickedLibs;    // what TickedLibs gave
  std::shared_ptr<const TLuaLibsIndex> FLintLibs;      // the ticked libraries FLintNames knows
  std::shared_ptr<const TLuaLintNames> FLintNames;
  bool FQuiet = false;                // text changes of our own commands: one refresh after them
};
