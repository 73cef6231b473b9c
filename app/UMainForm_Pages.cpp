// The main window's pages: opening by kind, captions, closing, switching, saving and the
// commands that act on the current page's text editor.
#include "app/UMainForm.h"

#include "app/UGoToLine.h"
#include "app/UInputQuery.h"
#include "core/map/UBoundedReader.h"
#include "core/map/UMapDocument.h"
#include "core/map/UMapManager.h"
#include "core/map/URecoveryStore.h"
#include "core/settings/UDKConsts.h"
#include "ui/UCommonDM.h"
#include "ui/UErrorReport.h"
#include "ui/UMessages.h"
#include "ui/browser/UKRPFrame.h"
#include "ui/editors/UEditorGutter.h"
#include "ui/editors/UEditorKeys.h"
#include "ui/editors/ULuaFrame.h"
#include "ui/editors/URightClickCaret.h"
#include "ui/editors/UTxtFrame.h"
#include "ui/editors/UUnkFrame.h"
#include "ui/editors/UXMLFrame.h"

#include <Qsci/qsciscintilla.h>
#include <QCursor>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// A modified page's caption gets a leading star, so "map.xdb" becomes "*map.xdb".
QString PageCaption(ICommonTabbedEditor* editor)
{
  return editor->IsModified() ? u'*' + editor->GetCaption() : editor->GetCaption();
}
} // namespace

// Returns an index into FPages, not a tab index; -1 when there is no tab or the current one is not
// a known page.
int TMainForm::GetActivePageIndex() const
{
  return jvpgctrlEditors->count() == 0 ? -1 : IndexOfSheet(jvpgctrlEditors->currentWidget());
}

int TMainForm::IndexOfSheet(QWidget* sheet) const
{
  for (int i = 0; i < FPages.size(); ++i)
    if (FPages[i].Sheet == sheet)
      return i;
  return -1;
}

// AppController's index is used as an index into FPages.
QWidget* TMainForm::FindSheet(const QString& mapPath) const
{
  const int index = AppController().IndexOfPage(mapPath);
  return index < 0 ? nullptr : FPages[index].Sheet;
}

void TMainForm::OpenPage(const QString& mapPath, const QString& kindName)
{
  // Editors and the tree call this from their own handlers: errors end here.
  Command([&] {
    // A page already open for the path is reused; otherwise kindName, which callers usually set to
    // the path, chooses the kind of page.
    QWidget* sheet = FindSheet(mapPath);
    if (!sheet)
      sheet = CreatePage(PageKindOf(kindName), mapPath);
    if (sheet)
      jvpgctrlEditors->setCurrentWidget(sheet);
  });
}

QWidget* TMainForm::CreatePage(TPageKind kind, const QString& mapPath)
{
  // Returns null when no map is open, when the entry is missing or when its content could not be
  // read, with a message for the last two.
  if (!FMapManager)
    return nullptr;
  if (!FMapManager->Exists(mapPath)) {
    ShowMessage(this, TMessageKind::Information, DKConsts().SFILE_NOT_FOUND_FMT(mapPath));
    return nullptr;
  }
  // The content first: a page is made only for content that could be read.
  std::optional<QByteArray> content;
  bool read = false;
  try {
    // Pages of text are held to the limit kmse-tool reads texts by; the viewer takes any size.
    content = FMapManager->OpenStream(mapPath, kind == pkUnknown ? TKRPManager::MaxEntrySize : MaxTextSize);
    read = content.has_value();
  } catch (...) {
    // Failures are passed on for Lua and XML pages only; for text and unknown pages they end in
    // the message below.
    if (kind == pkLua || kind == pkXML)
      throw; // the general report shows why
  }
  if (!read) {
    ShowMessage(this, TMessageKind::Information, DKConsts().SOPEN_FILE_ERROR_FMT(mapPath));
    return nullptr;
  }

  std::unique_ptr<TCommonTabbedEditorFrame> frame;
  switch (kind) {
  case pkLua: {
    auto lua = std::make_unique<TLuaFrame>(this);
    lua->LoadScript(FMapManager.get(), mapPath, FLibs.get(), *content);
    frame = std::move(lua);
    break;
  }
  case pkXML: {
    auto xml = std::make_unique<TXMLFrame>(this);
    xml->LoadDocument(mapPath, *content);
    frame = std::move(xml);
    break;
  }
  case pkTxt: {
    auto txt = std::make_unique<TTxtFrame>(this);
    txt->LoadText(FMapManager.get(), mapPath, *content);
    frame = std::move(txt);
    break;
  }
  case pkUnknown: {
    auto unk = std::make_unique<TUnkFrame>(this);
    unk->LoadContent(FMapManager.get(), mapPath, *content);
    frame = std::move(unk);
    break;
  }
  }
  // A unique object name per frame, for example "TLuaFrame_3", from the class name and a counter
  // that only grows.
  frame->setObjectName(QString::fromLatin1(frame->metaObject()->className()) + u'_' +
                       QString::number(FFrameCounter++));
  // The frame is released here; AddFramePage puts it into the new sheet's layout.
  return AddFramePage(frame.release());
}

// The sheet holds the frame with no margins and owns it, so deleting the sheet in ClosePage also
// destroys the frame. The map must be open, since recovery is keyed by the package's file name.
QWidget* TMainForm::AddFramePage(TCommonTabbedEditorFrame* frame)
{
  auto* sheet = new QWidget;
  auto* layout = new QVBoxLayout(sheet);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(frame);
  if (TMapDocument* document = frame->GetDocument()) {
    // Only this page's caption follows its document: a key costs no other page anything.
    connect(document, &TMapDocument::ModifiedChanged, this, [this, sheet] { UpdatePageCaption(sheet); });
    document->SetRecovery(FRecovery.get(), FMapManager->ArchiveFileName());
  }
  connect(frame, &TCommonTabbedEditorFrame::OpenFileRequested, this, &TMainForm::OpenPage);
  InstallEditorMenu(frame);
  jvpgctrlEditors->addTab(sheet, CommonDM().FileIcon(frame->GetImageIndex()), frame->GetCaption());
  // The page is recorded after its tab exists; the tab starts with the plain caption and gains its
  // star when the document reports a change.
  FPages.append(TEditorPage{sheet, frame});
  return sheet;
}

void TMainForm::InstallEditorMenu(TCommonTabbedEditorFrame* frame)
{
  // The unknown-file viewer gets no editor menu, no freed keys and no caret updates.
  if (qobject_cast<TUnkFrame*>(frame))
    return;
  // Shortcuts with window context are collected; the tree's own keys use widget context and so are
  // left out.
  QList<QKeySequence> shortcuts;
  for (const QAction* action : actions())
    if (action->shortcutContext() == Qt::WindowShortcut) // not the tree's own keys
      shortcuts += action->shortcuts();
  for (QsciScintilla* editor : frame->findChildren<QsciScintilla*>()) {
    FreeEditorKeys(editor, shortcuts);
    connect(editor, &QsciScintilla::cursorPositionChanged, this, &TMainForm::UpdateFeedback);
    MoveCaretOnRightClick(editor);
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    // The frame may show its own menu; only when it does not is the shared editor menu built.
    connect(editor, &QWidget::customContextMenuRequested, this, [this, frame, editor] {
      UpdateActions();
      if (frame->PopupContextMenu(editor, QCursor::pos()))
        return;
      NewEditorMenu(frame, editor)->popup(QCursor::pos());
    });
  }
}

// A fresh menu for every request, deleted when it closes: the frame's own actions for this editor,
// then a separator, then the actions of ppmnuEditor.
QMenu* TMainForm::NewEditorMenu(TCommonTabbedEditorFrame* frame, QsciScintilla* editor)
{
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const QList<QAction*> own = frame->ContextActions(editor);
  if (!own.isEmpty()) {
    menu->addActions(own);
    menu->addSeparator();
  }
  menu->addActions(ppmnuEditor->actions());
  return menu;
}

// Does nothing when the page is already closed. Tab order and FPages order can differ, so each
// index is looked up on its own.
void TMainForm::UpdatePageCaption(QWidget* sheet)
{
  const int index = IndexOfSheet(sheet);
  if (index >= 0)
    jvpgctrlEditors->setTabText(jvpgctrlEditors->indexOf(sheet), PageCaption(FPages[index].Editor));
}

// An out-of-range index, such as -1, counts as closed, so callers need not check for an open page.
// Returns false only when the user declines to drop changes.
bool TMainForm::ClosePage(int index, bool ask)
{
  if (index < 0 || index >= FPages.size())
    return true;
  // The page is copied before removeAt, because its sheet is still needed for the delete.
  const TEditorPage page = FPages[index];
  if (ask && page.Editor->IsModified() &&
      !AskYesNo(this, DKConsts().SMOD_FILE_CLOSE_FMT(page.Editor->GetCaption())))
    return false;
  FPages.removeAt(index);
  delete page.Sheet;
  return true;
}

void TMainForm::ClosePageCommand()
{
  if (!FPages.isEmpty() && GetActivePageIndex() != -1)
    ClosePage(GetActivePageIndex(), true);
}

void TMainForm::CloseOtherPages()
{
  const int active = GetActivePageIndex();
  if (FPages.isEmpty() || active == -1)
    return;
  // The active page moves to the front of FPages, which leaves the tabs as they are, then the rest
  // close from the end. With A, B, C and B active, FPages becomes B, A, C and C then A are closed.
  // A page whose user declines stays open.
  FPages.move(active, 0);
  for (int i = int(FPages.size()) - 1; i >= 1; --i)
    ClosePage(i, true);
}

void TMainForm::NextPage()
{
  const int count = jvpgctrlEditors->count();
  if (count > 0)
    jvpgctrlEditors->setCurrentIndex((jvpgctrlEditors->currentIndex() + 1) % count);
}

void TMainForm::PrevPage()
{
  const int count = jvpgctrlEditors->count();
  if (count > 0)
    jvpgctrlEditors->setCurrentIndex((jvpgctrlEditors->currentIndex() + count - 1) % count);
}

void TMainForm::SavePage()
{
  const int index = GetActivePageIndex();
  TMapDocument* document = index < 0 ? nullptr : FPages[index].Editor->GetDocument();
  // Only a page with a modified document is saved, and only after ConfirmSave allows it.
  if (!document || !document->IsModified() || !ConfirmSave(document))
    return;
  // the page may ask about its encoding first
  if (FPages[index].Editor->Save() && FMapManager && FMapManager->Package())
    if (const QString warning = FMapManager->Package()->SaveWarning(); !warning.isEmpty())
      SetStatusText(warning); // saved, but another user's package changed hands
}

// Returns true only when the package had changed on disk and was reloaded; errors from Reload are
// passed on.
bool TMainForm::RefreshFromDisk()
{
  if (!FMapManager || !FMapManager->PackageChangedOnDisk())
    return false;
  FMapManager->Reload();
  KRPFrame1->RefreshTree();
  return true;
}

bool TMainForm::ConfirmSave(TMapDocument* document)
{
  // Without a map there is nothing to compare against, so the save may go ahead.
  if (!FMapManager)
    return true;
  RefreshFromDisk();
  const QString path = document->FileName();
  if (document->EntryGone()) {
    // Deleted behind the page's back: the text goes back in as a new entry of that name.
    if (!AskYesNo(this, DKConsts().SFILE_GONE_RECREATE_FMT(path)))
      return false;
    // The entry is made again, empty, and the save that follows writes the page's text into it.
    FMapManager->CreateFile(path);
    KRPFrame1->RefreshTree();
    KRPFrame1->SelectPath(path);
    return true;
  }
  // An unchanged entry may be saved at once; a changed one only when the user keeps their own
  // text.
  return !document->ChangedOnDisk() || AskOutsideChange(document);
}

// Returns true only for keep-mine. Reload replaces the page's text and returns false, so the save
// does not go ahead; decide-later, also the default, changes nothing.
bool TMainForm::AskOutsideChange(TMapDocument* document)
{
  enum { chReload, chKeep, chLater };
  const int choice = AskChoice(this, DKConsts().SFILE_CHANGED_ASK_FMT(document->FileName()),
                               {DKConsts().SCHOICE_RELOAD(), DKConsts().SCHOICE_KEEP_MINE(),
                                DKConsts().SCHOICE_DECIDE_LATER()},
                               chLater);
  if (choice == chReload)
    document->Reload();
  else if (choice == chKeep)
    document->KeepOwnText();
  return choice == chKeep;
}

void TMainForm::CheckOutsideChanges()
{
  if (!FMapManager)
    return;
  RefreshFromDisk();
  // The loop walks a copy of FPages, so pages closed or added while a question is open do not
  // disturb it.
  for (const TEditorPage& page : QList<TEditorPage>(FPages)) {
    TMapDocument* document = page.Editor->GetDocument();
    // Only documents changed on disk for which NoticeDiskChange returns true are handled.
    if (!document || !document->ChangedOnDisk() || !document->NoticeDiskChange())
      continue;
    if (!document->IsModified())
      document->Reload(); // nothing of the user's to lose
    else
      AskOutsideChange(document);
  }
}

void TMainForm::OfferRecovery()
{
  if (!FMapManager)
    return;
  // Only records of this package are offered.
  const QList<RRecoveryRecord> records = FRecovery->ForMap(FMapManager->ArchiveFileName());
  if (records.isEmpty())
    return;
  QStringList names;
  for (const RRecoveryRecord& r : records)
    names.append(r.EntryPath);
  enum { chRestore, chDiscard, chLater };
  // Restore is the default. Show-later keeps every record for another time; discard drops every
  // one.
  const int choice = AskChoice(this, DKConsts().SRECOVERY_FOUND_FMT(names.join(u'\n')),
                               {DKConsts().SCHOICE_RESTORE(), DKConsts().SCHOICE_DISCARD(),
                                DKConsts().SCHOICE_SHOW_LATER()},
                               chRestore);
  if (choice == chLater)
    return;
  for (const RRecoveryRecord& r : records) {
    if (choice == chDiscard) {
      FRecovery->Discard(r);
      continue;
    }
    FRecovery->Adopt(r);
    // Each restore runs in its own Command, so one that fails does not stop the rest.
    Command([&] {
      if (!FMapManager->Exists(r.EntryPath)) { // a new entry the package never got
        FMapManager->CreateFile(r.EntryPath);
        KRPFrame1->RefreshTree();
      }
      OpenPage(r.EntryPath, r.EntryPath);
      const int index = AppController().IndexOfPage(r.EntryPath);
      // The page is found again after OpenPage, which reports its own errors; when it is not open,
      // the text is not restored.
      TMapDocument* document = index < 0 ? nullptr : FPages[index].Editor->GetDocument();
      if (document)
        document->Restore(r.Text, r.Encoding, r.Stamp);
    });
  }
}

void TMainForm::ShowTabMenu(const QPoint& pos)
{
  // A click off any tab shows no menu.
  const int tab = jvpgctrlEditors->tabBar()->tabAt(pos);
  if (tab < 0)
    return;
  // The clicked tab becomes current before UpdateActions, so the menu's enabling follows that
  // page.
  jvpgctrlEditors->setCurrentIndex(tab);
  UpdateActions();
  ppmnuPages->popup(jvpgctrlEditors->tabBar()->mapToGlobal(pos));
}

void TMainForm::FillWindowsMenu()
{
  // Items from the last fill are deleted before the list is rebuilt.
  qDeleteAll(FWindowItems);
  FWindowItems.clear();
  // New items go before the menu's first action; when the menu is empty, before is null and Qt
  // appends them.
  QAction* before = miWindows->actions().value(0);
  for (int tab = 0; tab < jvpgctrlEditors->count(); ++tab) {
    // Items follow the tab order; a tab that is not a known page is skipped.
    const int index = IndexOfSheet(jvpgctrlEditors->widget(tab));
    if (index < 0)
      continue;
    ICommonTabbedEditor* editor = FPages[index].Editor;
    // The first nine pages are reached by their number from the keyboard.
    QString caption = PageCaption(editor).replace(u'&', QStringLiteral("&&"));
    // The number counts items made, not tabs, so the first listed page is "&1 " even when a tab
    // was skipped.
    if (FWindowItems.size() < 9)
      caption = QStringLiteral("&%1 ").arg(FWindowItems.size() + 1) + caption;
    auto* item = new QAction(CommonDM().FileIcon(editor->GetImageIndex()), caption, miWindows);
    QWidget* sheet = FPages[index].Sheet;
    connect(item, &QAction::triggered, this, [this, sheet] {
      // The page may have closed since the menu was filled.
      if (jvpgctrlEditors->indexOf(sheet) >= 0)
        jvpgctrlEditors->setCurrentWidget(sheet);
    });
    miWindows->insertAction(before, item);
    FWindowItems.append(item);
  }
}

// Runs a QsciScintilla member that takes no arguments, such as &QsciScintilla::undo, on the
// current editor inside Command; does nothing without an editor.
void TMainForm::EditorCommand(void (QsciScintilla::*command)())
{
  if (QsciScintilla* editor = AppController().GetCurrentEditor())
    Command([&] { (editor->*command)(); });
}

void TMainForm::IndentBlock(bool indent)
{
  QsciScintilla* editor = AppController().GetCurrentEditor();
  if (!editor)
    return;
  int fromLine, fromIndex, toLine, toIndex;
  editor->getSelection(&fromLine, &fromIndex, &toLine, &toIndex);
  // No selection gives -1, and the caret's line alone is used.
  if (fromLine < 0) {
    editor->getCursorPosition(&fromLine, &fromIndex);
    toLine = fromLine;
  } else if (toLine > fromLine && toIndex == 0) {
    --toLine; // a selection ending at a line's start leaves that line alone
  }
  // All lines change in one undo step.
  editor->beginUndoAction();
  for (int line = fromLine; line <= toLine; ++line)
    indent ? editor->indent(line) : editor->unindent(line);
  editor->endUndoAction();
}

void TMainForm::ChangeLineComments(bool comment)
{
  const int index = GetActivePageIndex();
  // The page's own editor knows its comment syntax, so the change is handed to it.
  if (index >= 0 && AppController().GetCurrentEditor())
    FPages[index].Editor->ChangeLineComments(comment);
}

void TMainForm::GoToLine()
{
  QsciScintilla* editor = AppController().GetCurrentEditor();
  if (!editor)
    return;
  int current, index;
  editor->getCursorPosition(&current, &index);
  QString value = QString::number(current + 1);
  if (!InputQuery(this, DKConsts().SGOTO_TITLE(), DKConsts().SGOTO_TEXT_FMT(editor->lines()), value))
    return;
  const int line = GoToLineTarget(value, editor->lines());
  if (line < 0)
    return;
  editor->setCursorPosition(line, 0);
  // The target line is scrolled to the middle of the view.
  editor->SendScintilla(QsciScintillaBase::SCI_VERTICALCENTRECARET);
}

void TMainForm::ToggleBookmark(int number)
{
  QsciScintilla* editor = AppController().GetCurrentEditor();
  // Ten bookmarks, 0 to 9, each its own marker number above BookmarkMarkerBase.
  if (!editor || number < 0 || number > 9)
    return;
  const int marker = BookmarkMarkerBase + number;
  int line, index;
  editor->getCursorPosition(&line, &index);
  const bool here = editor->markersAtLine(line) & (1u << marker);
  // A bookmark marks at most one line: it is removed everywhere and set again at the caret unless
  // it was already there, so the same key moves it or, on its own line, clears it.
  editor->markerDeleteAll(marker);
  if (!here)
    editor->markerAdd(line, marker);
}

void TMainForm::GotoBookmark(int number)
{
  QsciScintilla* editor = AppController().GetCurrentEditor();
  if (!editor || number < 0 || number > 9)
    return;
  // Searches from the first line with a mask of this one marker; -1 means it is not set.
  const int line = editor->markerFindNext(0, 1u << (BookmarkMarkerBase + number));
  if (line >= 0) {
    editor->setCursorPosition(line, 0);
    editor->ensureLineVisible(line);
  }
}

// Gathers what ComputeEnabling needs: map and tree selection, then the current editor's abilities,
// then the tab count.
RShellState TMainForm::CurrentState() const
{
  RShellState s;
  s.MapOpen = bool(FMapManager);
  if (s.MapOpen) {
    const int entry = FMapManager->IndexOf(KRPFrame1->SelectedPath(true));
    s.SelectedKind = entry < 0 ? mekNone : FMapManager->KindAt(entry);
    s.SelectedChildCount = KRPFrame1->SelectedChildCount();
    // A negative child count means no node is selected.
    s.NodeSelected = s.SelectedChildCount >= 0;
  }
  if (QsciScintilla* editor = AppController().GetCurrentEditor()) {
    s.HasEditor = true;
    s.Caps = AppController().GetCurrentEditorCaps();
    s.CanUndo = editor->isUndoAvailable();
    s.CanRedo = editor->isRedoAvailable();
  }
  s.TabCount = jvpgctrlEditors->count();
  return s;
}

void TMainForm::UpdateActions()
{
  const RShellState state = CurrentState();
  // ComputeEnabling decides each flag from the state; the code below only applies them.
  const RActionEnabling e = ComputeEnabling(state);
  acCloseKRP->setEnabled(e.CloseKRP);
  acOpenExtFile->setEnabled(e.OpenExtFile);
  acRefresh->setEnabled(e.Refresh);
  for (QAction* a : {acCreateFolder, acCreateTXTFile, acCreateLUAFile})
    a->setEnabled(e.Create);
  acDeleteFolderOrFile->setEnabled(e.Delete);
  // A greyed Delete on a folder says why (tool bar and menus show it as the tool tip; the tree
  // puts it in the status line when Delete is pressed).
  const bool folderWithFiles = state.MapOpen && state.SelectedChildCount > 0;
  // The explaining tip is set only for a folder that still holds entries and cleared otherwise.
  acDeleteFolderOrFile->setToolTip(folderWithFiles ? DKConsts().SDELETE_ONLY_EMPTY_FOLDERS() : QString());
  acSavePageEditorContent->setEnabled(e.Save);
  acUndo->setEnabled(e.Undo);
  acRedo->setEnabled(e.Redo);
  acCut->setEnabled(e.Cut);
  acCopy->setEnabled(e.Copy);
  acPaste->setEnabled(e.Paste);
  acBlockIndent->setEnabled(e.Indent);
  acBlockUnindent->setEnabled(e.Indent);
  acBlockComment->setEnabled(e.Comment);
  acBlockUncomment->setEnabled(e.Comment);
  acGoToLine->setEnabled(e.GoToLine);
  acFind->setEnabled(e.Find);
  acFindAgain->setEnabled(e.Find);
  acFindReplace->setEnabled(e.Replace);
  acFindInFiles->setEnabled(e.FindInFiles);
  acClosePage->setEnabled(e.ClosePage);
  acCloseOtherPages->setEnabled(e.CloseOtherPages);
  acNextPage->setEnabled(e.SwitchPage);
  acPrevPage->setEnabled(e.SwitchPage);
  acFilterFiles->setEnabled(true);
  // Feedback is refreshed as well, so title, caret text and tree-menu actions follow the same
  // state.
  UpdateFeedback();
}
