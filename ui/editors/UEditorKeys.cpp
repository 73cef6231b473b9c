#include "ui/editors/UEditorKeys.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>
#include <algorithm>

namespace {
constexpr QsciCommand::Command UnofferedCommands[] = {
    QsciCommand::SelectionLowerCase, QsciCommand::SelectionUpperCase, QsciCommand::LineCut,
    QsciCommand::LineCopy,           QsciCommand::LineDelete,         QsciCommand::LineTranspose,
    QsciCommand::LineDuplicate,      QsciCommand::SelectionDuplicate, QsciCommand::MoveSelectedLinesUp,
    QsciCommand::MoveSelectedLinesDown,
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
}
