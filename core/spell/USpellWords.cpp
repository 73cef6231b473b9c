/*
 * Cuts text into words for spell checking and finds the word at a caret, with InWord deciding for
 * each character whether it belongs to a word. SpellCheckForm then trims a word to the form a
 * dictionary is asked about.
 */
#include "core/spell/USpellWords.h"

namespace {
bool IsApostrophe(QChar c)
{
  return c == u'\'' || c == u'`' || c == QChar(0x00B4) || c == QChar(0x2019);
}
} // namespace

// Dashes and apostrophes join letters ("кто-то", "don't") but do not start or end a word, so
// the quotes of 'text' and the dash of "слово-" stay outside it.
static bool InWord(QStringView text, qsizetype i)
{
  const QChar c = text[i];
  if (c.isLetterOrNumber())
    return true;
  // A dash or apostrophe at either end of the text lacks a neighbour on that side, so it never
  // joins.
  return (c == u'-' || IsApostrophe(c)) && i > 0 && i + 1 < text.size() && text[i - 1].isLetterOrNumber() &&
         text[i + 1].isLetterOrNumber();
}

QVector<RSpellWord> SplitSpellWords(QStringView text)
{
  QVector<RSpellWord> words;
  qsizetype i = 0;
  while (i < text.size()) {
    if (!InWord(text, i)) {
      ++i;
      continue;
    }
    const qsizetype start = i;
    while (i < text.size() && InWord(text, i))
      ++i;
    // Example: "don't stop" gives {0, 5} and {6, 4}.
    words.append({start, i - start});
  }
  return words;
}

RSpellWord SpellWordAt(QStringView text, qsizetype index)
{
  const bool onWord = index >= 0 && index < text.size() && InWord(text, index);
  if (!onWord) {
    // Example in "ab cd": index 2, the space, steps back to 1 and gives {0, 2}; index 5, the end,
    // gives {3, 2}.
    if (index <= 0 || index > text.size() || !InWord(text, index - 1))
      return {index, 0};
    --index;
  }
  qsizetype start = index, end = index + 1;
  while (start > 0 && InWord(text, start - 1))
    --start;
  while (end < text.size() && InWord(text, end))
    ++end;
  return {start, end - start};
}

std::optional<QString> SpellCheckForm(const QString& word)
{
  QString w = word.trimmed();
  if (w.size() <= 1)
    return std::nullopt;
  for (QChar c : w)
    if (c >= u'0' && c <= u'9')
      return std::nullopt;
  qsizetype start = 0, end = w.size();
  auto strip = [&] {
    // In front, any character with a code up to '-' (quotes, '!' and the like) is dropped; at the
    // end only dashes and apostrophes are.
    while (start < end && (w[start].unicode() <= u'-' || IsApostrophe(w[start])))
      ++start;
    while (start < end && (w[end - 1] == u'-' || IsApostrophe(w[end - 1])))
      --end;
  };
  strip();
  if (end - start <= 1) // "'a'" is a single character too
    return std::nullopt;
  return w.mid(start, end - start);
}
