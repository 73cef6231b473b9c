/*
 * An event filter on the editor that, before a word character lands, asks the LuaBlockIndent rules
 * what indentation the line should have once the key is typed. It re-indents the line, then
 * forwards the same key to the editor, and both edits form one undo action. TargetIndent returns
 * -1 to let a key through unchanged. The FMoved fields remember the last re-indent, so that a
 * later key can put the line back.
 */
#include "ui/editors/ULuaFrame_BlockIndent.h"
#include "core/lua/ULuaBlockIndent.h"

#include <Qsci/qsciscintilla.h>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QScopedValueRollback>

TLuaBlockIndenter::TLuaBlockIndenter(QsciScintilla* editor) : QObject(editor), FEditor(editor)
{
  editor->installEventFilter(this);
}

int TLuaBlockIndenter::TargetIndent(QChar typed) const
{
  int line, index;
  FEditor->getCursorPosition(&line, &index);
  const QString text = FEditor->text(line);
  // Acts only when nothing but whitespace follows the caret and nothing is selected.
  if (!text.mid(index).trimmed().isEmpty() || FEditor->hasSelectedText())
    return -1;
  const QString typedLine = text.left(index) + typed;
  // The restore case applies to the same line, still at the indentation set by the last move. Its
  // text before the caret begins with a closing word, and the typed character ends it: "end" plus
  // "T" gives "endT".
  if (line == FMovedLine && FEditor->indentation(line) == FMovedTo && LuaBlockIndent::StartsClosingWord(text.left(index).trimmed()) &&
      !LuaBlockIndent::StartsClosingWord(typedLine.trimmed()))
    return FMovedFrom; // "end" became "endTurn": not a closing word after all
  // The reference line is the nearest non-blank line above. When there is none, an empty string is
  // passed.
  int previous = line - 1;
  while (previous >= 0 && FEditor->text(previous).trimmed().isEmpty())
    --previous;
  // An indentation width of 0 falls back to the tab width.
  const int width = FEditor->indentationWidth() > 0 ? FEditor->indentationWidth() : FEditor->tabWidth();
  return LuaBlockIndent::ClosingWordIndent(typedLine, previous >= 0 ? FEditor->text(previous) : QString(), width,
                                           FEditor->tabWidth());
}

bool TLuaBlockIndenter::eventFilter(QObject* watched, QEvent* event)
{
  // FForwarding lets the key that is sent back to the editor below pass through this filter
  // untouched.
  if (watched != FEditor || event->type() != QEvent::KeyPress || FForwarding)
    return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const QString typed = key->text();
  // Only a single letter, digit or underscore, with at most Shift or Keypad held, is considered.
  // Ctrl or Alt shortcuts pass through.
  if (typed.size() != 1 || !(typed[0].isLetterOrNumber() || typed[0] == u'_') ||
      (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)))
    return false;
  const int target = TargetIndent(typed[0]);
  if (target < 0)
    return false;
  int line, index;
  FEditor->getCursorPosition(&line, &index);
  // After a restore FMovedLine is -1, so the next key is not taken as a second restore.
  const bool restoring = line == FMovedLine && target == FMovedFrom;
  FMovedLine = restoring ? -1 : line;
  FMovedFrom = FEditor->indentation(line);
  FMovedTo = target;
  FEditor->beginUndoAction();
  FEditor->setIndentation(line, target);
  {
    // sendEvent delivers synchronously. The rollback resets FForwarding when the block ends.
    QScopedValueRollback forwarding(FForwarding, true);
    QCoreApplication::sendEvent(FEditor, key); // the editor types the key as it would have
  }
  FEditor->endUndoAction();
  // The key has already been delivered inside the undo group, so the original event is consumed.
  return true;
}
