/*
 * Tests the word handling behind spell checking. SplitSpellWords returns start/length spans into
 * the text, and SpellWordAt finds the span at a caret position. SpellCheckForm trims a candidate
 * to the form looked up in a dictionary, or rejects it.
 */
#include "core/spell/USpellWords.h"
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// Turns spans back into substrings, so the cases can be written as plain words.
QStringList Words(const QString& text)
{
  QStringList list;
  for (const RSpellWord& w : SplitSpellWords(text))
    list.append(text.mid(w.Start, w.Length));
  return list;
}
} // namespace

TEST(SpellWords, SplitsAtEverythingButLettersDigitsAndInnerDashesAndApostrophes)
{
  // A dash or apostrophe (' or ’) joins a word only with letters on both sides. Other quote marks,
  // dashes and whitespace split. Letters of different scripts and digits stay in one word.
  const struct {
    QString Text;
    QStringList Expected;
  } cases[] = {
      {u"Привет, мир!"_s, {u"Привет"_s, u"мир"_s}},
      {u"кто-то e-mail"_s, {u"кто-то"_s, u"e-mail"_s}},
      {u"слово- -слово -- - x"_s, {u"слово"_s, u"слово"_s, u"x"_s}},
      {u"don't ‘l’amour’ 'q' `слово´"_s, {u"don't"_s, u"l’amour"_s, u"q"_s, u"слово"_s}},
      {u"abc123\tKaldorанский\r\nёж"_s, {u"abc123"_s, u"Kaldorанский"_s, u"ёж"_s}},
      {u"«Ура»—(ура)"_s, {u"Ура"_s, u"ура"_s}},
      {u""_s, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Words(c.Text), c.Expected) << c.Text.toStdString();
}

TEST(SpellWords, WordAtTakesTheWordUnderOrJustBeforeTheCaret)
{
  // Positions: "один" covers 0 to 3, spaces 4 and 5, "два-три" 6 to 12, and the length is 13.
  const QString text = u"один  два-три"_s;
  const struct {
    qsizetype Index;
    QString Expected;
  } cases[] = {{0, u"один"_s}, {2, u"один"_s}, {4, u"один"_s}, {5, u""_s},
               {6, u"два-три"_s}, {9, u"два-три"_s}, {13, u"два-три"_s}, {14, u""_s}};
  for (const auto& c : cases) {
    const RSpellWord w = SpellWordAt(text, c.Index);
    EXPECT_EQ(text.mid(w.Start, w.Length), c.Expected) << c.Index;
  }
}

TEST(SpellWords, CheckFormDropsWhatNeedsNoDictionary)
{
  // A single letter, anything with a digit and anything without letters gives nullopt. Outer
  // spaces, dashes and quote marks are stripped, inner ones kept, and two letters are enough.
  const struct {
    QString Word;
    std::optional<QString> Form;
  } cases[] = {
      {u""_s, std::nullopt},          {u"  "_s, std::nullopt},      {u"я"_s, std::nullopt},
      {u"a1"_s, std::nullopt},        {u"2022г"_s, std::nullopt},   {u"--"_s, std::nullopt},
      {u"'''"_s, std::nullopt},       {u"'a'"_s, std::nullopt},     {u"-\"'"_s, std::nullopt},
      {u" слово "_s, u"слово"_s},    {u"-слово"_s, u"слово"_s},   {u"слово--"_s, u"слово"_s},
      {u"\"слово"_s, u"слово"_s},    {u"'слово'"_s, u"слово"_s},  {u"`word´"_s, u"word"_s},
      {u"don't"_s, u"don't"_s},      {u"кто-то"_s, u"кто-то"_s},  {u"ab"_s, u"ab"_s},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SpellCheckForm(c.Word), c.Form) << c.Word.toStdString();
}
