/*
 * Sets up the Lua lexer's look. Every style first gets the same font, black ink on white paper and
 * no end-of-line fill. The Looks table then overrides colour, weight and slant for comments,
 * keywords, strings and numbers, and keywords() gives the lexer only the Lua 4.0 word list.
 */
#include "ui/editors/ULuaHighlighter.h"

#include <QFont>

namespace {
const QColor Paper(Qt::white);
const QColor Ink(Qt::black);

struct RStyleLook {
  int Style;
  QColor Colour;
  bool Bold, Italic;
};
const RStyleLook Looks[] = {
    {QsciLexerLua::Comment, QColor(0x00, 0x80, 0x00), false, true},
    {QsciLexerLua::LineComment, QColor(0x00, 0x80, 0x00), false, true},
    {QsciLexerLua::Keyword, QColor(0x00, 0x00, 0x80), true, false},
    {QsciLexerLua::String, QColor(0x80, 0x00, 0x00), false, false},
    {QsciLexerLua::Character, QColor(0x80, 0x00, 0x00), false, false},
    {QsciLexerLua::LiteralString, QColor(0x80, 0x00, 0x00), false, false},
    {QsciLexerLua::UnclosedString, QColor(0x80, 0x00, 0x00), false, false},
    {QsciLexerLua::Number, QColor(0x00, 0x00, 0xFF), false, false},
};
constexpr int StyleCount = 32; // every style of the Lua lexer
} // namespace

TLuaHighlighter::TLuaHighlighter(const QFont& font, QObject* parent) : QsciLexerLua(parent)
{
  setDefaultFont(font);
  setDefaultPaper(Paper);
  setDefaultColor(Ink);
  // Resetting every style first replaces the stock paper colours, which the Looks table alone
  // would not touch, since it sets only font and colour.
  for (int style = 0; style < StyleCount; ++style) {
    setPaper(Paper, style);
    setColor(Ink, style);
    setFont(font, style);
    setEolFill(false, style);
  }
  for (const RStyleLook& look : Looks) {
    // Each look starts from the base font, so only bold and italic differ from it.
    QFont styled(font);
    styled.setBold(look.Bold);
    styled.setItalic(look.Italic);
    setFont(styled, look.Style);
    setColor(look.Colour, look.Style);
  }
}

// The 21 key words of Lua 4.0; no library name lists.
const char* TLuaHighlighter::keywords(int set) const
{
  // Every set except 1 answers null, so those word classes stay empty.
  if (set != 1)
    return nullptr;
  return "and break do else elseif end false for function if in local nil not or repeat return then "
         "true until while";
}
