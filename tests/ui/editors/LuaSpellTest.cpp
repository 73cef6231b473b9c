/*
 * Checks that spell marks on a Lua script cover only words inside string literals and comments,
 * never identifiers or quotes. Test dictionaries are written to a temporary folder and only the
 * Russian one is loaded into SpellChecker(). The Lua spell plugin is attached and made to run one
 * marking pass. The test then reads back every run that carries the spell indicator and closes the
 * dictionary at the end.
 */
#include "core/spell/USynSpellCheck.h"
#include "ui/editors/UDrawAutoSpellCheckPlugin.h"
#include "ui/editors/ULuaFrame_Spell.h"
#include "support/USpellFixture.h"

#include <Qsci/qscilexerlua.h>
#include <Qsci/qsciscintilla.h>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(LuaSpellCheck, MarksUnknownWordsInStringsAndCommentsOnly)
{
  QTemporaryDir dir;
  WriteTestDictionary(dir.path(), u"ru_RU"_s, "UTF-8", {u"дом"_s});
  WriteTestDictionary(dir.path(), u"en_US"_s, "UTF-8", {u"house"_s});
  SpellChecker().LoadDictionary(u"ru_RU"_s, {dir.path()});
  QsciScintilla editor;
  editor.setUtf8(true);
  editor.setLexer(new QsciLexerLua(&editor));
  // The script holds a double-quoted string, a line comment, a block comment, a long-bracket
  // string and a single-quoted string, so each Lua literal form is tried once.
  const QString script = u"hause = \"hause дом\" -- hause\n--[[ домм ]] x = [[hause]]\nprint('дoм')"_s;
  editor.setText(script);
  editor.resize(600, 300);
  AttachLuaSpellCheck(&editor)->UpdateMarks();

  QStringList marked;
  const QByteArray bytes = script.toUtf8();
  // Positions are UTF-8 byte offsets, so each marked run is cut from the UTF-8 bytes and the loop
  // jumps to the run's end.
  for (long pos = 0; pos < bytes.size(); ++pos) {
    const long end = editor.SendScintilla(QsciScintillaBase::SCI_INDICATOREND,
                                          TDrawAutoSpellCheckPlugin::SpellIndicator, pos);
    if (editor.SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, TDrawAutoSpellCheckPlugin::SpellIndicator, pos)) {
      marked << QString::fromUtf8(bytes.mid(pos, end - pos));
      pos = end;
    }
  }
  // The identifier goes unmarked, the quotes too; "дoм" mixes a Latin "o" into Cyrillic.
  EXPECT_EQ(marked, (QStringList{u"hause"_s, u"hause"_s, u"домм"_s, u"hause"_s, u"дoм"_s}));
  SpellChecker().CloseDictionary();
}
