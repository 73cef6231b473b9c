/*
 * Wires the Lua editor's go to definition, find references and rename commands. It creates three
 * editor-scoped actions, a references panel with its list, a description popup and Ctrl+click on
 * the editor's viewport. Each command takes the frame's current analysis and turns the caret or
 * clicked editor position into a text offset. It then asks TLuaNavigation, and selects text, fills
 * the references list, shows the popup, or has the frame replace ranges. Editor positions are
 * UTF-8 bytes while the analysis uses QString indices, so the helpers here convert in both
 * directions.
 */
#include "ui/editors/ULuaFrame_NavigationControl.h"
#include "core/settings/UDKConsts.h"
#include "ui/UMessages.h"
#include "ui/editors/ULuaFrame.h"
#include "ui/editors/ULuaFrame_ParamsHint.h"
#include "ui/editors/ULuaFrame_Rename.h"
#include "ui/editors/UScintillaText.h"

#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
using Sci = QsciScintillaBase;

// The action is owned by root but added to the editor. The tooltip drops the & mnemonic and adds
// the key in native text in parentheses.
QAction* NewAction(QWidget* root, QsciScintilla* editor, const char* name, const QString& caption, const char* icon,
                   const QKeySequence& key)
{
  auto* action = new QAction(QIcon::fromTheme(QLatin1String(icon)), caption, root);
  action->setObjectName(QLatin1String(name));
  action->setShortcut(key);
  action->setShortcutContext(Qt::WidgetShortcut); // the editor's keys: F2 renames tree entries in the tree
  action->setToolTip(QStringLiteral("%1 (%2)").arg(QString(caption).remove(u'&'), key.toString(QKeySequence::NativeText)));
  editor->addAction(action);
  return action;
}
} // namespace

// One undo step; the checks run once after all replacements.
void TLuaFrame::ReplaceRanges(const QString& analysedText, const std::vector<RLuaTextRange>& ranges, const QString& with)
{
  // Each range gives its start and then its end. EditorPositions needs the offsets ascending, so
  // the ranges must come sorted and must not overlap.
  std::vector<qsizetype> offsets;
  for (const RLuaTextRange& r : ranges)
    offsets.insert(offsets.end(), {r.Start, r.End});
  const std::vector<long> positions = EditorPositions(analysedText, offsets);
  const QByteArray bytes = with.toUtf8();
  // The block makes one undo restore every occurrence at once.
  synedtScript->beginUndoAction();
  {
    // FQuiet is true only for the replacements. The rollback restores it when the block ends,
    // before RefreshAfterChange runs.
    QScopedValueRollback quiet(FQuiet, true);
    // i counts down in pairs. With 3 ranges there are 6 positions, replaced as (4,5), then (2,3),
    // then (0,1). The i >= 2 test stops at 0, before the unsigned value could wrap.
    for (size_t i = positions.size(); i >= 2; i -= 2) { // from the end: earlier positions stay
      synedtScript->SendScintilla(Sci::SCI_SETTARGETRANGE, positions[i - 2], positions[i - 1]);
      // An explicit length makes the target be replaced by exactly these UTF-8 bytes.
      synedtScript->SendScintilla(Sci::SCI_REPLACETARGET, long(bytes.size()), bytes.constData());
    }
  }
  synedtScript->endUndoAction();
  RefreshAfterChange();
}

TLuaNavigationControl::TLuaNavigationControl(TLuaFrame* frame, QsciScintilla* editor, QWidget* root)
    : QObject(frame), FFrame(frame), FEditor(editor), FDescription(new TLuaParamsHintPopup(editor))
{
  FDescription->setObjectName(QStringLiteral("LuaDescription"));
  acGoToDefinition = NewAction(root, editor, "acGoToDefinition", QStringLiteral("Перейти к опре&делению"),
                               "go-jump", QKeySequence(Qt::Key_F12));
  acFindReferences = NewAction(root, editor, "acFindReferences", QStringLiteral("Най&ти ссылки"), "edit-find",
                               QKeySequence(Qt::SHIFT | Qt::Key_F12));
  acRenameSymbol = NewAction(root, editor, "acRenameSymbol", QStringLiteral("Пере&именовать..."), "edit-rename",
                             QKeySequence(Qt::Key_F2));
  // Each command works on the caret's offset at the moment it fires.
  connect(acGoToDefinition, &QAction::triggered, this, [this] { GoToDefinition(CaretOffset()); });
  connect(acFindReferences, &QAction::triggered, this, [this] { FindReferences(CaretOffset()); });
  connect(acRenameSymbol, &QAction::triggered, this, [this] { Rename(CaretOffset()); });

  pnlReferences = new QWidget(root);
  pnlReferences->setObjectName(QStringLiteral("pnlReferences"));
  lblReferences = new QLabel(pnlReferences);
  lblReferences->setObjectName(QStringLiteral("lblReferences"));
  auto* close = new QToolButton(pnlReferences);
  close->setObjectName(QStringLiteral("btnCloseReferences"));
  close->setIcon(QIcon::fromTheme(QStringLiteral("window-close")));
  close->setAutoRaise(true);
  // Closing only hides the panel; the rows stay until the next search.
  connect(close, &QToolButton::clicked, pnlReferences, &QWidget::hide);
  vstReferences = new QListView(pnlReferences);
  vstReferences->setObjectName(QStringLiteral("vstReferences"));
  vstReferences->setModel(&FReferences);
  vstReferences->setUniformItemSizes(true);
  vstReferences->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A double-click selects the use at its line and column, with the name's length in QString
  // units.
  connect(vstReferences, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    const RLuaReferenceRow& row = FReferences.Rows().at(index.row());
    GoTo(row.Line, row.Column, int(row.Range.End - row.Range.Start));
  });
  auto* title = new QHBoxLayout;
  title->setContentsMargins(4, 0, 0, 0);
  title->addWidget(lblReferences, 1);
  title->addWidget(close);
  auto* layout = new QVBoxLayout(pnlReferences);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(title);
  layout->addWidget(vstReferences, 1);
  pnlReferences->hide(); // until the first search

  // Any caret move hides the description popup.
  connect(editor, &QsciScintilla::cursorPositionChanged, FDescription, &QWidget::hide);
  // Both the editor and its viewport are filtered. Focus and key events arrive at the editor,
  // mouse presses at the viewport.
  editor->installEventFilter(this);
  FViewport = editor->viewport();
  FViewport->installEventFilter(this);
}

qsizetype TLuaNavigationControl::OffsetOfPosition(long position) const
{
  // The editor's text up to a byte position is decoded, and its QString length is the analysis
  // offset. Example: position 2 over "é" gives offset 1.
  return FEditor->text(0, int(position)).size();
}

qsizetype TLuaNavigationControl::CaretOffset() const
{
  return OffsetOfPosition(FEditor->SendScintilla(Sci::SCI_GETCURRENTPOS));
}

long TLuaNavigationControl::PositionOf(int line, int column) const
{
  // The line's start in bytes, plus the UTF-8 length of the line's first column characters.
  const long start = FEditor->SendScintilla(Sci::SCI_POSITIONFROMLINE, long(line));
  return start + long(FEditor->text(line).left(column).toUtf8().size());
}

// Selects the name; a line off screen comes to the middle of the view.
void TLuaNavigationControl::GoTo(int line, int column, int length)
{
  const long start = PositionOf(line, column);
  const long end = PositionOf(line, column + length);
  const long first = FEditor->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
  const long onScreen = FEditor->SendScintilla(Sci::SCI_LINESONSCREEN);
  FEditor->SendScintilla(Sci::SCI_SETSEL, start, end);
  if (line < first || line >= first + onScreen)
    FEditor->setFirstVisibleLine(qMax(0, line - int(onScreen / 2)));
  FEditor->setFocus();
}

void TLuaNavigationControl::ShowDescription(const QStringList& markup, long position)
{
  // The popup goes one text height plus 2 pixels below the position's top, mapped from the
  // viewport to the screen.
  const int x = int(FEditor->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0L, position));
  const int y = int(FEditor->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0L, position));
  const int h = int(FEditor->SendScintilla(Sci::SCI_TEXTHEIGHT, 0L));
  FDescription->SetLines(markup);
  FDescription->ShowAt(FEditor->viewport()->mapToGlobal(QPoint(x, y + h + 2)));
}

void TLuaNavigationControl::GoToDefinition(qsizetype offset)
{
  // The shared_ptr keeps the analysis alive while the navigation holds its reference.
  const std::shared_ptr<const TLuaAnalysis> analysis = FFrame->Analysis();
  const TLuaNavigation navigation(*analysis);
  const RLuaDefinition found = navigation.Definition(offset, FFrame->TickedLibs());
  // An empty name means the offset is not on a name, so nothing happens.
  if (found.Name.isEmpty())
    return;
  if (found.Range.Start >= 0) {
    int line, column;
    TLuaNavigation::LineColumnOf(analysis->Text(), found.Range.Start, &line, &column);
    GoTo(line, column, int(found.Range.End - found.Range.Start));
    return;
  }
  // With no range in the script, the popup under the caret shows the library item's description or
  // a not-found note.
  const long caret = FEditor->SendScintilla(Sci::SCI_GETCURRENTPOS);
  ShowDescription(found.LibraryItem ? TLuaNavigation::Description(*found.LibraryItem)
                                    : QStringList{DKConsts().SLUA_NO_DEFINITION_FMT(found.Name)},
                  caret);
}

void TLuaNavigationControl::FindReferences(qsizetype offset)
{
  const std::shared_ptr<const TLuaAnalysis> analysis = FFrame->Analysis();
  const TLuaNavigation navigation(*analysis);
  const QString name = navigation.NameAt(offset);
  if (name.isEmpty())
    return;
  FReferences.SetRows(navigation.References(offset));
  // The count is the number of rows, declarations included.
  lblReferences->setText(DKConsts().SLUA_REFERENCES_FMT(name, uint(FReferences.Rows().size())));
  pnlReferences->show();
  vstReferences->setCurrentIndex(FReferences.index(0));
}

void TLuaNavigationControl::Rename(qsizetype offset)
{
  const std::shared_ptr<const TLuaAnalysis> analysis = FFrame->Analysis();
  const TLuaNavigation navigation(*analysis);
  // Implicit locals and offsets off names are refused before the dialog opens.
  if (!navigation.CanRename(offset)) {
    ShowMessage(FFrame, TMessageKind::Information, DKConsts().SLUA_RENAME_NOTHING());
    return;
  }
  TLuaRenameDialog dialog(navigation, offset, FFrame);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  FEditor->setFocus(); // the keys go on to the script
  if (accepted)
    RenameTo(offset, dialog.NewName());
}

bool TLuaNavigationControl::RenameTo(qsizetype offset, const QString& newName, QString* why)
{
  const std::shared_ptr<const TLuaAnalysis> analysis = FFrame->Analysis();
  QString reason;
  const std::vector<RLuaTextRange> ranges = TLuaNavigation(*analysis).RenameRanges(offset, newName, &reason);
  if (why)
    *why = reason;
  // Empty ranges mean the rename was refused, and why holds the reason. Otherwise the ranges are
  // mapped against the analysed text they came from.
  if (ranges.empty())
    return false;
  FFrame->ReplaceRanges(analysis->Text(), ranges, newName);
  return true;
}

bool TLuaNavigationControl::eventFilter(QObject* watched, QEvent* event)
{
  // Focus leaving the editor hides the popup. Escape hides it and is consumed only while the popup
  // is shown; otherwise Escape reaches the editor.
  if (watched == FEditor && event->type() == QEvent::FocusOut) {
    FDescription->hide();
  } else if (watched == FEditor && event->type() == QEvent::KeyPress) {
    if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && FDescription->isVisible()) {
      FDescription->hide();
      return true;
    }
  } else if (event->type() == QEvent::MouseButtonPress && watched == FViewport) {
    // the viewport noted at set-up: events still come while the editor is being destroyed
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // Only the left button with exactly Ctrl, and no other modifier, is taken.
    if (mouse->button() == Qt::LeftButton && mouse->modifiers() == Qt::ControlModifier) {
      const QPoint at = mouse->position().toPoint();
      // POSITIONFROMPOINTCLOSE gives -1 off the text, so clicks in empty space pass on to the
      // editor.
      const long position = FEditor->SendScintilla(Sci::SCI_POSITIONFROMPOINTCLOSE, long(at.x()), long(at.y()));
      const qsizetype offset = position < 0 ? -1 : OffsetOfPosition(position);
      // Only a click on a known name is taken. The caret moves there first, so any popup opens at
      // the clicked name.
      if (offset >= 0 && !TLuaNavigation(*FFrame->Analysis()).NameAt(offset).isEmpty()) {
        FEditor->SendScintilla(Sci::SCI_GOTOPOS, position);
        GoToDefinition(offset);
        return true; // not the editor's own Ctrl+click
      }
    }
  }
  return false;
}
