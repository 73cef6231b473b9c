#pragma once
#include <QString>
#include <QStringView>
#include <QVector>
#include <optional>

// How text is cut into words for spell checking, apart from any dictionary.

// Letters and digits make up a word; a dash or an apostrophe (', `, U+00B4, U+2019) between two
// of them joins ("кто-то", "e-mail", "don't").

struct RSpellWord {
  qsizetype Start = 0;  // index into the text
  qsizetype Length = 0;
};

// The words of a text, in order.
QVector<RSpellWord> SplitSpellWords(QStringView text);
// The word that holds index, or the one that ends right before it (a caret after a word);
// Length 0 when there is none.
RSpellWord SpellWordAt(QStringView text, qsizetype index);

// The form of a word a dictionary is asked about, or nullopt when the word counts as correct
// without asking: empty, one character, holding a digit, or nothing but dashes, quotes and
// apostrophes. Leading punctuation up to "-", trailing dashes and apostrophes at either end
// are stripped.
std::optional<QString> SpellCheckForm(const QString& word);
