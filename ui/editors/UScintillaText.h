#pragma once
#include <QString>

class QsciScintilla;

// Replaces the editor's whole text, with an empty undo history as QsciScintilla::setText does,
// but hands the text over with its length: setText stops at a NUL, and a page that loaded
// less than the file holds would save less too.
void SetScintillaText(QsciScintilla* editor, const QString& text);
// The whole text, NULs included (QsciScintilla::text stops at the first one).
QString ScintillaText(const QsciScintilla* editor);
