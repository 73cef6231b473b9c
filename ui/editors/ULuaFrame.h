#pragma once
#include "core/base/USnapshotWorker.h"
#include "core/lua/ULuaScriptSnapshot.h"
#include "ui/editors/UCommonTabbedEditorFrame.h"
#include "ui/editors/ULuaFrame_Libs.h"
#include "ui/editors/ULuaFrame_Messages.h"
#include "ui/editors/ULuaFrame_Outline.h"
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
// the document; this class wires them to the widgets.
class TLuaFrame : public TCommonTabbedEditorFrame {
  Q_OBJECT
public:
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
  bool Save() override; // acSave; false (message shown) when the text cannot be written
  QsciScintilla* GetTextEditor() override { return synedtScript; }
  QList<QAction*> ContextActions(QsciScintilla* editor) override;
  TEditorCaps GetEditorCaps() const override { return capLineComments | capEditable | capText; }
  bool ChangeLineComments(bool comment) override;

  // Commands of the page.
  void Revert();                            // acScriptReload: asks, then goes back to what the map holds now
  void CheckSyntax();   // the messages, gutter marks and outline for the current text, before returning
  void UpdateOutline();
  // False while the messages and the outline wait for a check of the latest change: after a
  // change they follow on a worker thread.
  bool MessagesAreCurrent() const;
  void CommentLines();                      // one undo step
  void UncommentLines();                    // one undo step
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
  void ShowReplacedText(const QString& text) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void CreateActions(QWidget* root);
  void SetupEditor();
  void ScriptTextChanged();
  void RefreshAfterChange();
  const RLuaScriptSnapshot& Snapshot();
  void TakeSnapshot(const QString& text);
  void ShowFindings(const RLuaPageCheck& check);
  RLuaLintSetup LintSetup(); // from the options and the ticked libraries, for the next check
  void UpdateOutline(const QString& text);
  void ShowOutline(std::shared_ptr<const TLuaScriptFunctionsScaner> scan);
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
  // The check and the outline follow the text on worker threads, each over a snapshot.
  quint64 FChanges = 0;               // of the editor's text
  quint64 FSnapshotOf = quint64(-1);  // the change FSnapshot was taken after
  RLuaScriptSnapshot FSnapshot;
  TSnapshotWorker<std::pair<RLuaScriptSnapshot, RLuaLintSetup>, RLuaPageCheck> FChecker;
  TSnapshotWorker<RLuaScriptSnapshot, std::shared_ptr<const TLuaScriptFunctionsScaner>> FOutliner;
};
