#pragma once
#include <QString>

// Indentation of a line whose only word closes or continues a block (end, else, elseif, until):
// typed into a line indented like the block's body, the word belongs at the level of the
// statement that opened the block. Pure text rules, no parse: the previous non-blank line
// tells the body's level, and whether it opened the block itself.
namespace LuaBlockIndent {
// The indentation in columns of a line's leading blanks (a tab advances to the next stop).
int IndentOf(const QString& line, int tabWidth);
// True when the line ends in a word that opens a block (then, do, else, repeat, a function
// header without its end).
bool OpensBlock(const QString& line);
// The indentation line should take when its text (trimmed) is one of the closing words, given
// the previous non-blank line; -1 when the line stays as it is (other text, or already at or
// left of that level).
int ClosingWordIndent(const QString& line, const QString& previousLine, int indentWidth, int tabWidth);
// True when word is a closing word or the start of one ("els"): typing on may still give one.
bool StartsClosingWord(const QString& word);
} // namespace LuaBlockIndent
