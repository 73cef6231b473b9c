#pragma once

class QsciScintilla;

// Bookmarks 0 to 9 are the editor's markers 10 to 19: clear of the low markers the pages use
// for their own gutter marks and of the folding markers (25 to 31).
constexpr int BookmarkMarkerBase = 10;
constexpr int BookmarkMarkerMask = 0x3FF << BookmarkMarkerBase;

// Gives bookmarks their numbered glyphs and shows them in the given symbol margin.
void ShowBookmarks(QsciScintilla* editor, int margin);
// Keeps the line-number margin wide enough for the last line's number as the text grows.
void FitLineNumberMargin(QsciScintilla* editor, int margin);
