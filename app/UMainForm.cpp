/*
 * Builds and runs the main window. Actions come first, then the widgets and menus that reuse them,
 * then the map tree, resource cache and Lua library set; finally the window hooks into the
 * language manager, the application controller and a recovery store. Most action triggers run
 * their work through Command, which reports errors through RunCommand and then refreshes every
 * action's enabled state. A 200 ms timer and each menu's aboutToShow refresh them too. The
 * destructor detaches from the controller and closes every page before it releases the map, cache
 * and libraries. TElidedLabel draws the header with the path shortened in the middle.
 */
#include "app/UMainForm.h"

#include "app/UAboutBox.h"
#include "app/USettingsForm.h"
#include "core/libs/UExtLuaLibs.h"
#include "core/map/UMapManager.h"
#include "core/map/UMapXDB.h"
#include "core/map/URecoveryStore.h"
#include "core/resources/UResourcesCache.h"
#include "core/settings/UAppIniOptions.h"
#include "core/settings/UDKConsts.h"
#include "core/settings/UDataFolders.h"
#include "core/settings/ULanguageManager.h"
#include "ui/UCommonDM.h"
#include "ui/UErrorReport.h"
#include "ui/UMessages.h"
#include "ui/browser/UEmbFileChooseDialog.h"
#include "ui/browser/UKRPFrame.h"
#include "ui/search/UFindReplaceCommands.h"
#include "ui/search/USearchInFilesForm.h"

#include <Qsci/qsciscintilla.h>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

// The header: bold, the path shortened in the middle when the window is too narrow.
class TElidedLabel : public QLabel {
public:
  using QLabel::QLabel;

protected:
  // QLabel's own painting is replaced. The text is elided to the contents width less the margin on
  // each side: with margin 4 and a 200-pixel contents rect, the text gets 192 pixels.
  void paintEvent(QPaintEvent*) override
  {
    QPainter painter(this);
    const QRect area = contentsRect().adjusted(margin(), 0, -margin(), 0);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width()));
  }
  // A zero minimum width lets the window and splitter shrink the header below its text length,
  // because elision covers the rest; the height stays what QLabel asks for.
  QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
};

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent)
{
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QStringLiteral("Kaldoran Map Scripts Editor"));
  CommonDM(); // picks the icon theme before the actions take their icons
  // Actions must exist before CreateWidgets and CreateMenus, which put these same QAction pointers
  // into toolbars and menus; they would be null otherwise.
  CreateActions();
  FFindReplace = new TFindReplaceCommands(this);
  // Status messages from the find/replace commands go to the window's status label.
  FFindReplace->ShowStatus = [this](const QString& text) { SetStatusText(text); };
  FSearchInFilesForm = std::make_unique<TSearchInFilesForm>(this);
  CreateWidgets();
  CreateMenus();
  // The client area gets 683x613, and the height grows by the menu bar and the status bar so they
  // do not eat into it. This runs after CreateMenus so the menu bar has its items when its height
  // is measured.
  resize(683, 613 + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
  CreateFeedback();

  BuildMRUMenu();
  // The tree reopens the folders saved in the application options.
  KRPFrame1->SetOpenFolders(AppIniOptions().OpenFolders);
  // The cache is created before RebuildResourceCache runs on it.
  FResourcesCache = std::make_unique<TResourcesCache>();
  RebuildResourceCache();
  FLibs = std::make_unique<TExtLuaLibs>();
  // Libraries live in the data folder named Libs; the trailing slash is appended here.
  FLibs->SetFolder(FindDataFolder(QStringLiteral("Libs")) + QStringLiteral("/"));
  // Loading goes through RunCommand, so errors reach the error report instead of leaving the
  // constructor; no action update follows here, only the one at the end of the constructor.
  RunCommand(this, [&] { FLibs->Reload(true); });

  SetHeader();
  LanguageManager().Register(this);
  connect(&LanguageManager(), &TLanguageManager::LanguageChanged, this, &TMainForm::SetHeader);
  // The controller reaches the pages through this window as its IPageHost; the destructor clears
  // this registration only if it still points here.
  AppController().SetHost(this);
  FRecovery = std::make_unique<TRecoveryStore>(TRecoveryStore::DefaultFolder());
  // Coming back from another program is when its changes of the package are looked at.
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    // Only becoming active triggers the check; every other state change is ignored.
    if (state == Qt::ApplicationActive)
      Command([&] { CheckOutsideChanges(); });
  });

  // The idle update of the actions.
  auto* idle = new QTimer(this);
  connect(idle, &QTimer::timeout, this, &TMainForm::UpdateActions);
  // Every 200 ms the enabled states are recomputed, so actions follow the current editor and map
  // without every change having to report itself. The direct call below sets them before the first
  // tick.
  idle->start(200);
  UpdateActions();
}

TMainForm::~TMainForm()
{
  if (AppController().Host() == this)
    AppController().SetHost(nullptr);
  // Pages first: their frames may still refer to the map manager and the library set.
  while (!FPages.isEmpty())
    ClosePage(int(FPages.size()) - 1, false);
  // The map objects, the cache and the libraries are released in this explicit order, not in
  // member destruction order.
  FMapXDB.reset();
  FMapManager.reset();
  FResourcesCache.reset();
  FLibs.reset();
}

// The action is a child of the window and carries the object name that Action looks up. The
// shortcut may be empty and the icon null; a null icon leaves the action without one.
QAction* TMainForm::NewAction(const char* name, const QString& caption, const QKeySequence& shortcut,
                              const char* icon)
{
  auto* action = new QAction(caption, this);
  action->setObjectName(QLatin1String(name));
  action->setShortcut(shortcut);
  if (icon)
    action->setIcon(QIcon::fromTheme(QLatin1String(icon)));
  addAction(action); // shortcuts work wherever the focus is in the window
  return action;
}

// Only direct children of the window are searched. Actions from NewAction are found, but items
// made by QMenu::addAction (filter masks, bookmarks) are not, because their parent is the menu.
QAction* TMainForm::Action(const QString& name) const
{
  return findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

void TMainForm::CreateActions()
{
  using K = QKeySequence;
  acOpenKRP = NewAction("acOpenKRP", QStringLiteral("&Открыть карту (*.krp)"), K(QStringLiteral("Ctrl+O")), "document-open");
  acReOpenKRP = NewAction("acReOpenKRP", QStringLiteral("acReOpenKRP"));
  acCloseKRP = NewAction("acCloseKRP", QStringLiteral("&Закрыть карту"), {}, "document-close");
  acOpenExtFile = NewAction("acOpenExtFile", QStringLiteral("Открыть &внешний файл"), {}, "document-import");
  acOpenEmbFile = NewAction("acOpenEmbFile", QStringLiteral("acOpenEmbFile"), K(QStringLiteral("Shift+F1")));
  acCreateFolder = NewAction("acCreateFolder", QStringLiteral("Создать новую &папку"), {}, "folder-new");
  acCreateTXTFile = NewAction("acCreateTXTFile", QStringLiteral("Создать новый &текстовый файл"), {}, "document-new");
  acCreateLUAFile = NewAction("acCreateLUAFile", QStringLiteral("Создать новый &lua-файл"), {}, "text-x-lua");
  acDeleteFolderOrFile = NewAction("acDeleteFolderOrFile", QStringLiteral("&Удалить файл/папку"), {}, "edit-delete");
  acRefresh = NewAction("acRefresh", QStringLiteral("&Refresh"), {}, "view-refresh");
  acFilterFiles = NewAction("acFilterFiles", QStringLiteral("Настроить фильтр"), {}, "view-filter");
  acExit = NewAction("acExit", QStringLiteral("В&ыход"), {}, "application-exit");
  acSavePageEditorContent = NewAction("acSavePageEditorContent", QStringLiteral("Сохранить"), K(QStringLiteral("Ctrl+S")), "document-save");
  acUndo = NewAction("acUndo", QStringLiteral("&Отменить ввод"), K(QStringLiteral("Ctrl+Z")), "edit-undo");
  acRedo = NewAction("acRedo", QStringLiteral("&Вернуть ввод"), K(QStringLiteral("Ctrl+Shift+Z")), "edit-redo");
  acCut = NewAction("acCut", QStringLiteral("Вы&резать"), K(QStringLiteral("Ctrl+X")), "edit-cut");
  acCopy = NewAction("acCopy", QStringLiteral("&Копировать"), K(QStringLiteral("Ctrl+C")), "edit-copy");
  acPaste = NewAction("acPaste", QStringLiteral("Вст&авить"), K(QStringLiteral("Ctrl+V")), "edit-paste");
  acSelectAll = NewAction("acSelectAll", QStringLiteral("Select All"), K(QStringLiteral("Ctrl+A")), "edit-select-all");
  acBlockIndent = NewAction("acBlockIndent", QStringLiteral("&Увеличить отступ"), K(QStringLiteral("Ctrl+Shift+I")), "format-indent-more");
  acBlockUnindent = NewAction("acBlockUnindent", QStringLiteral("Уме&ньшить отступ"), K(QStringLiteral("Ctrl+Shift+U")), "format-indent-less");
  acBlockComment = NewAction("acBlockComment", QStringLiteral("&Закомментировать блок"), K(QStringLiteral("Ctrl+Shift+C")), "code-context");
  acBlockUncomment = NewAction("acBlockUncomment", QStringLiteral("Раско&мментировать блок"), K(QStringLiteral("Ctrl+Shift+V")), "edit-comment");
  acFind = NewAction("acFind", QStringLiteral("&Найти..."), K(QStringLiteral("Ctrl+F")), "edit-find");
  acFindAgain = NewAction("acFindAgain", QStringLiteral("Найти &далее"), K(QStringLiteral("F3")), "go-down-search");
  acFindReplace = NewAction("acFindReplace", QStringLiteral("&Заменить..."), K(QStringLiteral("Ctrl+R")), "edit-find-replace");
  acFindInFiles = NewAction("acFindInFiles", QStringLiteral("&Поиск в файлах карты..."), K(QStringLiteral("Ctrl+Shift+F")), "system-search");
  acGoToLine = NewAction("acGoToLine", QStringLiteral("Перейти к строк&е..."), K(QStringLiteral("Ctrl+G")), "go-jump");
  acClosePage = NewAction("acClosePage", QStringLiteral("Закр&ыть окно"), K(QStringLiteral("Ctrl+W")), "tab-close");
  acCloseOtherPages = NewAction("acCloseOtherPages", QStringLiteral("Закрыть &все окна, кроме текущего"), {}, "tab-close-other");
  acNextPage = NewAction("acNextPage", QStringLiteral("&Следующее окно"), K(QStringLiteral("Ctrl+Tab")), "go-next");
  acPrevPage = NewAction("acPrevPage", QStringLiteral("&Предыдущее окно"), K(QStringLiteral("Ctrl+Shift+Tab")), "go-previous");
  acSettings = NewAction("acSettings", QStringLiteral("&Настройки"), {}, "configure");
  acAbout = NewAction("acAbout", QStringLiteral("&О программе"), {}, "help-about");
  acOpenHomePage = NewAction("acOpenHomePage", QStringLiteral("Посетить &сайт программы"), {}, "go-home");
  acPrint = NewAction("acPrint", QStringLiteral("Print..."), {}, "document-print");
  acEditorSettings = NewAction("acEditorSettings", QStringLiteral("Editor Settings..."), {}, "configure");
  acUpperCase = NewAction("acUpperCase", QStringLiteral("Upper Case Selection"), K(QStringLiteral("Ctrl+U")), "format-text-uppercase");
  acLowerCase = NewAction("acLowerCase", QStringLiteral("Lower Case Selection"), K(QStringLiteral("Ctrl+L")), "format-text-lowercase");
  acCheckGrammar = NewAction("acCheckGrammar", QStringLiteral("Проверка &орфографии в текстовых файлах карты"), {}, "tools-check-spelling");
  acOpenHelp = NewAction("acOpenHelp", QStringLiteral("Справка"), K(QStringLiteral("F1")), "help-contents");
  // Actions without a handler stay disabled.
  for (QAction* idle : {acPrint, acEditorSettings, acUpperCase, acLowerCase, acCheckGrammar, acOpenHelp})
    idle->setEnabled(false);

  connect(acOpenKRP, &QAction::triggered, this, [this] {
    // A cancelled dialog returns an empty name and nothing runs; only the opening itself goes
    // through Command.
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Open KRP File"), {},
                                                      QStringLiteral("KRP Files (*.krp);;All Files (*)"));
    if (!file.isEmpty())
      Command([&] { OpenMap(file); });
  });
  connect(acCloseKRP, &QAction::triggered, this, [this] { Command([&] { CloseMap(); }); });
  connect(acOpenExtFile, &QAction::triggered, this, [this] {
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Open external File"), {},
                                                      QStringLiteral("All Files (*)"));
    if (!file.isEmpty())
      Command([&] { OpenExternalFile(QDir::toNativeSeparators(file)); });
  });
  connect(acOpenEmbFile, &QAction::triggered, this, [this] {
    Command([&] {
      // With no map open there is nothing to choose from; the chosen path is only shown in a
      // message box.
      if (!FMapManager)
        return;
      const QString path = TEmbFileChooseDialog::ChooseMapFile(FMapManager.get(), QStringLiteral("*.xdb"), this);
      if (!path.isEmpty())
        ShowMessage(this, TMessageKind::Information, path);
    });
  });
  connect(acCreateFolder, &QAction::triggered, this, [this] { CreateEntry(nekFolder); });
  connect(acCreateTXTFile, &QAction::triggered, this, [this] { CreateEntry(nekTxtFile); });
  connect(acCreateLUAFile, &QAction::triggered, this, [this] { CreateEntry(nekLuaFile); });
  connect(acDeleteFolderOrFile, &QAction::triggered, this, [this] { DeleteSelected(); });
  connect(acRefresh, &QAction::triggered, this, [this] { Command([&] { Refresh(); }); });
  // Exit closes the window, so it goes through closeEvent like any other close.
  connect(acExit, &QAction::triggered, this, &QWidget::close);
  connect(acSavePageEditorContent, &QAction::triggered, this, [this] { Command([&] { SavePage(); }); });
  // EditorCommand receives a QsciScintilla member pointer and calls that method on the current
  // editor.
  connect(acUndo, &QAction::triggered, this, [this] { EditorCommand(&QsciScintilla::undo); });
  connect(acRedo, &QAction::triggered, this, [this] { EditorCommand(&QsciScintilla::redo); });
  connect(acCut, &QAction::triggered, this, [this] { EditorCommand(&QsciScintilla::cut); });
  connect(acCopy, &QAction::triggered, this, [this] { EditorCommand(&QsciScintilla::copy); });
  connect(acPaste, &QAction::triggered, this, [this] { EditorCommand(&QsciScintilla::paste); });
  // Select All skips Command, so no action update follows it.
  connect(acSelectAll, &QAction::triggered, this, [this] {
    if (QsciScintilla* editor = AppController().GetCurrentEditor())
      editor->selectAll();
  });
  connect(acBlockIndent, &QAction::triggered, this, [this] { Command([&] { IndentBlock(true); }); });
  connect(acBlockUnindent, &QAction::triggered, this, [this] { Command([&] { IndentBlock(false); }); });
  connect(acBlockComment, &QAction::triggered, this, [this] { Command([&] { ChangeLineComments(true); }); });
  connect(acBlockUncomment, &QAction::triggered, this, [this] { Command([&] { ChangeLineComments(false); }); });
  connect(acGoToLine, &QAction::triggered, this, [this] { Command([&] { GoToLine(); }); });
  connect(acFind, &QAction::triggered, this, [this] { Command([&] { FFindReplace->Find(AppController().GetCurrentEditor()); }); });
  connect(acFindAgain, &QAction::triggered, this,
          [this] { Command([&] { FFindReplace->FindAgain(AppController().GetCurrentEditor()); }); });
  connect(acFindReplace, &QAction::triggered, this,
          [this] { Command([&] { FFindReplace->Replace(AppController().GetCurrentEditor()); }); });
  connect(acFindInFiles, &QAction::triggered, this, [this] {
    Command([&] {
      if (!FMapManager)
        return;
      // Not modal: the hits stay at hand while the user edits the files they name.
      FSearchInFilesForm->SetMapManager(FMapManager.get());
      // show, raise and activateWindow together bring a search window that is already open to the
      // front, instead of leaving it behind the main window.
      FSearchInFilesForm->show();
      FSearchInFilesForm->raise();
      FSearchInFilesForm->activateWindow();
    });
  });
  connect(acClosePage, &QAction::triggered, this, [this] { Command([&] { ClosePageCommand(); }); });
  connect(acCloseOtherPages, &QAction::triggered, this, [this] { Command([&] { CloseOtherPages(); }); });
  connect(acNextPage, &QAction::triggered, this, [this] { Command([&] { NextPage(); }); });
  connect(acPrevPage, &QAction::triggered, this, [this] { Command([&] { PrevPage(); }); });
  connect(acSettings, &QAction::triggered, this, [this] { Command([&] { ShowSettings(); }); });
  // The about box is modal and lives on the stack only while exec runs.
  connect(acAbout, &QAction::triggered, this, [this] { Command([&] { TAboutBox(this).exec(); }); });
  // This runs outside Command; when no home page is configured, the URL is empty.
  connect(acOpenHomePage, &QAction::triggered, this, [] { QDesktopServices::openUrl(QUrl(HomePage())); });
}

// The header goes above a horizontal splitter that holds the tree panel with its two toolbars on
// one side and the tab widget of editor pages on the other; the status label goes below.
void TMainForm::CreateWidgets()
{
  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("pnlClientArea"));
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);

  lblFileName = new TElidedLabel(central);
  lblFileName->setObjectName(QStringLiteral("lblFileName"));
  QFont bold = lblFileName->font();
  bold.setBold(true);
  lblFileName->setFont(bold);
  // The fixed 22-pixel height keeps the header steady vertically, while TElidedLabel's zero
  // minimum width handles the horizontal side.
  lblFileName->setFixedHeight(22);
  lblFileName->setMargin(4);
  layout->addWidget(lblFileName);

  auto* splitter = new QSplitter(Qt::Horizontal, central);
  splitter->setObjectName(QStringLiteral("Splitter1"));
  // Stretch 1 gives the splitter all the height the header leaves.
  layout->addWidget(splitter, 1);

  auto* pnlFilesTree = new QWidget(splitter);
  pnlFilesTree->setObjectName(QStringLiteral("pnlFilesTree"));
  auto* treeLayout = new QVBoxLayout(pnlFilesTree);
  treeLayout->setContentsMargins(0, 0, 0, 0);
  treeLayout->setSpacing(0);
  auto* pnlToolbar = new QWidget(pnlFilesTree);
  pnlToolbar->setObjectName(QStringLiteral("pnlToolbar"));
  auto* toolbarLayout = new QHBoxLayout(pnlToolbar);
  toolbarLayout->setContentsMargins(0, 0, 0, 0);
  auto* tlbrFileOperations = new QToolBar(pnlToolbar);
  tlbrFileOperations->setObjectName(QStringLiteral("tlbrFileOperations"));
  tlbrFileOperations->setIconSize(QSize(16, 16));
  tlbrFileOperations->addActions({acCreateFolder, acCreateTXTFile, acCreateLUAFile});
  tlbrFileOperations->addSeparator();
  tlbrFileOperations->addAction(acDeleteFolderOrFile);
  tlbrFileOperations->addSeparator();
  tlbrFileOperations->addAction(acRefresh);
  auto* tlbrFilters = new QToolBar(pnlToolbar);
  tlbrFilters->setObjectName(QStringLiteral("tlbrFilters"));
  tlbrFilters->setIconSize(QSize(16, 16));
  toolbarLayout->addWidget(tlbrFileOperations);
  toolbarLayout->addStretch();
  toolbarLayout->addWidget(tlbrFilters);
  treeLayout->addWidget(pnlToolbar);

  // The filter menu; its mask captions are not translated, so the items carry no object names.
  ppmnuFilesFilter = new QMenu(this);
  ppmnuFilesFilter->setObjectName(QStringLiteral("ppmnuFilesFilter"));
  // An entry starting with '-' becomes a separator. Every other entry becomes a checkable item,
  // checked at start, whose caption is the mask with its leading spaces and accelerator ampersand.
  for (const char* mask : {"  *.&xdb", "  *.&txt", "  *.&lua", "-", "  *.&dds", "  *.&bin", "-"}) {
    if (mask[0] == '-') {
      ppmnuFilesFilter->addSeparator();
      continue;
    }
    QAction* item = ppmnuFilesFilter->addAction(QLatin1String(mask));
    item->setCheckable(true);
    item->setChecked(true);
  }
  // The item for other files is the only filter item kept in a member and given an object name;
  // the mask items are reached only through the menu.
  miOtherFiles = ppmnuFilesFilter->addAction(QStringLiteral(" &прочие"));
  miOtherFiles->setObjectName(QStringLiteral("miOtherFiles"));
  miOtherFiles->setCheckable(true);
  miOtherFiles->setChecked(true);
  // Whichever item is triggered, the menu runs a single FilterChange.
  connect(ppmnuFilesFilter, &QMenu::triggered, this, [this] { Command([&] { FilterChange(); }); });
  auto* filterButton = new QToolButton(tlbrFilters);
  filterButton->setDefaultAction(acFilterFiles);
  filterButton->setMenu(ppmnuFilesFilter);
  // InstantPopup opens the menu on any press of the button and does not trigger the button's own
  // action, so clicks never fire acFilterFiles.
  filterButton->setPopupMode(QToolButton::InstantPopup);
  tlbrFilters->addWidget(filterButton);

  KRPFrame1 = new TKRPFrame(pnlFilesTree);
  KRPFrame1->setObjectName(QStringLiteral("KRPFrame1"));
  treeLayout->addWidget(KRPFrame1, 1);
  connect(KRPFrame1, &TKRPFrame::IncrementalSearchChanged, this, [this](const QString& text) {
    // An empty search text clears the status line; otherwise the translated incremental-search
    // caption, a space and the text are shown.
    SetStatusText(text.isEmpty() ? QString() : DKConsts().STREE_INCSEARCH() + u' ' + text);
  });

  jvpgctrlEditors = new QTabWidget(splitter);
  jvpgctrlEditors->setObjectName(QStringLiteral("jvpgctrlEditors"));
  jvpgctrlEditors->setDocumentMode(true);
  jvpgctrlEditors->setUsesScrollButtons(true);
  // With a custom menu policy, ShowTabMenu receives the click position in tab bar coordinates.
  jvpgctrlEditors->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(jvpgctrlEditors->tabBar(), &QWidget::customContextMenuRequested, this, &TMainForm::ShowTabMenu);
  // Switching tabs moves keyboard focus into the new page's editor, when it has one.
  connect(jvpgctrlEditors, &QTabWidget::currentChanged, this, [this] {
    if (QsciScintilla* editor = AppController().GetCurrentEditor())
      editor->setFocus();
  });

  splitter->addWidget(pnlFilesTree);
  splitter->addWidget(jvpgctrlEditors);
  // Only the editor side grows when the window widens. The tree starts at 185 of the 683 pixels,
  // which leaves 498 for the editors.
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({185, 498});
  setCentralWidget(central);

  lblStatus = new QLabel(this);
  lblStatus->setObjectName(QStringLiteral("lblStatus"));
  statusBar()->setObjectName(QStringLiteral("StatusBar1"));
  // Stretch 1 lets the status label take the whole width of the status bar.
  statusBar()->addWidget(lblStatus, 1);
}

void TMainForm::CreateMenus()
{
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu1"));
  // Every menu made here runs UpdateActions just before it opens, so its items are current even
  // between timer ticks.
  auto menu = [&](const char* name, const QString& title) {
    QMenu* m = bar->addMenu(title);
    m->setObjectName(QLatin1String(name));
    connect(m, &QMenu::aboutToShow, this, &TMainForm::UpdateActions);
    return m;
  };
  miFiles = menu("miFiles", QStringLiteral("&Файл"));
  miFiles->addActions({acOpenKRP, acCloseKRP});
  miFiles->addSeparator();
  miFiles->addAction(acOpenExtFile);
  miFiles->addSeparator();
  miFiles->addActions({acCreateTXTFile, acCreateLUAFile});
  miFiles->addSeparator();
  miFiles->addAction(acDeleteFolderOrFile);
  // Two adjacent separators, both kept as members, mark an empty spot above Exit.
  miMRUStart = miFiles->addSeparator();
  miMRUStart->setObjectName(QStringLiteral("miMRUStart"));
  miMRUEnd = miFiles->addSeparator();
  miMRUEnd->setObjectName(QStringLiteral("miMRUEnd"));
  miFiles->addAction(acExit);

  QMenu* edit = menu("miEdit", QStringLiteral("&Правка"));
  edit->addActions({acUndo, acRedo});
  edit->addSeparator();
  edit->addActions({acCut, acCopy, acPaste});
  edit->addSeparator();
  edit->addActions({acBlockIndent, acBlockUnindent, acBlockComment, acBlockUncomment});

  QMenu* search = menu("miSearch", QStringLiteral("П&оиск"));
  search->addActions({acFind, acFindReplace, acFindAgain});
  search->addSeparator();
  search->addAction(acFindInFiles);
  search->addSeparator();
  search->addAction(acGoToLine);

  QMenu* tools = menu("miTools", QStringLiteral("&Инструменты"));
  tools->addAction(acCheckGrammar);
  tools->addSeparator();
  tools->addAction(acSettings);

  // The Windows menu starts with a separator. On aboutToShow, UpdateActions runs first and
  // FillWindowsMenu second, because that is the order of the connections.
  miWindows = menu("miWindows", QStringLiteral("О&кно"));
  miWindows->addSeparator();
  miWindows->addActions({acNextPage, acPrevPage});
  miWindows->addSeparator();
  miWindows->addActions({acClosePage, acCloseOtherPages});
  connect(miWindows, &QMenu::aboutToShow, this, &TMainForm::FillWindowsMenu);

  QMenu* help = menu("miHelp", QStringLiteral("&Справка"));
  help->addAction(acOpenHomePage);
  help->addSeparator();
  help->addAction(acAbout);
  // F10 takes the keyboard to the menu bar (its first menu opens), as Alt and a letter do.
  QAction* menuKey = NewAction("acMenuBar", QString(), QKeySequence(Qt::Key_F10));
  // value(0) gives a null action instead of going out of range when the bar has no menus.
  connect(menuKey, &QAction::triggered, this, [bar] { bar->setActiveAction(bar->actions().value(0)); });

  // The editor context menu shares the Edit menu's QAction objects, so any change to one action's
  // enabled state shows in both.
  ppmnuEditor = new QMenu(this);
  ppmnuEditor->setObjectName(QStringLiteral("ppmnuEditor"));
  ppmnuEditor->addActions({acUndo, acRedo});
  ppmnuEditor->addSeparator();
  ppmnuEditor->addActions({acCut, acCopy, acPaste});
  ppmnuEditor->addSeparator();
  ppmnuEditor->addActions({acBlockIndent, acBlockUnindent, acBlockComment, acBlockUncomment});
  ppmnuEditor->addSeparator();
  QMenu* toggle = ppmnuEditor->addMenu(QStringLiteral("У&становить/убрать закладку"));
  toggle->setObjectName(QStringLiteral("miToggleBookmarks"));
  QMenu* go = ppmnuEditor->addMenu(QStringLiteral("&Перейти к закладке"));
  go->setObjectName(QStringLiteral("miGotoBookmarks"));
  // Bookmarks run 1 to 9 and then 0: i goes from 1 to 10, and i % 10 turns the tenth into bookmark
  // 0 on the 0 key.
  for (int i = 1; i <= 10; ++i) {
    const int number = i % 10;
    const QString caption = QStringLiteral("Закладка &%1").arg(number);
    QAction* set = toggle->addAction(caption);
    set->setObjectName(QStringLiteral("miToggleBookmark%1").arg(number));
    set->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+%1").arg(number)));
    set->setData(number);
    // number is captured by value, so each item keeps its own bookmark after the loop moves on.
    connect(set, &QAction::triggered, this, [this, number] { Command([&] { ToggleBookmark(number); }); });
    QAction* jump = go->addAction(caption);
    jump->setObjectName(QStringLiteral("miGotoBookmark%1").arg(number));
    jump->setShortcut(QKeySequence(QStringLiteral("Ctrl+%1").arg(number)));
    jump->setData(number);
    connect(jump, &QAction::triggered, this, [this, number] { Command([&] { GotoBookmark(number); }); });
    // The items are added to the window as well, so their Ctrl+digit and Ctrl+Shift+digit
    // shortcuts work while the context menu is closed; Action still does not find them, because
    // their parent is the submenu.
    addActions({set, jump});
  }
  ppmnuEditor->addSeparator();
  ppmnuEditor->addAction(acGoToLine);
  ppmnuEditor->addSeparator();
  ppmnuEditor->addAction(acClosePage);

  // The tab bar's context menu holds only the two close commands.
  ppmnuPages = new QMenu(this);
  ppmnuPages->setObjectName(QStringLiteral("ppmnuPages"));
  ppmnuPages->addActions({acClosePage, acCloseOtherPages});
}
