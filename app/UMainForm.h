#pragma once
#include "app/UShellRules.h"
#include "ui/UAppController.h"
#include "ui/UErrorReport.h"

#include <QList>
#include <QMainWindow>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QTabWidget;
class QsciScintilla;
class TExtLuaLibs;
class TFindReplaceCommands;
class TKRPFrame;
class TMapDocument;
class TMapManager;
class TMapXDB;
class TRecoveryStore;
class TCommonTabbedEditorFrame;
class TResourcesCache;
class TSearchInFilesForm;

// The program's only top-level window: the map tree on the left, one tab per open file on the
// right, the header with the map file's path above and the status line below. It owns the open
// map, the resource cache, the library set and the pages, and registers itself with the
// application controller.
class TMainForm : public QMainWindow, public IPageHost {
  Q_OBJECT
public:
  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;

  // IPageHost
  int GetPageCount() const override { return int(FPages.size()); }
  TEditorPage GetPage(int index) const override { return FPages.value(index); }
  int GetActivePageIndex() const override;
  void OpenPage(const QString& mapPath, const QString& kindName) override;
  void ShowStatus(const QString& text) override { SetStatusText(text); }

  int IndexOfSheet(QWidget* sheet) const;
  QWidget* FindSheet(const QString& mapPath) const;
  // False when the package could not be opened (then no map is open).
  bool OpenMap(const QString& fileName);
  void OpenExternalFile(const QString& fileName);
  // False when the user kept the page.
  bool ClosePage(int index, bool ask);
  // The documents' entries as the package on disk holds them now: unmodified documents whose
  // entry another program changed reload, a modified one asks once what to do (reload, keep
  // the own text, decide later). Runs when the watcher sees the package change and when the
  // program becomes active again.
  void CheckOutsideChanges();
  // Unsaved documents of the open map a previous run left behind when it ended abnormally:
  // one question (restore, discard, show later); restored pages open modified, the last current.
  void OfferRecovery();
  TRecoveryStore* Recovery() const { return FRecovery.get(); }
  void FillMapTree();
  QString GetFilesFilter(bool* showOthers) const;
  void RebuildResourceCache();
  void SetStatusText(const QString& text);
  // The idle update of the actions' enabled state; also run after every command.
  void UpdateActions();

  TMapManager* MapManager() const { return FMapManager.get(); }
  TMapXDB* MapXDB() const { return FMapXDB.get(); }
  TKRPFrame* KRPFrame() const { return KRPFrame1; }
  QTabWidget* PageControl() const { return jvpgctrlEditors; }
  QString HeaderText() const;
  QString StatusText() const;
  QMenu* FilterMenu() const { return ppmnuFilesFilter; }
  QMenu* FilesMenu() const { return miFiles; }
  QMenu* WindowsMenu() const { return miWindows; }
  QMenu* EditorMenu() const { return ppmnuEditor; }
  // The context menu of a page's editor (deleted when closed): the page's own commands, then
  // the shell's editor commands.
  QMenu* NewEditorMenu(TCommonTabbedEditorFrame* frame, QsciScintilla* editor);
  QMenu* PagesMenu() const { return ppmnuPages; }
  TFindReplaceCommands* FindReplace() const { return FFindReplace; }
  TSearchInFilesForm* SearchInFilesForm() const { return FSearchInFilesForm.get(); }

  // The map and file commands (also reached through the actions).
  void CloseMap();
  void CreateEntry(TNewEntryKind kind);
  void DeleteSelected();
  void Refresh();
  // A filter menu item was toggled: the tree takes the new filter.
  void FilterChange();
  void SavePage();
  void ClosePageCommand();
  void CloseOtherPages();
  void NextPage();
  void PrevPage();
  void GoToLine();
  void ToggleBookmark(int number);
  void GotoBookmark(int number);
  void ShowSettings();
  // The tree's own commands: open the selected file, rename it (one package file at a time).
  void OpenSelected();
  void RenameSelected();
  QMenu* TreeMenu() const { return ppmnuTree; }
  QString CaretStatusText() const;

  // Every action, by object name.
  QAction* Action(const QString& name) const;

  // Home page asked of the system by acOpenHomePage; empty when none is configured (then the
  // command is disabled and the about box shows no link).
  static QString HomePage();

protected:
  void closeEvent(QCloseEvent* event) override;
  bool MayDropPages(const QString& question); // false: the user stays (or a save failed)

private:
  void CreateActions();
  void CreateMenus();
  void CreateWidgets();
  QAction* NewAction(const char* name, const QString& caption, const QKeySequence& shortcut = {},
                     const char* icon = nullptr);
  // Runs a command at its boundary: errors go to the general error report.
  template <class F> void Command(F&& body)
  {
    RunCommand(this, std::forward<F>(body));
    UpdateActions();
  }
  void BuildMRUMenu();
  void SetHeader();
  void OpenMapDocuments();
  void LoadMapDescriptor();
  QWidget* CreatePage(TPageKind kind, const QString& mapPath);
  QWidget* AddFramePage(TCommonTabbedEditorFrame* frame);
  void InstallEditorMenu(TCommonTabbedEditorFrame* frame);
  void SetOpenActionsEnabled(bool enabled);
  void FillWindowsMenu();
  void ShowTabMenu(const QPoint& pos);
  void EditorCommand(void (QsciScintilla::*command)());
  void IndentBlock(bool indent);
  void ChangeLineComments(bool comment);
  RShellState CurrentState() const;
  // What the window shows of itself beyond the designed parts (UMainForm_Feedback.cpp).
  void CreateFeedback();
  void UpdateFeedback();
  void ShowTreeMenu(const QPoint& pos);
  void RestoreGeometry();
  void SaveGeometry() const;
  void FitTreeToNames();

  QList<TEditorPage> FPages;
  int FFrameCounter = 0;
  std::unique_ptr<TMapManager> FMapManager;
  std::unique_ptr<TResourcesCache> FResourcesCache;
  std::unique_ptr<TMapXDB> FMapXDB;
  // Another program's saves of the package: the tree and the documents follow them.
  class QFileSystemWatcher* FPackageWatcher = nullptr;
  void WatchPackage(const QString& fileName);
  // Reads the package again when another program saved it; true then (the tree is refreshed).
  bool RefreshFromDisk();
  // False when the document must not be saved now (the user reloaded it or put it off).
  bool ConfirmSave(TMapDocument* document);
  // Whether the user keeps the own text over an outside change; reloads on that choice.
  bool AskOutsideChange(TMapDocument* document);
  void UpdatePageCaption(QWidget* sheet);
  std::unique_ptr<TRecoveryStore> FRecovery;
  std::unique_ptr<TExtLuaLibs> FLibs;
  TFindReplaceCommands* FFindReplace = nullptr; // owns the search options and the replace dialogs
  std::unique_ptr<TSearchInFilesForm> FSearchInFilesForm;

  QLabel* lblFileName = nullptr;
  TKRPFrame* KRPFrame1 = nullptr;
  QTabWidget* jvpgctrlEditors = nullptr;
  QLabel* lblStatus = nullptr;
  QMenu* miFiles = nullptr;
  QAction* miMRUStart = nullptr;
  QAction* miMRUEnd = nullptr;
  QMenu* miWindows = nullptr;
  QMenu* ppmnuEditor = nullptr;
  QMenu* ppmnuPages = nullptr;
  QMenu* ppmnuFilesFilter = nullptr;
  QAction* miOtherFiles = nullptr;
  QList<QAction*> FWindowItems;
  QMenu* ppmnuTree = nullptr;
  QLabel* lblCaret = nullptr;
  bool FGeometryRestored = false;
  QAction *acOpenEntry = nullptr, *acRenameEntry = nullptr;

  QAction *acOpenKRP, *acReOpenKRP, *acCloseKRP, *acOpenExtFile, *acOpenEmbFile;
  QAction *acCreateFolder, *acCreateTXTFile, *acCreateLUAFile, *acDeleteFolderOrFile, *acRefresh,
      *acFilterFiles, *acExit;
  QAction *acSavePageEditorContent, *acUndo, *acRedo, *acCut, *acCopy, *acPaste, *acSelectAll,
      *acBlockIndent, *acBlockUnindent, *acBlockComment, *acBlockUncomment;
  QAction *acFind, *acFindAgain, *acFindReplace, *acFindInFiles, *acGoToLine;
  QAction *acClosePage, *acCloseOtherPages, *acNextPage, *acPrevPage;
  QAction *acSettings, *acAbout, *acOpenHomePage;
  QAction *acPrint, *acEditorSettings, *acUpperCase, *acLowerCase, *acCheckGrammar, *acOpenHelp;
};
