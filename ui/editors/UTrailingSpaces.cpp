/*
 * Trims trailing blanks from edited lines. TextModified marks each line touched by a user
 * insertion or deletion. CaretMoved queues TrimLeftLines on a zero timer when the caret changes
 * line. TrimLeftLines strips spaces and tabs from every marked line except the caret's. FTrimming
 * keeps the trim's own deletions from marking lines, and FPending keeps at most one trim queued.
 */
#include "ui/editors/UTrailingSpaces.h"

#include <Qsci/qsciscintilla.h>
#include <QTimer>

TTrailingSpaceTrimmer::TTrailingSpaceTrimmer(QsciScintilla* editor) : QObject(editor), FEditor(editor)
{
  // An invisible marker draws nothing but moves with its line as text above it changes.
  editor->markerDefine(QsciScintilla::Invisible, EditedMarker);
  connect(editor, &QsciScintillaBase::SCN_MODIFIED, this,
          [this](int position, int type, const char*, int, int linesAdded, int, int, int, int, int) {
            TextModified(position, type, linesAdded);
          });
  connect(editor, &QsciScintilla::cursorPositionChanged, this, [this](int line, int) { CaretMoved(line); });
}

void TTrailingSpaceTrimmer::Forget()
{
  FEditor->markerDeleteAll(EditedMarker);
}

// Undo and redo restore text as it was: they mark nothing.
void TTrailingSpaceTrimmer::TextModified(int position, int type, int linesAdded)
{
  const int changes = QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT;
  // FTrimming skips the trimmer's own deletions; requiring SC_PERFORMED_USER skips undo and redo.
  if (FTrimming || !(type & changes) || !(type & QsciScintillaBase::SC_PERFORMED_USER))
    return;
  const int first = int(FEditor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, long(position)));
  for (int line = first; line <= first + qMax(0, linesAdded); ++line)
    if (!(FEditor->markersAtLine(line) & (1u << EditedMarker))) // one mark a line: deleting removes one
      FEditor->markerAdd(line, EditedMarker);
}

// The caret move is reported while the editor paints; the text is changed after that.
void TTrailingSpaceTrimmer::CaretMoved(int line)
{
  if (line == FCaretLine)
    return;
  FCaretLine = line;
  // Nothing is queued while a trim is already pending or when no line carries the marker.
  if (FPending || FEditor->markerFindNext(0, 1 << EditedMarker) < 0)
    return;
  FPending = true;
  QTimer::singleShot(0, this, &TTrailingSpaceTrimmer::TrimLeftLines);
}

void TTrailingSpaceTrimmer::TrimLeftLines()
{
  FPending = false;
  FTrimming = true;
  int caretLine, caretIndex;
  FEditor->getCursorPosition(&caretLine, &caretIndex);
  bool grouped = false;
  for (int line = FEditor->markerFindNext(0, 1 << EditedMarker); line >= 0;
       line = FEditor->markerFindNext(line + 1, 1 << EditedMarker)) {
    // The caret's line keeps its mark and is trimmed once the caret leaves it.
    if (line == caretLine)
      continue;
    // The mark is removed even when the line has no blanks, so the line is not scanned again.
    FEditor->markerDelete(line, EditedMarker);
    const long start = FEditor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, long(line));
    const long end = FEditor->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, long(line));
    long blank = end;
    // Walks back from the line end over spaces and tabs only. For "x = 1 \t" (end 7), it stops at
    // blank 5 and deletes 2 characters.
    while (blank > start) {
      const int c = int(FEditor->SendScintilla(QsciScintillaBase::SCI_GETCHARAT, blank - 1));
      if (c != ' ' && c != '\t')
        break;
      --blank;
    }
    if (blank == end)
      continue;
    // The undo group opens only at the first real deletion, so a pass that trims nothing leaves no
    // empty undo step and emits no Trimmed.
    if (!grouped) {
      FEditor->beginUndoAction();
      grouped = true;
    }
    // The deletion stays within the line, so line numbers do not shift and the search from line +
    // 1 remains valid.
    FEditor->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, blank, end - blank);
  }
  FTrimming = false;
  if (grouped) {
    FEditor->endUndoAction();
    emit Trimmed();
  }
}
