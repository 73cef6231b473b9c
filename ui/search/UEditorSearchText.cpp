/*
 * Adapts a QScintilla editor to the line-and-column text that find and replace work on. Line
 * returns the gathered edit for a line when there is one, so later matches see earlier
 * replacements, and Replace only updates that gathered copy. Flush writes all gathered lines as
 * one target replacement. It runs first in each call that converts positions, in EndUndoAction and
 * in the destructor, so the editor's byte positions describe the text the search saw.
 */
#include "ui/search/UEditorSearchText.h"

#include <Qsci/qsciscintilla.h>

int TEditorSearchText::LineCount() const { return FEditor->lines(); }

QString TEditorSearchText::DocumentLine(int line) const
{
  // The editor's line text includes its line end; stripping CR and LF gives columns that stop at
  // the last visible character, e.g. "ab\r\n" becomes "ab".
  QString text = FEditor->text(line);
  while (text.endsWith(u'\n') || text.endsWith(u'\r'))
    text.chop(1);
  return text;
}

QString TEditorSearchText::Line(int line) const
{
  // A line with gathered replacements is read from FEdited, not from the editor, which has not
  // received them yet.
  const auto edited = FEdited.find(line);
  return edited != FEdited.end() ? edited->second : DocumentLine(line);
}

void TEditorSearchText::Flush() const
{
  if (FEdited.empty())
    return;
  // FEdited is ordered by line, so first and last bound every edited line; unedited lines between
  // them are rewritten unchanged.
  const int first = FEdited.begin()->first, last = FEdited.rbegin()->first;
  QString text;
  for (int line = first; line <= last; ++line) {
    text += Line(line);
    // Each line end is copied from the editor, from the line's end position to the next line's
    // start, so CRLF and LF endings survive the rewrite.
    if (line < last) // the line's own end, as it is
      text += FEditor->text(int(FEditor->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, line)),
                            int(FEditor->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line + 1)));
  }
  FEdited.clear();
  // Scintilla counts in UTF-8 bytes, so the length passed is the byte count, not the QString
  // length.
  const QByteArray bytes = text.toUtf8();
  // The target runs from the first edited line's start to the last edited line's end, excluding
  // that line's end, which matches the text built above.
  FEditor->SendScintilla(QsciScintilla::SCI_SETTARGETRANGE, FEditor->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, first),
                         FEditor->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, last));
  FEditor->SendScintilla(QsciScintilla::SCI_REPLACETARGET, bytes.size(), bytes.constData());
}

long TEditorSearchText::PositionOf(RTextPos pos) const
{
  Flush();
  const long start = FEditor->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, pos.Line);
  // The column counts UTF-16 units, so the line's prefix up to it is converted to UTF-8 and its
  // byte length is added to the line start, e.g. column 2 on "éa" adds 3 bytes.
  return start + QStringView(Line(pos.Line)).left(pos.Column).toUtf8().size();
}

RTextPos TEditorSearchText::PosOf(long position) const
{
  Flush();
  const int line = int(FEditor->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, position));
  const long start = FEditor->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line);
  const QByteArray bytes = FEditor->text(line).toUtf8();
  // The byte offset within the line is turned back into UTF-16 units by decoding the bytes before
  // it.
  return {line, int(QString::fromUtf8(bytes.left(position - start)).size())};
}

RTextPos TEditorSearchText::Caret() const
{
  return PosOf(FEditor->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS));
}

bool TEditorSearchText::Selection(RTextPos& start, RTextPos& end) const
{
  const long from = FEditor->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART);
  const long to = FEditor->SendScintilla(QsciScintilla::SCI_GETSELECTIONEND);
  start = PosOf(from);
  end = PosOf(to);
  // Both ends are converted even when the selection is empty, and then they both give the caret.
  return from != to;
}

void TEditorSearchText::Select(RTextPos anchor, RTextPos caret)
{
  FEditor->SendScintilla(QsciScintilla::SCI_SETSEL, PositionOf(anchor), PositionOf(caret));
}

void TEditorSearchText::Replace(RTextPos at, int length, const QString& text)
{
  // Replacing in the gathered copy lets several replacements on one line build on each other; at
  // and length are in the line's current, already edited columns.
  FEdited[at.Line] = Line(at.Line).replace(at.Column, length, text);
}

void TEditorSearchText::BeginUndoAction() { FEditor->SendScintilla(QsciScintilla::SCI_BEGINUNDOACTION); }

void TEditorSearchText::EndUndoAction()
{
  // Flushing before the undo action closes puts the gathered change inside it, so one undo removes
  // the whole replace.
  Flush();
  FEditor->SendScintilla(QsciScintilla::SCI_ENDUNDOACTION);
}

void TEditorSearchText::SelectAndReveal(RTextPos from, RTextPos to)
{
  FEditor->SendScintilla(QsciScintilla::SCI_SETSELECTIONMODE, QsciScintilla::SC_SEL_STREAM);
  const int first = int(FEditor->SendScintilla(QsciScintilla::SCI_GETFIRSTVISIBLELINE));
  const int shown = int(FEditor->SendScintilla(QsciScintilla::SCI_LINESONSCREEN));
  const int visible = int(FEditor->SendScintilla(QsciScintilla::SCI_VISIBLEFROMDOCLINE, to.Line));
  Select(from, to);
  // Only when the target's visible row lies outside the shown rows is the view scrolled to put it
  // mid-screen, e.g. row 100 with 40 rows shown makes row 80 the first.
  if (visible < first || visible >= first + shown)
    FEditor->SendScintilla(QsciScintilla::SCI_SETFIRSTVISIBLELINE, qMax(0, visible - shown / 2));
  FEditor->SendScintilla(QsciScintilla::SCI_SCROLLCARET);
}

QString TakeSearchText(QsciScintilla* editor)
{
  int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
  editor->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
  // A selection spanning several lines is not used as search text; the word at the caret is taken
  // instead.
  if (editor->hasSelectedText() && lineFrom == lineTo)
    return editor->selectedText();
  int line = 0, index = 0;
  editor->getCursorPosition(&line, &index);
  return editor->wordAtLineIndex(line, index);
}
