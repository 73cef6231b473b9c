// The main window's map and file commands: open, reopen and close a map, external files,
// new folders and files, delete, refresh, the file filter, settings and leaving the program.
#include "app/UMainForm.h"

#include "app/UInputQuery.h"
#include "app/USettingsForm.h"
#include "core/map/UMapManager.h"
#include "core/map/UMapXDB.h"
#include "core/resources/UResourcesCache.h"
#include "core/settings/UAppIniOptions.h"
#include "core/settings/UDKConsts.h"
#include "ui/UErrorReport.h"
#include "ui/UMessages.h"
#include "ui/browser/UKRPFrame.h"
#include "ui/search/USearchInFilesForm.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QMenu>

// Returns true only when the map ends up open. Any path that is not a regular file is refused, and
// the message tells a folder apart from a missing file.
bool TMainForm::OpenMap(const QString& fileName)
{
  if (!QFileInfo(fileName).isFile()) {
    const bool folder = QFileInfo(fileName).isDir();
    ShowError(this, folder ? DKConsts().SMAP_IS_FOLDER_FMT(fileName) : DKConsts().SFILE_NOT_FOUND_FMT(fileName));
    return false;
  }
  // One map at a time: its pages refer to its manager.
  if (FMapManager)
    CloseMap();
  if (FMapManager)
    return false;
  // The manager is built locally and moved into FMapManager only after Open succeeds, so a failed
  // open destroys it at return and leaves no map.
  auto manager = std::make_unique<TMapManager>();
  manager->SetResourcesCache(FResourcesCache.get());
  // The label names the file while it opens; SetHeader puts back the bare label when the open
  // fails.
  lblFileName->setText(DKConsts().SHEADER_MAP_LABEL() + u' ' + fileName);
  if (!RunCommand(this, [&] { manager->Open(fileName); })) {
    SetHeader();
    return false; // no map is open
  }
  FMapManager = std::move(manager);
  WatchPackage(fileName);
  // From here on the map stays open, whatever fails while its documents are opened.
  SetOpenActionsEnabled(false);
  AppIniOptions().MRUFiles.AddFile(fileName);
  BuildMRUMenu();
  // The tree is filled before FitTreeToNames, which measures the names shown in the tree's first
  // column.
  RunCommand(this, [&] { FillMapTree(); });
  FitTreeToNames();
  OpenMapDocuments();
  OfferRecovery();
  UpdateActions();
  return true;
}

// Each document opens in its own RunCommand, so one that fails does not stop the rest.
void TMainForm::OpenMapDocuments()
{
  // The map script is found through FMapXDB, so the descriptor must load first; when it could not
  // be read, no script page opens.
  RunCommand(this, [&] { LoadMapDescriptor(); });
  if (AppIniOptions().OpenMapXDB) {
    const QString xdb = FMapManager->FindMapXdb();
    if (!xdb.isEmpty())
      RunCommand(this, [&] { CreatePage(pkXML, xdb); });
  }
  if (AppIniOptions().OpenMapScriptLUA && FMapXDB) {
    const QString script = FMapXDB->ScriptMapPath();
    if (!script.isEmpty())
      RunCommand(this, [&] { CreatePage(pkLua, script); });
  }
  // The first page opened becomes the current one.
  if (jvpgctrlEditors->count() > 0)
    jvpgctrlEditors->setCurrentIndex(0);
}

void TMainForm::LoadMapDescriptor()
{
  // The old descriptor goes first, so a failed load leaves FMapXDB empty rather than one from
  // another map.
  FMapXDB.reset();
  std::unique_ptr<TXmlDocument> document = FMapManager->LoadXml(FMapManager->FindMapXdb());
  if (!document) {
    ShowMessage(this, TMessageKind::Information, DKConsts().SOPEN_FILE_ERROR_FMT(QStringLiteral("map.xdb")));
    return;
  }
  FMapXDB = std::make_unique<TMapXDB>(FMapManager.get());
  FMapXDB->SetDocument(std::move(document));
}

void TMainForm::FillMapTree()
{
  bool showOthers = false;
  const QString filter = GetFilesFilter(&showOthers);
  KRPFrame1->BuildTree(FMapManager.get(), filter, showOthers);
  // The tree opens files through this handler; CloseMap clears it before emptying the tree.
  KRPFrame1->OnOpenFile = [this](const QString& path, const QString& name) { OpenPage(path, name); };
}

void TMainForm::CloseMap()
{
  // Nothing is closed when the user cancels; OpenMap notices this because FMapManager is still
  // set.
  if (!MayDropPages(DKConsts().SCAN_CLOSE_MAP()))
    return;
  // Pages are closed from the last one, with no further question since MayDropPages already asked,
  // and before the manager goes, because their documents refer to it.
  while (!FPages.isEmpty())
    ClosePage(int(FPages.size()) - 1, false);
  KRPFrame1->OnOpenFile = nullptr;
  KRPFrame1->BuildTree(nullptr, {}, false);
  FMapXDB.reset();
  WatchPackage({});
  // The search form gives up the manager before it is destroyed.
  FSearchInFilesForm->close(); // its hits name files of this map
  FSearchInFilesForm->SetMapManager(nullptr);
  FMapManager.reset();
  SetHeader();
  SetOpenActionsEnabled(true);
}

// Does nothing without an open map. The file is added to the manager and the tree, then opened
// with its own path as the kind name, so its name picks the kind of page.
void TMainForm::OpenExternalFile(const QString& fileName)
{
  if (!FMapManager)
    return;
  if (!QFileInfo(fileName).isFile()) {
    ShowError(this, DKConsts().SFILE_NOT_FOUND_FMT(fileName));
    return;
  }
  FMapManager->AddExternalFile(fileName);
  KRPFrame1->RefreshTree();
  KRPFrame1->SelectPath(fileName);
  OpenPage(fileName, fileName);
}

void TMainForm::CreateEntry(TNewEntryKind kind)
{
  Command([&] {
    if (!FMapManager)
      return;
    struct RTexts {
      QString Caption, Prompt, Error;
    };
    const TDKConsts& c = DKConsts();
    // Folders and Lua files get their own texts; every other kind gets the text-file texts.
    const RTexts texts = kind == nekFolder    ? RTexts{c.SCAPTION_DIR_FILENAME(), c.SPROMT_DIR_FILENAME(), c.SERROR_DIR_FILENAME()}
                         : kind == nekLuaFile ? RTexts{c.SCAPTION_LUA_FILENAME(), c.SPROMT_LUA_FILENAME(), c.SERROR_LUA_FILENAME()}
                                              : RTexts{c.SCAPTION_TXT_FILENAME(), c.SPROMT_TXT_FILENAME(), c.SERROR_TXT_FILENAME()};
    const QString folder = KRPFrame1->CurrentFolder();
    QString name = DefaultNewEntryName(kind);
    // The prompt repeats, keeping what was typed, until the name is accepted or the user cancels.
    for (;;) {
      if (!InputQuery(this, texts.Caption, texts.Prompt, name))
        return;
      if (AcceptNewEntryName(*FMapManager, kind, folder, name))
        break;
      ShowError(this, texts.Error);
    }
    const QString path = NewEntryPath(kind, folder, name);
    try {
      kind == nekFolder ? FMapManager->CreateFolder(path) : FMapManager->CreateFile(path);
    } catch (...) {
      // The exception is passed on for Command to report.
      KRPFrame1->RefreshTree(); // show the package as it now is on disk
      throw;
    }
    KRPFrame1->RefreshTree();
    KRPFrame1->SelectPath(path);
    // A new file opens at once, with its name choosing the kind of page; a new folder is only
    // selected.
    if (kind != nekFolder)
      OpenPage(path, name);
  });
}

void TMainForm::DeleteSelected()
{
  Command([&] {
    if (!FMapManager)
      return;
    const QString path = KRPFrame1->SelectedPath(false);
    if (path.isEmpty() || !AskYesNo(this, DKConsts().SCONF_DEL_FILE_FMT(path)))
      return;
    // A page showing the entry is closed without a question, since the delete was just confirmed;
    // when no page shows it the index is -1 and ClosePage does nothing.
    ClosePage(AppController().IndexOfPage(path), false);
    try {
      FMapManager->Delete(path);
    } catch (...) {
      KRPFrame1->RefreshTree();
      throw;
    }
    KRPFrame1->RefreshTree();
  });
}

void TMainForm::Refresh()
{
  if (!FMapManager)
    return;
  // The tree is rebuilt whether or not the reload throws, so it shows what the manager now holds.
  try {
    FMapManager->Reload();
  } catch (...) {
    KRPFrame1->RefreshTree();
    throw;
  }
  KRPFrame1->RefreshTree();
}

// Collects each non-separator item of the filter menu with its checked state. The caller must pass
// a valid showOthers, which is written.
QString TMainForm::GetFilesFilter(bool* showOthers) const
{
  QList<RFilterItem> items;
  for (QAction* item : ppmnuFilesFilter->actions())
    if (!item->isSeparator())
      items.append({QString(item->text()).remove(u'&'), item->isChecked()}); // the masks carry mnemonics
  *showOthers = miOtherFiles->isChecked();
  return BuildFilesFilter(items, *showOthers);
}

// Applies the menu's current choices to the tree that is already built.
void TMainForm::FilterChange()
{
  bool showOthers = false;
  const QString filter = GetFilesFilter(&showOthers);
  KRPFrame1->SetFilter(filter);
  KRPFrame1->SetShowOthers(showOthers);
}

void TMainForm::RebuildResourceCache()
{
  QString folder = AppIniOptions().KLDRPath;
  // A separator is added only to an existing folder that lacks one, for example "C:/Game" becomes
  // "C:/Game/".
  if (QFileInfo(folder).isDir() && !folder.endsWith(u'/') && !folder.endsWith(u'\\'))
    folder += u'/';
  // A running build is waited for before the new one starts.
  FResourcesCache->WaitForBuild();
  FResourcesCache->StartBuild(folder, TResourcesCache::DetectProfile(folder));
}

void TMainForm::ShowSettings()
{
  TSettingsForm dialog(this);
  dialog.LoadFromOptions();
  // Settings are applied only when the dialog is accepted.
  if (dialog.exec() != QDialog::Accepted)
    return;
  KRPFrame1->SetOpenFolders(AppIniOptions().OpenFolders);
  // The cache is rebuilt only when the game folder really changed; "c:/game" against "C:/Game"
  // counts as the same.
  if (FResourcesCache->GameFolder().compare(AppIniOptions().KLDRPath, Qt::CaseInsensitive) != 0)
    RebuildResourceCache();
}

void TMainForm::SetHeader()
{
  const QString label = DKConsts().SHEADER_MAP_LABEL();
  lblFileName->setText(FMapManager ? label + u' ' + FMapManager->ArchiveFileName() : label);
}

QString TMainForm::HeaderText() const
{
  return lblFileName->text();
}

void TMainForm::SetStatusText(const QString& text)
{
  lblStatus->setText(text);
}

QString TMainForm::StatusText() const
{
  return lblStatus->text();
}

// The recent-file items are the actions of miFiles that lie between the miMRUStart and miMRUEnd
// markers.
void TMainForm::SetOpenActionsEnabled(bool enabled)
{
  acOpenKRP->setEnabled(enabled);
  acReOpenKRP->setEnabled(enabled);
  const QList<QAction*> items = miFiles->actions();
  for (int i = int(items.indexOf(miMRUStart)) + 1; i < items.indexOf(miMRUEnd); ++i)
    items[i]->setEnabled(enabled);
}

void TMainForm::BuildMRUMenu()
{
  QList<QAction*> items = miFiles->actions();
  // Old items are removed from the menu now but deleted later.
  for (int i = int(items.indexOf(miMRUStart)) + 1; i < items.indexOf(miMRUEnd); ++i) {
    miFiles->removeAction(items[i]);
    items[i]->deleteLater(); // the list may be rebuilt from one of its own items
  }
  const TMRUOpenFiles& files = AppIniOptions().MRUFiles;
  for (int index = 0; index < files.Count(); ++index) {
    // Numbered for the keyboard; a "&" of the path is shown, not taken as the mnemonic.
    const QString number = index < 9 ? QStringLiteral("&%1 ").arg(index + 1) : QString();
    auto* item = new QAction(number + QString(files.GetFile(index)).replace(u'&', QStringLiteral("&&")), miFiles);
    item->setEnabled(acReOpenKRP->isEnabled());
    // The handler reads the list by index when triggered, so it opens whatever file holds that
    // place then; with a map open it does nothing.
    connect(item, &QAction::triggered, this, [this, index] {
      Command([&] {
        const QString file = AppIniOptions().MRUFiles.GetFile(index);
        if (FMapManager || file.isEmpty())
          return;
        if (QFileInfo(file).isFile()) {
          OpenMap(file);
        } else if (AskYesNo(this, DKConsts().SMRU_FILE_GONE_FMT(file))) {
          AppIniOptions().MRUFiles.RemoveFile(file);
          BuildMRUMenu();
        }
      });
    });
    miFiles->insertAction(miMRUEnd, item);
  }
}

QString TMainForm::HomePage()
{
  // Trimmed, so a value of only spaces counts as no home page and leaves acOpenHomePage disabled.
  return AppIniOptions().IniFile.ReadString(QStringLiteral("COMMON"), QStringLiteral("HomePage"), {}).trimmed();
}

// Asks question, with the modified pages named, when any page is modified: Save all saves
// them (a save that fails keeps everything open), Discard lets them go.
bool TMainForm::MayDropPages(const QString& question)
{
  QStringList modified;
  for (const TEditorPage& page : FPages)
    if (page.Editor->IsModified())
      modified << page.Editor->GetFileName();
  // With no modified page nothing is asked.
  if (modified.isEmpty())
    return true;
  const QString text = question + QStringLiteral("\n\n") + DKConsts().SMODIFIED_PAGES_LIST() + u'\n' + modified.join(u'\n');
  switch (AskSaveAll(this, text)) {
  case saDiscard:
    return true;
  case saCancel:
    return false;
  case saSaveAll:
    break;
  }
  // Pages are saved in order and the first failed save stops the loop; pages saved before it stay
  // saved.
  for (const TEditorPage& page : FPages)
    if (page.Editor->IsModified() && !page.Editor->Save())
      return false;
  return true;
}

void TMainForm::closeEvent(QCloseEvent* event)
{
  if (!MayDropPages(DKConsts().SCAN_CLOSE_ALL_FILES())) {
    event->ignore();
    return;
  }
  // Size and place are saved only when the window really closes.
  SaveGeometry();
  event->accept();
}

void TMainForm::WatchPackage(const QString& fileName)
{
  // The watcher is made once, on first use.
  if (!FPackageWatcher) {
    FPackageWatcher = new QFileSystemWatcher(this);
    connect(FPackageWatcher, &QFileSystemWatcher::fileChanged, this, [this](const QString& path) {
      // A save that renames a new file over the package ends the watch on the old one.
      if (!FPackageWatcher->files().contains(path) && QFileInfo::exists(path))
        FPackageWatcher->addPath(path);
      // Any change to the watched package leads to a check of the open pages against the disk.
      Command([&] { CheckOutsideChanges(); });
    });
  }
  // At most one package is watched: the old path is dropped before the new one is added, and an
  // empty name only stops the watch. Qt warns when removePaths gets an empty list.
  if (!FPackageWatcher->files().isEmpty())
    FPackageWatcher->removePaths(FPackageWatcher->files());
  if (!fileName.isEmpty())
    FPackageWatcher->addPath(fileName);
}
