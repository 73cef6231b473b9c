/*
 * Frees keys for the main window in a QScintilla editor and stops typing with Alt or Ctrl held.
 * FreeEditorKeys clears the primary and alternate key of each standard command that is on the
 * unoffered list or bound to a one-key taken sequence, then installs the typing guard. The guard
 * is an event filter object, a direct child with a fixed name, so RefuseModifiedTyping puts at
 * most one on each widget.
 */
#include "ui/editors/UEditorKeys.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>
#include <QKeyEvent>
#include <algorithm>

namespace {
// Commands unbound in every editor, whatever keys are taken.
constexpr QsciCommand::Command UnofferedCommands[] = {
    QsciCommand::SelectionLowerCase, QsciCommand::SelectionUpperCase, QsciCommand::LineCut,
    QsciCommand::LineCopy,           QsciCommand::LineDelete,         QsciCommand::LineTranspose,
    QsciCommand::LineDuplicate,      QsciCommand::SelectionDuplicate, QsciCommand::MoveSelectedLinesUp,
    QsciCommand::MoveSelectedLinesDown,
};

class TModifiedTypingGuard : public QObject {
public:
  explicit TModifiedTypingGuard(QWidget* editor) : QObject(editor)
  {
    setObjectName(QStringLiteral("ModifiedTypingGuard"));
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (event->type() != QEvent::KeyPress)
      return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!IsModifiedTyping(key))
      return false;
    // A modified typing key the code editor binds to a command of its own passes on so the command
    // runs; the keypad flag is dropped before the lookup.
    if (auto* code = qobject_cast<QsciScintilla*>(watched))
      if (code->standardCommands()->boundTo(key->keyCombination().toCombined() & ~Qt::KeypadModifier))
        return false;
    // Any other such key is filtered out, so the widget itself inserts nothing.
    event->ignore();
    return true;
  }
};
} // namespace

void FreeEditorKeys(QsciScintilla* editor, const QList<QKeySequence>& taken)
{
  QList<int> keys;
  for (const QKeySequence& sequence : taken)
    if (sequence.count() == 1)
      keys.append(sequence[0].toCombined());
  for (QsciCommand* command : editor->standardCommands()->commands()) {
    const bool unoffered = std::find(std::begin(UnofferedCommands), std::end(UnofferedCommands),
                                     command->command()) != std::end(UnofferedCommands);
    if (unoffered || keys.contains(command->key()))
      command->setKey(0);
    if (unoffered || keys.contains(command->alternateKey()))
      command->setAlternateKey(0);
  }
  RefuseModifiedTyping(editor);
}

bool IsModifiedTyping(const QKeyEvent* key)
{
  const QString text = key->text();
  // Keys with no printable text, such as arrows or Ctrl combinations giving control characters,
  // never count as typing.
  if (text.isEmpty() || !text.at(0).isPrint())
    return false;
  const Qt::KeyboardModifiers mods = key->modifiers();
  const bool alt = mods & Qt::AltModifier;
  const bool ctrl = mods & Qt::ControlModifier;
  // Exactly one of Alt and Ctrl counts, both together being AltGr; Meta always counts: Alt+F and
  // Ctrl+Alt+Meta+F are refused, Ctrl+Alt+F types.
  return alt != ctrl || (mods & Qt::MetaModifier);
}

void RefuseModifiedTyping(QWidget* editor)
{
  // The named direct child shows a guard is already installed, so a second call does nothing.
  if (editor->findChild<QObject*>(QStringLiteral("ModifiedTypingGuard"), Qt::FindDirectChildrenOnly))
    return;
  editor->installEventFilter(new TModifiedTypingGuard(editor));
}
