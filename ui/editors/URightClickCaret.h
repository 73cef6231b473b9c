#pragma once

class QsciScintilla;

// A right click in the editor puts the caret where it was clicked before the context menu
// opens, so the menu (spelling suggestions among it) is about the clicked word. A click inside
// the selection keeps it, so that Cut and Copy on the menu still act on it. The keyboard's
// menu key leaves the caret alone.
void MoveCaretOnRightClick(QsciScintilla* editor);
