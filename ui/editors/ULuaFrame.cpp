/*
 * Runs the Lua script page: a Scintilla editor beside an outline and a library list, over a list
 * of check messages, with the syntax check and the outline following the text through two snapshot
 * workers. Each text change bumps FChanges, and RefreshAfterChange takes one snapshot that feeds
 * both the document's modified state and the two workers. Their results come back through
 * ShowFindings, which updates the messages and gutter marks, and through ShowOutline. Commands
 * that edit in many steps set FQuiet so that ScriptTextChanged skips the refresh for each step,
 * then refresh once at the end. Holding Ctrl over a string literal previews the map file it names
 * in a balloon, and double-clicking the balloon asks the shell to open that file.
 */
#include "ui/editors/ULuaFrame.h"
#include "core/base/UErrors.h"
#include "core/base/ULegacyCodec.h"
#include "core/libs/ULuaSrcLibFileParser.h"
#include "core/map/UMapDocument.h"
#include "core/map/UMapManager.h"
#include "core/settings/UAppIniOptions.h"
#include "core/settings/UDKConsts.h"
#include "core/settings/ULanguageManager.h"
#include "ui/UCutOffToolTips.h"
#include "ui/UErrorReport.h"
#include "ui/UMessages.h"
#include "ui/browser/UEmbFileChooseDialog.h"
#include "ui/editors/UEditorGutter.h"
#include "ui/editors/UEditorKeys.h"
#include "ui/editors/ULuaFrame_Balloon.h"
#include "ui/editors/ULuaFrame_BlockIndent.h"
#include "ui/editors/ULuaHighlighter.h"
#include "ui/editors/UTrailingSpaces.h"
#include "core/lua/ULuaFrame_Comments.h"
#include "ui/editors/ULuaFrame_CompletionControl.h"
#include "core/lua/ULuaFrame_FileNames.h"
#include "ui/editors/ULuaFrame_Highlights.h"
#include "ui/editors/ULuaFrame_NavigationControl.h"
#include "core/lua/ULuaLintOptions.h"
#include "ui/editors/ULuaFrame_Spell.h"
#include "ui/editors/UScintillaText.h"

#include <Qsci/qscilexerlua.h>
#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Scintilla margin indices: line numbers in margin 0, message and bookmark glyphs in margin 1.
enum TGutter { gtLineNumbers = 0, gtGlyphs = 1 };
// Indexed by message kind; the values are marker numbers, so together with LintMarker the message
// markers are 0, 1 and 2, which is the mask 0b111 used below.
constexpr int GlyphMarkerOfKind[] = {0, 1}; // Lua 4.0 error, Lua 5 warning
constexpr int LintMarker = 2;
// How long the file preview balloon stays up, passed as the last argument of ShowAt.
constexpr int PreviewTimeoutMs = 5000;
// Ini section and key holding the outline pane's width in pixels, written on every drag and read
// on the first Show.
const QString WindowSection = QStringLiteral("WINDOW");
const QString OutlineWidthKey = QStringLiteral("OutlineWidth");

// The editor sizes its styles in points: 10 points are 13 pixels, 8 points 11 pixels at 96 dpi.
QFont EditorFont(int pointSize)
{
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  font.setPointSize(pointSize);
  return font;
}

// A read-only list that selects whole rows over a model the frame holds as a member, so the view
// never owns its model.
QListView* MakeList(QWidget* parent, const char* name, QAbstractItemModel* model)
{
  auto* view = new QListView(parent);
  view->setObjectName(QString::fromLatin1(name));
  view->setModel(model);
  view->setUniformItemSizes(true); // thousands of rows stay cheap to lay out
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  return view;
}
} // namespace

// Each TSnapshotWorker gets three callables: one that gathers its input on this thread, one that
// works on that input given a cancel test, and one that shows the result. The work lambdas capture
// nothing, so they reach no member of the page.
TLuaFrame::TLuaFrame(QWidget* owner)
    : TCommonTabbedEditorFrame(owner),
      FChecker([this] { return std::pair{Snapshot(), LintSetup()}; },
               [](const auto& input, const TCancelTest& cancelled) {
                 // The lint setup travels with the text, so a check uses the libraries and options
                 // as they were when its snapshot was taken.
                 return CheckLuaPage(input.first, input.second, cancelled);
               },
               [this](const RLuaPageCheck& check) { ShowFindings(check); }),
      FOutliner([this] { return Snapshot(); },
                [](const RLuaScriptSnapshot& s, const TCancelTest& cancelled) {
                  return TLuaOutlineModel::ScanOf(s.Text, cancelled);
                },
                [this](const auto& scan) { ShowOutline(scan); })
{
  QWidget* root = CreateRoot("TLuaFrame");

  synedtScript = new QsciScintilla(root);
  synedtScript->setObjectName(QStringLiteral("synedtScript"));
  vstOutline = MakeList(root, "vstOutline", &FOutline);
  vstLibs = MakeList(root, "vstLibs", &FLibsModel);
  vstMessages = MakeList(root, "vstMessages", &FMessages);
  vstMessages->setIconSize(QSize(11, 14));
  JvBalloonHint1 = new TLuaHintBalloon(this);
  CreateActions(root);
  SetupEditor();

  // Right column: the outline above the library list, about three to one.
  auto* right = new QSplitter(Qt::Vertical, root);
  right->addWidget(vstOutline);
  right->addWidget(vstLibs);
  right->setSizes({300, 100});
  auto* top = new QSplitter(Qt::Horizontal, root);
  top->setObjectName(QStringLiteral("splOutline"));
  top->addWidget(synedtScript);
  top->addWidget(right);
  top->setStretchFactor(0, 1);
  // Starting sizes only; the first Show of this splitter replaces them with the saved outline
  // width in eventFilter.
  top->setSizes({600, 180});
  // The outline's width is the user's: every Lua page opens with the width last dragged to,
  // set once the splitter has its own width (sizes set before are scaled to it).
  top->installEventFilter(this);
  // Index 1 is the outline pane, so the stored value is its width; eventFilter reads it back with
  // 180 as the default.
  connect(top, &QSplitter::splitterMoved, this, [top] {
    AppIniOptions().IniFile.WriteInteger(WindowSection, OutlineWidthKey, top->sizes().value(1));
  });
  auto* bottom = new QSplitter(Qt::Horizontal, root);
  bottom->addWidget(vstMessages);
  // FNavigation is made in SetupEditor, so SetupEditor must run before this line.
  bottom->addWidget(FNavigation->ReferencesPanel());
  bottom->setStretchFactor(0, 1);
  auto* main = new QSplitter(Qt::Vertical, root);
  main->addWidget(top);
  main->addWidget(bottom);
  main->setStretchFactor(0, 1);
  // The messages pane starts as a thin strip under the editor.
  main->setSizes({500, 38});
  auto* layout = new QVBoxLayout(root);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FToolBar);
  layout->addWidget(main, 1);

  connect(vstMessages, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    const int line = FMessages.Items().value(index.row()).Line;
    if (line != -1)
      GoToLine(qMax(line, 1) - 1);
  });
  connect(vstOutline, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    // Rows without a line give a negative value and are ignored.
    const int line = FOutline.LineOfRow(index.row());
    if (line >= 0)
      GoToLine(line);
  });
  // Enter in the outline is handled in eventFilter, which jumps without taking the keyboard away.
  vstOutline->installEventFilter(this);
  ShowCutOffTextsAsToolTips(vstOutline);
  // Clearing the name when the balloon closes on its own lets the same file be previewed again;
  // otherwise PreviewFileAt would treat it as still shown.
  connect(JvBalloonHint1, &TLuaHintBalloon::Closed, this, [this] { FHintFileName.clear(); });
  connect(JvBalloonHint1, &TLuaHintBalloon::DoubleClicked, this, &TLuaFrame::OpenPreviewedFile);
  // Ticking a library changes CheckedIndex, so LintNames builds new names on the next check.
  connect(&FLibsModel, &QAbstractItemModel::dataChanged, this, [this] { CheckSyntax(); }); // the lint's names
  FToolBar->addSeparator();
  for (QAction* a : {FNavigation->acGoToDefinition, FNavigation->acFindReferences, FNavigation->acRenameSymbol}) {
    FToolBar->addAction(a); // icons only: the captions would push the page's own commands off the bar
    // Only buttons whose action has an icon lose their caption; an action without an icon keeps
    // its text, so it never becomes a blank button.
    if (auto* button = qobject_cast<QToolButton*>(FToolBar->widgetForAction(a)); button && !a->icon().isNull())
      button->setToolButtonStyle(Qt::ToolButtonIconOnly);
  }
  LanguageManager().Register(root);
  // The messages are worded when made: a switch of language words them again.
  connect(&LanguageManager(), &TLanguageManager::LanguageChanged, this, [this] { CheckSyntax(); });
}

TLuaFrame::~TLuaFrame() = default;

void TLuaFrame::CreateActions(QWidget* root)
{
  // Every action is parented to root through the base class's CreateAction.
  auto action = [&](const char* name, const QString& caption, const char* icon, auto handler) {
    return CreateAction(root, name, caption, icon, handler);
  };
  acCheckSyntax = action("acCheckSyntax", QStringLiteral("Проверка синтаксиса"), "tools-check-spelling",
                         [this] { CheckSyntax(); });
  acScriptReload = action("acScriptReload", QStringLiteral("Вернуть в исходное состояние"), "document-revert",
                          [this] { Revert(); });
  acSave = action("acSave", QStringLiteral("Сохранить"), "document-save", [this] { Save(); });
  acInsertTXTFileName = action("acInsertTXTFileName", QStringLiteral("Вставить имя &txt-файла"), "insert-link",
                               [this] { InsertFileName(QStringLiteral("*.txt")); });
  acInsertLUAFileName = action("acInsertLUAFileName", QStringLiteral("Вставить имя &lua-файла"), "insert-link",
                               [this] { InsertFileName(QStringLiteral("*.lua")); });
  acInsertXDBFileName = action("acInsertXDBFileName", QStringLiteral("Вставить имя &xdb-файла"), "insert-link",
                               [this] { InsertFileName(QStringLiteral("*.xdb")); });
  acInsertANYFileName = action("acInsertANYFileName", QStringLiteral("Вставить имя файла"), "insert-link",
                               [this] { InsertFileName(QString()); });
  // Tooltips drop the mnemonic marker, so a caption with "&txt" shows "txt".
  for (QAction* a : {acInsertTXTFileName, acInsertLUAFileName, acInsertXDBFileName, acInsertANYFileName})
    a->setToolTip(QString(a->text()).remove(u'&'));

  // The toolbar is made here, and the constructor later adds it to the layout and appends the
  // navigation buttons, so CreateActions must run first.
  FToolBar = CreateToolBar(root);
  auto* insertMenu = new QMenu(FToolBar);
  insertMenu->addActions({acInsertTXTFileName, acInsertLUAFileName, acInsertXDBFileName});
  auto* insertButton = new QToolButton(FToolBar);
  // A click on the button inserts any file; the arrow opens the menu of the typed masks.
  insertButton->setDefaultAction(acInsertANYFileName);
  insertButton->setMenu(insertMenu);
  insertButton->setPopupMode(QToolButton::MenuButtonPopup);
  insertButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  FToolBar->addWidget(insertButton);
  FToolBar->addAction(acScriptReload);
  FToolBar->addAction(acSave);
}

void TLuaFrame::SetupEditor()
{
  QsciScintilla* ed = synedtScript;
  ed->setUtf8(true);
  // New lines typed in the editor are CR LF.
  ed->setEolMode(QsciScintilla::EolWindows);
  ed->setFont(EditorFont(10));
  ed->setTabWidth(2);
  ed->setIndentationsUseTabs(false);
  ed->setTabIndents(true);
  ed->setBackspaceUnindents(true); // smart tab delete
  ed->setAutoIndent(true);
  ed->SendScintilla(QsciScintillaBase::SCI_SETENDATLASTLINE, 0L); // scroll past the end
  // The scroll width starts at one pixel and, with tracking on, grows to the widest line drawn, so
  // the horizontal bar follows the content.
  ed->SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTH, 1L);
  ed->SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTHTRACKING, 1L);
  ed->setMarginsFont(EditorFont(8));
  ed->setMarginType(gtLineNumbers, QsciScintilla::NumberMargin);
  ed->setMarginLineNumbers(gtLineNumbers, true);
  FitLineNumberMargin(ed, gtLineNumbers);
  ed->setMarginType(gtGlyphs, QsciScintilla::SymbolMargin);
  ed->setMarginWidth(gtGlyphs, 16);
  // Clicks in the glyph margin are not reported as margin clicks.
  ed->setMarginSensitivity(gtGlyphs, false);
  ed->markerDefine(TLuaMessagesModel::GutterGlyph(4), GlyphMarkerOfKind[TLuaMessagesModel::mkLua4Error]);
  ed->markerDefine(TLuaMessagesModel::GutterGlyph(5), GlyphMarkerOfKind[TLuaMessagesModel::mkLua5Warning]);
  ed->markerDefine(TLuaMessagesModel::GutterGlyph(6), LintMarker);
  // The glyph margin shows the three message markers; the number margin shows no markers at all.
  ed->setMarginMarkerMask(gtGlyphs, 0b111);
  ed->setMarginMarkerMask(gtLineNumbers, 0);
  ShowBookmarks(ed, gtGlyphs);
  FreeEditorKeys(ed);
  // While the trimmer is at work, ScriptTextChanged skips refreshing; its Trimmed signal gives the
  // single refresh after the trim.
  FTrimmer = new TTrailingSpaceTrimmer(ed);
  connect(FTrimmer, &TTrailingSpaceTrimmer::Trimmed, this, &TLuaFrame::RefreshAfterChange);
  new TLuaBlockIndenter(ed); // owned by the editor
  // Mouse tracking delivers MouseMove without a pressed button, which the Ctrl-hover preview
  // needs.
  ed->viewport()->setMouseTracking(true);
  ed->installEventFilter(this);
  // Key presses arrive at the editor and mouse moves at its viewport, so both are filtered.
  ed->viewport()->installEventFilter(this);
  connect(ed, &QsciScintilla::textChanged, this, &TLuaFrame::ScriptTextChanged);
  FCompletion = new TLuaCompletionControl(this, ed);
  FHighlights = new TLuaHighlights(ed);
  FNavigation = new TLuaNavigationControl(this, ed, ed->parentWidget());
  // No reference at the offset means nothing to highlight. Otherwise the occurrences come with the
  // offset up to which the analysis holds: the whole text when it is complete, else the error
  // offset.
  FHighlights->SetSymbolLookup([this](qsizetype offset) -> std::optional<RSymbolOccurrences> {
    const std::shared_ptr<const TLuaAnalysis> analysis = Analysis();
    if (analysis->ReferenceAt(offset) < 0)
      return std::nullopt;
    return RSymbolOccurrences{analysis->Occurrences(offset), analysis->Complete() ? analysis->Text().size() : analysis->ErrorOffset()};
  });
}

void TLuaFrame::LoadScript(TMapManager* mapManager, const QString& fileName, TExtLuaLibs* libs,
                           const QByteArray& content)
{
  FMapManager = mapManager;
  FFileName = fileName;
  auto* document = new TMapDocument(mapManager, fileName);
  const QString text = document->Load(content);
  ShowDocument(document, synedtScript);
  synedtScript->setLexer(new TLuaHighlighter(EditorFont(10), synedtScript)); // owned by the editor
  synedtScript->setMarginsFont(EditorFont(8));
  {
    // Clearing and filling the editor raise textChanged; FQuiet stops a refresh for each step,
    // while FChanges still counts them so the next snapshot is fresh.
    QScopedValueRollback quiet(FQuiet, true);
    synedtScript->clear();
    synedtScript->markerDeleteAll();
    SetScintillaText(synedtScript, text);
    FTrimmer->Forget();
    // The loaded text is neither undoable nor modified.
    synedtScript->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    synedtScript->setModified(false);
  }
  // The baseline for the modified state is the text read back from the editor, so later
  // comparisons with the editor's text start out equal.
  document->SetShownAsSaved(ScintillaText(synedtScript));
  FMessages.SetByteOrderMark(document->ByteOrderMark());
  if (AppIniOptions().SpellCheck)
    AttachLuaSpellCheck(synedtScript);
  // A fresh parser for each load; ParseScriptFunctions does nothing until it exists.
  FScriptLib = std::make_unique<TLuaSrcLibFileParser>();
  try {
    FLibsModel.Fill(libs);
  } catch (const EKmseError& e) { // the libraries read before the broken file still show
    ShowError(this, e.Message());
  }
  // RunNow shows the first messages and outline before LoadScript returns.
  CheckSyntax();
}

bool TLuaFrame::Save()
{
  if (!FDocument)
    return false;
  // The question is asked only when the file carries a byte-order mark; a yes saves without it.
  const bool dropMark = !FDocument->ByteOrderMark().isEmpty() && AskYesNo(this, TDocumentText::DropMarkQuestion());
  try {
    FDocument->Save(ScintillaText(synedtScript), dropMark);
  } catch (const EKmseError& e) { // the page keeps its text and stays modified
    ShowError(this, e.Message());
    return false;
  }
  if (dropMark) {
    FMessages.SetByteOrderMark({});
    // The snapshot must lose the mark, which the bump of FChanges in CheckSyntax forces.
    CheckSyntax();
  }
  DoModifiedChanged();
  return true;
}

void TLuaFrame::Revert()
{
  if (FDocument && AskYesNo(this, DKConsts().SFILE_UNDO_CHANGES()))
    RunCommand(this, [this] { RevertDocument(); });
  // Runs even when the user declines, so the page's state is shown again either way.
  DoModifiedChanged();
}

void TLuaFrame::ShowReplacedText(const QString& text)
{
  {
    QScopedValueRollback quiet(FQuiet, true);
    // The whole text is replaced in one quiet step, then refreshed once; the byte-order mark may
    // have changed with it.
    ReplaceTextKeepingView(synedtScript, text);
    FTrimmer->Forget();
  }
  FMessages.SetByteOrderMark(FDocument->ByteOrderMark());
  RefreshAfterChange();
}

void TLuaFrame::CheckSyntax()
{
  ++FChanges; // a fresh snapshot: the byte-order mark may have gone
  // The outliner's Snapshot call right after finds FSnapshotOf equal to FChanges and reuses the
  // checker's copy.
  FChecker.RunNow();
  FOutliner.RunNow();
}

bool TLuaFrame::MessagesAreCurrent() const
{
  return FChecker.IsCurrent() && FOutliner.IsCurrent();
}

// One copy of the text serves both workers when they start together.
const RLuaScriptSnapshot& TLuaFrame::Snapshot()
{
  // FSnapshotOf starts at quint64(-1) and FChanges at 0, so the first call always takes a copy;
  // after change 7 both are 7 and further calls reuse it.
  if (FSnapshotOf != FChanges)
    TakeSnapshot(ScintillaText(synedtScript));
  return FSnapshot;
}

void TLuaFrame::TakeSnapshot(const QString& text)
{
  // Without a document the snapshot has an empty byte-order mark.
  FSnapshot = {text, FDocument ? FDocument->ByteOrderMark() : QByteArray(), LegacyCodePage()};
  FSnapshotOf = FChanges;
}

RLuaLintSetup TLuaFrame::LintSetup()
{
  // With no lint kinds enabled the names are never built and the setup carries a null pointer.
  const TLuaLintKinds kinds = LuaLintKindsOf(AppIniOptions());
  return {kinds ? LintNames() : nullptr, kinds};
}

void TLuaFrame::ShowFindings(const RLuaPageCheck& check)
{
  if (!check.Findings) // an emptied script keeps the messages it had
    return;
  FMessages.Show(check);
  UpdateGutterMarks();
}

void TLuaFrame::UpdateGutterMarks()
{
  QVector<QPair<int, int>> marks; // line, marker
  for (const RMessageItem& item : FMessages.Items())
    if (item.Line >= 1 && item.Kind <= TLuaMessagesModel::mkLua5Warning)
      marks.append({item.Line - 1, GlyphMarkerOfKind[item.Kind]});
    else if (item.Line >= 1 && item.Kind == TLuaMessagesModel::mkLintWarning)
      marks.append({item.Line - 1, LintMarker});
  // Sorted by line, then marker: the same order in which the loop below collects what is shown, so
  // the two lists can be compared directly.
  std::sort(marks.begin(), marks.end());
  marks.erase(std::unique(marks.begin(), marks.end()), marks.end()); // lint warns twice on a line
  // The editor moves marks with their lines, so compare with what it holds now. Most keys
  // leave the marks alone and then the gutter is not repainted.
  QVector<QPair<int, int>> shown;
  constexpr int Markers[] = {GlyphMarkerOfKind[0], GlyphMarkerOfKind[1], LintMarker};
  // markerFindNext with mask 0b111 steps only through lines carrying one of the three message
  // markers, in ascending order.
  for (int line = synedtScript->markerFindNext(0, 0b111); line >= 0;
       line = synedtScript->markerFindNext(line + 1, 0b111)) {
    const unsigned atLine = synedtScript->markersAtLine(line);
    for (int marker : Markers)
      if (atLine & (1u << marker))
        shown.append({line, marker});
  }
  if (marks == shown)
    return;
  for (int marker : Markers) // the bookmarks stay
    synedtScript->markerDeleteAll(marker);
  for (const auto& [line, marker] : marks)
    synedtScript->markerAdd(line, marker);
}

void TLuaFrame::UpdateOutline()
{
  UpdateOutline(ScintillaText(synedtScript));
}

// Scans on this thread with no cancel test, unlike the outliner's worker.
void TLuaFrame::UpdateOutline(const QString& text)
{
  ShowOutline(TLuaOutlineModel::ScanOf(text));
}

void TLuaFrame::ShowOutline(std::shared_ptr<const TLuaScriptFunctionsScaner> scan)
{
  // A new scan may drop the current row; the same row number is selected again when it still
  // exists, so row 3 survives if the new outline has at least 4 rows.
  const int focused = vstOutline->currentIndex().row();
  FOutline.SetScan(std::move(scan));
  if (focused >= 0 && !vstOutline->currentIndex().isValid() && focused < FOutline.rowCount())
    vstOutline->setCurrentIndex(FOutline.index(focused));
}

void TLuaFrame::ParseScriptFunctions(const QString& text)
{
  if (FOutline.Scaner().Text() != text) // a change the page has not refreshed after
    UpdateOutline(text);
  // Null until LoadScript has run.
  if (FScriptLib)
    FScriptLib->LoadScan(FOutline.Scaner(), FFileName);
}

void TLuaFrame::ScriptTextChanged()
{
  // Counted even when quiet, so the next snapshot never reuses stale text.
  ++FChanges;
  if (!FQuiet && !FTrimmer->IsTrimming()) // a trim refreshes once, after its last line
    RefreshAfterChange();
}

// The check and the outline follow on a worker, so a key costs no more on a long script.
void TLuaFrame::RefreshAfterChange()
{
  // one copy of the text per change serves the document's modified state and the workers
  TakeSnapshot(ScintillaText(synedtScript));
  // The document compares this text with its saved baseline to decide whether the page is
  // modified.
  if (FDocument)
    FDocument->TextChanged(FSnapshot.Text);
  // The workers are only told of the change here; until their results arrive, MessagesAreCurrent
  // is false.
  FChecker.Changed();
  FOutliner.Changed();
  DoModifiedChanged();
}

QList<QAction*> TLuaFrame::ContextActions(QsciScintilla* editor)
{
  if (editor != synedtScript)
    return {};
  return {FNavigation->acGoToDefinition, FNavigation->acFindReferences, FNavigation->acRenameSymbol};
}

// Always reports the command as handled.
bool TLuaFrame::ChangeLineComments(bool comment)
{
  ChangeLines(comment);
  return true;
}

void TLuaFrame::CommentLines() { ChangeLines(true); }
void TLuaFrame::UncommentLines() { ChangeLines(false); }

// One undo step; the checks run once after all lines rather than after each of them.
void TLuaFrame::ChangeLines(bool comment)
{
  QsciScintilla* ed = synedtScript;
  // Scintilla positions; anchor and caret are in either order depending on the direction of the
  // selection.
  const long anchor = ed->SendScintilla(QsciScintillaBase::SCI_GETANCHOR);
  const long caret = ed->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
  int startLine, startIndex, endLine, endIndex;
  ed->lineIndexFromPosition(int(qMin(anchor, caret)), &startLine, &startIndex);
  ed->lineIndexFromPosition(int(qMax(anchor, caret)), &endLine, &endIndex);
  const auto span = TLuaLineComments::Span(startLine, endLine, endIndex);
  const QVector<int> lines =
      TLuaLineComments::LinesToChange(comment, span, [ed](int line) { return ed->text(line); });
  // Nothing to change means no empty undo step and no refresh.
  if (lines.isEmpty())
    return;
  ed->beginUndoAction();
  {
    QScopedValueRollback quiet(FQuiet, true);
    for (int line : lines) {
      // The position is read again for each line, since earlier edits move the text of later
      // lines.
      const long pos = ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
      // Uncommenting deletes the first two characters, so it relies on LinesToChange giving only
      // lines that start with the comment mark.
      if (comment)
        ed->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, pos, "--");
      else
        ed->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, pos, 2L);
    }
  }
  ed->endUndoAction();
  // A selection keeps its start and its end moves with the text; a bare caret has been moved
  // along by the editor and stays a caret (the next key must not replace two characters).
  if (anchor != caret) {
    // Anchor 10, caret 50, three lines commented: shift 6, the new selection is 10 to 56 with the
    // caret at 56. With the caret at 10 and the anchor at 50, the caret stays at 10 and the anchor
    // goes to 56.
    const long shift = (comment ? 2 : -2) * long(lines.size());
    const long start = qMin(anchor, caret);
    const long end = qMax(anchor, caret) + shift;
    if (caret > anchor)
      ed->SendScintilla(QsciScintillaBase::SCI_SETSEL, start, end);
    else
      ed->SendScintilla(QsciScintillaBase::SCI_SETSEL, end, start);
  }
  // One refresh for all the changed lines.
  RefreshAfterChange();
}

void TLuaFrame::GoToLine(int line, bool focusEditor)
{
  QsciScintilla* ed = synedtScript;
  line = qBound(0, line, qMax(0, ed->lines() - 1));
  ed->setCursorPosition(line, 0);
  const long onScreen = ed->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN);
  ed->setFirstVisibleLine(qMax(0, line - int(onScreen / 2)));
  if (focusEditor)
    ed->setFocus();
}

void TLuaFrame::InsertFileName(const QString& mask)
{
  try {
    const QString path = TEmbFileChooseDialog::ChooseMapFile(FMapManager, mask, this);
    if (!path.isEmpty()) {
      // The inserted text is also put on the clipboard.
      const QString text =
          TLuaFileNames::InsertText(path, FMapManager->MapFolder(), AppIniOptions().UseGetMapDataPath);
      QGuiApplication::clipboard()->setText(text);
      synedtScript->replaceSelectedText(text);
    }
  } catch (const EKmseError& e) {
    ShowError(this, e.Message());
  }
  // Runs after errors too, so the modified state is shown again either way.
  DoModifiedChanged();
}

QString TLuaFrame::StringTokenAt(int position) const
{
  QsciScintilla* ed = synedtScript;
  const int line = int(ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, position));
  const long lineStart = ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
  const long lineEnd = ed->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
  ed->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, lineEnd); // styles lag behind off screen
  auto styleAt = [ed](long pos) { return int(ed->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, pos)); };
  const int style = styleAt(position);
  // Only the Lua string styles count; any other token gives an empty string.
  if (style != QsciLexerLua::String && style != QsciLexerLua::Character && style != QsciLexerLua::LiteralString)
    return {};
  // Grows from the character under the pointer while neighbours share its style, without leaving
  // the line; the result includes the quotes when they carry the string style.
  long start = position, end = position + 1;
  while (start > lineStart && styleAt(start - 1) == style)
    --start;
  while (end < lineEnd && styleAt(end) == style)
    ++end;
  return ed->text(int(start), int(end));
}

void TLuaFrame::PreviewFileAt(const QPoint& viewportPos)
{
  // POSITIONFROMPOINTCLOSE gives -1 when the point is not close to any character.
  const long position = synedtScript->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINTCLOSE,
                                                    long(viewportPos.x()), long(viewportPos.y()));
  // An empty result means the token names no previewable file.
  const QString path = position < 0 ? QString() : TLuaFileNames::HintFileName(StringTokenAt(int(position)));
  if (path.isEmpty()) {
    HidePreview();
    return;
  }
  // The same file is already in the balloon: it is not loaded again on each mouse move.
  if (path == FHintFileName)
    return;
  HidePreview();
  // Only files the map manager lists are loaded.
  if (!FMapManager || FMapManager->IndexOf(path) < 0)
    return;
  QString body;
  try {
    body = FMapManager->LoadText(path);
  } catch (const EKmseError&) { // an unreadable file just shows no preview
    return;
  }
  // The balloon sits 5 pixels right of and 5 above the pointer, at most three quarters of the
  // editor's width wide.
  const QPoint anchor = synedtScript->viewport()->mapToGlobal(viewportPos) + QPoint(5, -5);
  JvBalloonHint1->ShowAt(anchor, path, body, synedtScript->width() * 3 / 4, PreviewTimeoutMs);
  FHintFileName = path;
}

void TLuaFrame::HidePreview()
{
  JvBalloonHint1->hide();
  FHintFileName.clear();
}

void TLuaFrame::OpenPreviewedFile()
{
  // The index is looked up before HidePreview clears FHintFileName.
  const int index = FMapManager ? FMapManager->IndexOf(FHintFileName) : -1;
  HidePreview();
  if (index < 0)
    return;
  const QString stored = FMapManager->PathAt(index);
  // The map's stored path is passed for both arguments of the request.
  emit OpenFileRequested(stored, stored);
}

bool TLuaFrame::eventFilter(QObject* watched, QEvent* event)
{
  // Pressing Ctrl alone previews the file under the pointer without waiting for a mouse move.
  if (watched == synedtScript && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Control) {
    PreviewFileAt(synedtScript->viewport()->mapFromGlobal(QCursor::pos()));
  } else if (watched == synedtScript->viewport() && event->type() == QEvent::MouseMove) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // Moving with Ctrl held keeps the preview following the pointer; moving without it hides an
    // open balloon.
    if (mouse->modifiers() & Qt::ControlModifier)
      PreviewFileAt(mouse->position().toPoint());
    else if (JvBalloonHint1->isVisible())
      HidePreview();
  } else if (event->type() == QEvent::Show && watched->objectName() == u"splOutline") {
    auto* splitter = static_cast<QSplitter*>(watched);
    // The filter is removed so that the saved width is applied only on the first Show. With a
    // splitter 800 wide, a handle of 5 and a saved width of 200, the sizes become 595 and 200;
    // saved widths below 40 are raised to 40.
    splitter->removeEventFilter(this);
    const int outline = qMax(40, AppIniOptions().IniFile.ReadInteger(WindowSection, OutlineWidthKey, 180));
    splitter->setSizes({qMax(1, splitter->width() - splitter->handleWidth() - outline), outline});
  } else if (watched == vstOutline && event->type() == QEvent::KeyRelease) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    const int line = FOutline.LineOfRow(vstOutline->currentIndex().row());
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && line >= 0) {
      // Only Enter or Return on a row with a line jumps.
      GoToLine(line, false); // the keyboard stays in the outline
    }
  }
  // Every event still reaches the base class; none is consumed here.
  return TCommonTabbedEditorFrame::eventFilter(watched, event);
}
