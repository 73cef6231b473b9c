#pragma once
#include <QKeySequence>
#include <QList>

class QsciScintilla;

// The code editor binds keys of its own (Ctrl+U lower-cases, Ctrl+L cuts the line...). These
// would beat the window's shortcuts, since the editor claims every key it has bound. Unbinds
// the editor's commands no page offers (case changes, line cut/copy/delete/transpose/duplicate,
// moving lines) and every other binding of one of the taken keys, so the window's action runs.
void FreeEditorKeys(QsciScintilla* editor, const QList<QKeySequence>& taken = {});
