/*
 * TLuaFrame::PrepareCompletion refreshes the library model and parses the script's functions.
 * TLuaCompletionControl, an event filter on the editor, drives the completion pop-up and the
 * parameter hint from it. Shortcuts open them at once, while ".", "(" and "," start single-shot
 * timers. Each opening takes a snapshot holding one copy of the text, the caret's line and column,
 * and the ticked library index kept alive by FLibs, with a function lookup over them.
 * FReplaceStart marks where the completed word begins. Caret moves narrow the list from there and
 * keep the hint on the enclosing call. Accepting replaces that range and marks inserted closers
 * with a hidden indicator, which later typing steps over.
 */
#include "ui/editors/ULuaFrame_CompletionControl.h"
#include "core/base/UErrors.h"
#include "core/libs/UExtLuaLibs.h"
#include "core/libs/ULuaSrcLibFileParser.h"
#include "core/lua/ULuaLibsIndex.h"
#include "core/settings/UAppIniOptions.h"
#include "core/settings/UDKConsts.h"
#include "ui/UAppController.h"
#include "ui/UMessages.h"
#include "ui/editors/ULuaFrame.h"
#include "ui/editors/ULuaFrame_Completion.h"
#include "ui/editors/ULuaFrame_ParamsHint.h"
#include "ui/editors/UScintillaText.h"

#include <Qsci/qsciscintilla.h>
#include <QKeyEvent>
#include <QListView>

std::shared_ptr<const TLuaLibsIndex> TLuaFrame::PrepareCompletion(const QString& text)
{
  try {
    // A refresh error is shown, not thrown, so the script is still parsed and an index is still
    // returned.
    FLibsModel.Refresh();
  } catch (const EKmseError& e) { // the libraries read before the broken file still serve
    ShowError(this, e.Message());
  }
  ParseScriptFunctions(text);
  return FLibsModel.CheckedIndex();
}

TLuaCompletionControl::TLuaCompletionControl(TLuaFrame* frame, QsciScintilla* editor)
    : QObject(frame), FFrame(frame), FEditor(editor), FList(new TLuaCompletionPopup(editor)),
      FHint(new TLuaParamsHintPopup(editor))
{
  // Both timers use the same delay, 300 ms until changed.
  SetTriggerDelay(300);
  FListTimer.setSingleShot(true);
  FHintTimer.setSingleShot(true);
  connect(&FListTimer, &QTimer::timeout, this, &TLuaCompletionControl::ShowCompletion);
  connect(&FHintTimer, &QTimer::timeout, this, &TLuaCompletionControl::ShowParamsHint);
  connect(editor, &QsciScintilla::cursorPositionChanged, this, &TLuaCompletionControl::CaretMoved);
  connect(FList->List(), &QAbstractItemView::clicked, this, [this] { Accept(); });
  // A hidden indicator records ranges without drawing anything. StepOverCloser queries it.
  editor->SendScintilla(QsciScintilla::SCI_INDICSETSTYLE, long(IndicatorCloser), long(QsciScintilla::INDIC_HIDDEN));
  editor->installEventFilter(this);
}

TLuaCompletionControl::~TLuaCompletionControl() = default;

void TLuaCompletionControl::SetTriggerDelay(int ms)
{
  FListTimer.setInterval(ms);
  FHintTimer.setInterval(ms);
}

void TLuaCompletionControl::TakeSnapshot()
{
  FLookup.reset(); // the refresh below may free the libraries it points into
  const QString text = ScintillaText(FEditor); // the one copy of the script this activation makes
  // FLibs is replaced before the snapshot takes raw pointers into it. Those pointers stay valid
  // until the next TakeSnapshot.
  FLibs = FFrame->PrepareCompletion(text);
  FSnapshot = CurrentCaret(text);
  FSnapshot.Libs = &FLibs->Libs();
  FSnapshot.LibsIndex = FLibs.get();
  FSnapshot.ScriptLib = FFrame->ScriptLib();
  // The lookup is rebuilt last, over the index that was just assigned.
  FLookup = std::make_unique<TLuaFunctionLookup>(FLibs->Lookup(), FSnapshot.ScriptLib);
}

RLuaEditSnapshot TLuaCompletionControl::CurrentCaret(const QString& text) const
{
  // Starts from the last snapshot, so the library fields carry over and only the caret and text
  // are new.
  RLuaEditSnapshot s = FSnapshot;
  const long caret = FEditor->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
  s.Line = int(FEditor->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, caret));
  const long lineStart = FEditor->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, long(s.Line));
  // Column counts UTF-16 characters of the line before the caret, not editor positions, which are
  // bytes.
  s.Column = int(FEditor->text(int(lineStart), int(caret)).size());
  s.Text = text;
  return s;
}

QPoint TLuaCompletionControl::BelowPosition(long position) const
{
  const int x = int(FEditor->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0L, position));
  const int y = int(FEditor->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0L, position));
  const int h = int(FEditor->SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, 0L));
  // Points to the left of the position, at the top of its line plus one text height and 2 pixels,
  // in global coordinates.
  return FEditor->viewport()->mapToGlobal(QPoint(x, y + h + 2));
}

void TLuaCompletionControl::ShowCompletion()
{
  // Stops a pending "." timer so that a Ctrl+Space opening is not repeated.
  FListTimer.stop();
  TakeSnapshot();
  TLuaFrameEditorCompletion builder(FSnapshot, FLookup.get());
  RCompletionList list = builder.BuildList();
  const long caret = FEditor->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
  // Steps back ReplaceLength characters from the caret. Example: in "string.fo" with ReplaceLength
  // 2, FReplaceStart lands on "f".
  FReplaceStart = FEditor->SendScintilla(QsciScintilla::SCI_POSITIONRELATIVE, caret, long(-list.ReplaceLength));
  // Read before the items are moved into the model.
  const bool noItems = list.Items.isEmpty();
  FList->Model().SetItems(std::move(list.Items));
  // The list is narrowed at once by the part of the word already typed; if nothing matches, it is
  // not shown.
  if (!FList->Model().Narrow(FEditor->text(int(FReplaceStart), int(caret)))) {
    FList->hide();
    if (noItems && !list.Qualifier.isEmpty()) // "string." with no string library ticked
      AppController().ShowStatus(DKConsts().SNO_TABLE_FUNCTIONS_FMT(list.Qualifier));
    return;
  }
  // The pop-up is placed under the start of the word, not under the caret.
  FList->ShowAt(BelowPosition(FReplaceStart), DKConsts().SAUTOCOMPLETE_TITLE());
}

void TLuaCompletionControl::ShowParamsHint()
{
  FHintTimer.stop();
  TakeSnapshot();
  // The long-description option is read again at each opening.
  ShowHint(TLuaFrameEditorCompletionParams(FSnapshot, AppIniOptions().UseLongParamsDesc, FLookup.get()).Build());
}

void TLuaCompletionControl::ShowHint(const RParamsHint& hint)
{
  // Kept even when the hint hides, so that FollowCaret can compare call names.
  FHintState = hint;
  if (!hint.Found || hint.Lines.isEmpty()) {
    FHint->hide();
    return;
  }
  FHint->SetLines(TLuaFrameEditorCompletionParams::DisplayLines(hint));
  // The lines are always updated, but the position is set only when the hint appears, so it does
  // not jump while typing.
  if (!FHint->isVisible())
    FHint->ShowAt(BelowPosition(FEditor->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS)));
}

void TLuaCompletionControl::CloseAll()
{
  FListTimer.stop();
  FHintTimer.stop();
  FList->hide();
  FHint->hide();
}

bool TLuaCompletionControl::Accept(QChar endOfToken)
{
  const RCompletionItem* item = FList->Selected();
  // Hidden first, so the caret moves caused by the replacement do not narrow or refit the list.
  FList->hide();
  if (!item)
    return false;
  const RCompletionItem chosen = *item;
  const long caret = FEditor->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
  FEditor->beginUndoAction();
  // The word's range up to the caret is replaced in one undo step.
  FEditor->SendScintilla(QsciScintilla::SCI_SETSEL, FReplaceStart, caret);
  FEditor->replaceSelectedText(chosen.InsertText);
  FEditor->endUndoAction();
  // "(" after a function that already brought its brackets is not typed again.
  const bool swallow = endOfToken == u'(' && chosen.InsertText.endsWith(QStringLiteral("()"));
  // A negative CaretOffset moves the caret back into the inserted text and marks what lies after
  // it. Example: "print()" with -1 puts the caret between the brackets and marks ")".
  if (chosen.CaretOffset < 0) {
    const long end = FEditor->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    const long pos = FEditor->SendScintilla(QsciScintilla::SCI_POSITIONRELATIVE, end, long(chosen.CaretOffset));
    FEditor->SendScintilla(QsciScintilla::SCI_GOTOPOS, pos);
    FEditor->SendScintilla(QsciScintilla::SCI_SETINDICATORCURRENT, long(IndicatorCloser));
    FEditor->SendScintilla(QsciScintilla::SCI_INDICATORFILLRANGE, pos, end - pos);
  }
  // ShowParamsHint takes a new snapshot that includes the inserted text.
  if (chosen.OpensParamsHint)
    ShowParamsHint();
  // true tells the caller to consume the key.
  return swallow;
}

// A bracket or quote that a completion put after the caret is typed over once, as if the
// user had typed it; any other one is inserted as typed.
bool TLuaCompletionControl::StepOverCloser(QChar typed)
{
  if (!QStringLiteral(")]}\"'").contains(typed))
    return false;
  const long caret = FEditor->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
  // Steps over only when the same character follows the caret, it carries the mark, and nothing is
  // selected.
  if (FEditor->SendScintilla(QsciScintilla::SCI_GETCHARAT, caret) != typed.unicode() ||
      !FEditor->SendScintilla(QsciScintilla::SCI_INDICATORVALUEAT, long(IndicatorCloser), caret) ||
      FEditor->SendScintilla(QsciScintilla::SCI_GETSELECTIONEMPTY) == 0)
    return false;
  FEditor->SendScintilla(QsciScintilla::SCI_SETINDICATORCURRENT, long(IndicatorCloser));
  // Clearing the mark on that one character means a second identical key is inserted as usual.
  FEditor->SendScintilla(QsciScintilla::SCI_INDICATORCLEARRANGE, caret, 1L);
  FEditor->SendScintilla(QsciScintilla::SCI_GOTOPOS, caret + 1);
  return true;
}

void TLuaCompletionControl::CaretMoved()
{
  // While the list is shown, it closes when the caret leaves the word's line, moves before its
  // start, or nothing still matches. Otherwise row 0 is selected again and the size is refitted.
  if (FList->isVisible()) {
    const long caret = FEditor->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    const bool sameLine = FEditor->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, caret) ==
                          FEditor->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, FReplaceStart);
    if (!sameLine || caret < FReplaceStart || !FList->Model().Narrow(FEditor->text(int(FReplaceStart), int(caret)))) {
      FList->hide();
    } else {
      FList->List()->setCurrentIndex(FList->Model().index(0));
      FList->FitToRows();
    }
  }
  if (FHint->isVisible())
    FollowCaret();
}

// The bold parameter follows the caret; the lines stay while the call is the same one.
void TLuaCompletionControl::FollowCaret()
{
  // Each caret move while the hint is shown copies the whole script once.
  const RLuaEditSnapshot now = CurrentCaret(ScintillaText(FEditor));
  // Before any snapshot there is no lookup, so the call counts as not found and the hint hides.
  const RLuaEnclosingCall call = FLookup ? FLookup->FindEnclosingCall(now.Text, now.CaretOffset()) : RLuaEnclosingCall();
  if (!call.Found) {
    FHint->hide();
    return;
  }
  // Inside the same call only the bold parameter moves. A different call rebuilds the hint from
  // the current caret.
  if (call.Name == FHintState.Name) {
    RParamsHint hint = FHintState;
    hint.ParamIndex = call.ParamIndex;
    ShowHint(hint);
  } else
    ShowHint(TLuaFrameEditorCompletionParams(now, AppIniOptions().UseLongParamsDesc, FLookup.get()).Build());
}

bool TLuaCompletionControl::eventFilter(QObject* watched, QEvent* event)
{
  if (watched != FEditor)
    return false;
  // Losing focus closes both pop-ups but still lets the event reach the editor.
  if (event->type() == QEvent::FocusOut) {
    CloseAll();
    return false;
  }
  if (event->type() != QEvent::KeyPress)
    return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const bool ctrl = key->modifiers() & Qt::ControlModifier;
  // Ctrl+Space opens the list at once, or the hint when Shift is also held; the key is consumed.
  if (key->key() == Qt::Key_Space && ctrl) {
    if (key->modifiers() & Qt::ShiftModifier)
      ShowParamsHint();
    else
      ShowCompletion();
    return true;
  }
  if (FList->isVisible()) {
    switch (key->key()) {
    case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_PageUp: case Qt::Key_PageDown:
      return FList->MoveSelection(key->key());
    // Accepting keys are consumed even when no row is selected.
    case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Tab:
      Accept();
      return true;
    case Qt::Key_Escape:
      FList->hide();
      return true;
    default:
      break;
    }
    const QString text = key->text();
    // An end-of-token character accepts the selected row. It is consumed only when Accept returns
    // true ("(" after "()"); otherwise it is typed after the inserted text.
    if (text.size() == 1 && IsCompletionEndOfToken(text[0]) && Accept(text[0]))
      return true;
  } else if (FHint->isVisible() && key->key() == Qt::Key_Escape) {
    FHint->hide();
    return true;
  }
  const QString text = key->text();
  if (text.size() == 1 && StepOverCloser(text[0]))
    return true;
  // The trigger character is still typed, since false is returned, so it is in the text by the
  // time the timer fires.
  if (text == u".")
    FListTimer.start();
  else if (text == u"(" || text == u",")
    FHintTimer.start();
  return false;
}
