/*
 * Creates the spell-check plug-in for a Lua editor. Its style filter lets only comment, line
 * comment, string, character and long-string text be checked, so keywords, names and numbers are
 * skipped.
 */
#include "ui/editors/ULuaFrame_Spell.h"
#include "core/spell/USynSpellCheck.h"
#include "ui/editors/UDrawAutoSpellCheckPlugin.h"

#include <Qsci/qscilexerlua.h>

TDrawAutoSpellCheckPlugin* AttachLuaSpellCheck(QsciScintilla* editor)
{
  return new TDrawAutoSpellCheckPlugin(editor, SpellChecker(), [](int style) {
    switch (style) {
    case QsciLexerLua::Comment:
    case QsciLexerLua::LineComment:
    case QsciLexerLua::String:
    case QsciLexerLua::Character:
    case QsciLexerLua::LiteralString:
      return true;
    default:
      return false;
    }
  });
}
