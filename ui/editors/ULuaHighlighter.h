#pragma once
#include <Qsci/qscilexerlua.h>

class QFont;

// The on-screen colouring of the Lua page: the token kinds of our Lua 4.0 lexer (comment, key
// word, string, number, symbol, identifier) on the editor's own background. The stock Lua
// highlighter also knows the names of the Lua 5 libraries and paints some of them on coloured
// backgrounds that look like search hits; here they are plain identifiers.
class TLuaHighlighter : public QsciLexerLua {
  Q_OBJECT
public:
  TLuaHighlighter(const QFont& font, QObject* parent);
  const char* keywords(int set) const override;
};
