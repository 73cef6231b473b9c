#pragma once
#include <QKeySequence>
#include <QList>

class QWidget;
class QKeyEvent;
class QsciScintilla;

// The code editor binds keys of its own (Ctrl+U lower-cases, Ctrl+L cuts the line...). These
// would beat the window's shortcuts, since the editor claims every key it has bound. Unbinds
// the editor's commands no page offers (case changes, line cut/copy/delete/transpose/duplicate,
// moving lines) and every other binding of one of the taken keys, so the window's action runs.
// Refuses typing with Alt or Ctrl held as well (RefuseModifiedTyping).
void FreeEditorKeys(QsciScintilla* editor, const QList<QKeySequence>& taken = {});

// True for a key that would type its text although Alt or Ctrl (or Meta) is held: such a key
// is a command the window did not take (Alt+F with no menu on F), never text. Alt and Ctrl
// together are AltGr on some systems and still type.
bool IsModifiedTyping(const QKeyEvent* key);
// The edit field or text editor (any widget) inserts nothing for a modified typing key; a key
// a code editor binds to a command of its own still runs it. Installing twice is harmless.
void RefuseModifiedTyping(QWidget* editor);
