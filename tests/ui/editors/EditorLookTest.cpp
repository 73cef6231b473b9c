// The Lua page's colours: the token kinds of Lua 4.0, nothing on a highlighted background.
#include "ui/editors/ULuaHighlighter.h"

#include <Qsci/qsciscintilla.h>
#include <QFont>
#include <gtest/gtest.h>

namespace {
// Returns the style Scintilla holds at the first character of the word's first occurrence, so each
// word in the cases must appear first where the wanted token kind is.
int StyleOf(QsciScintilla& editor, const QString& word)
{
  const int position = int(editor.text().indexOf(word));
  // Colouring from 0 to -1 styles the whole document at once, so the style can be read before the
  // editor has painted anything.
  editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
  return int(editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, long(position)));
}
} // namespace

TEST(LuaHighlighter, ColoursOnlyTheLua4TokenKindsAndNothingOnABackground)
{
  QsciScintilla editor;
  auto* highlighter = new TLuaHighlighter(QFont(QStringLiteral("Courier New")), &editor);
  editor.setLexer(highlighter);
  editor.setText(QStringLiteral("local n = getn(t) -- note\nprint(\"s\", 12, string.upper(s))\n"));
  struct RCase {
    const char* Word;
    int Style;
  };
  const RCase cases[] = {
      {"local", QsciLexerLua::Keyword},     {"getn", QsciLexerLua::Identifier},
      {"print", QsciLexerLua::Identifier},  {"upper", QsciLexerLua::Identifier},
      {"-- note", QsciLexerLua::Comment},   {"\"s\"", QsciLexerLua::String},
      {"12", QsciLexerLua::Number},
  };
  for (const RCase& c : cases) {
    const int style = StyleOf(editor, QString::fromLatin1(c.Word));
    // A "--" comment may come out in either of the Lua lexer's comment styles, so both are
    // accepted.
    if (c.Style == QsciLexerLua::Comment)
      EXPECT_TRUE(style == QsciLexerLua::Comment || style == QsciLexerLua::LineComment) << c.Word;
    else
      EXPECT_EQ(style, c.Style) << c.Word;
  }
  // Each style from 0 to 31 must use the Default style's paper, so no token kind is drawn on a
  // background of its own.
  for (int style = 0; style < 32; ++style)
    EXPECT_EQ(highlighter->paper(style), highlighter->paper(QsciLexerLua::Default)) << style;
}
