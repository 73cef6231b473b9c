/*
 * Works out where a line holding only end, else, elseif or until belongs, from the previous
 * non-blank line alone. IndentOf measures leading blanks in columns, OpensBlock tells whether that
 * previous line started the block, and ClosingWordIndent combines both into a target column.
 */
#include "core/lua/ULuaBlockIndent.h"

#include <QRegularExpression>

namespace LuaBlockIndent {

int IndentOf(const QString& line, int tabWidth)
{
  int column = 0;
  for (QChar c : line) {
    if (c == u' ')
      ++column;
    else if (c == u'\t')
      column = (column / tabWidth + 1) * tabWidth;
    else
      break;
  }
  return column;
}

bool OpensBlock(const QString& line)
{
  QString code = line;
  const qsizetype comment = code.indexOf(QStringLiteral("--")); // a "--" in a string is rare here
  if (comment >= 0)
    code.truncate(comment);
  code = code.trimmed();
  // The opener must be the last word once the comment and blanks are gone, with nothing or a
  // non-word character before it, so `undo` does not count as `do`.
  static const QRegularExpression opener(QStringLiteral(R"((^|\W)(then|do|else|repeat)$)"));
  static const QRegularExpression header(QStringLiteral(R"((^|\W)function(\s+[\w.:]+)?\s*\([^)]*\)$)"));
  return opener.match(code).hasMatch() || header.match(code).hasMatch();
}

int ClosingWordIndent(const QString& line, const QString& previousLine, int indentWidth, int tabWidth)
{
  static const QRegularExpression closing(QStringLiteral(R"(^\s*(end|else|elseif|until)\s*$)"));
  if (!closing.match(line).hasMatch())
    return -1;
  const int previous = IndentOf(previousLine, tabWidth);
  // After an opening line the word aligns with it (`if x then` at 4 puts `end` at 4); otherwise it
  // goes one indentWidth left of the body, e.g. body 8, width 4 gives 4, never below 0.
  const int target = OpensBlock(previousLine) ? previous : qMax(0, previous - indentWidth);
  return IndentOf(line, tabWidth) > target ? target : -1;
}

bool StartsClosingWord(const QString& word)
{
  if (word.isEmpty())
    return false;
  for (const char* closing : {"end", "else", "elseif", "until"})
    if (QLatin1String(closing).startsWith(word))
      return true;
  return false;
}

} // namespace LuaBlockIndent
