/*
 * Finds text in a document, either literally with a QStringMatcher or by a regular expression,
 * both built once in the constructor. FindAll gives non-overlapping matches as positions and
 * lengths. Replacement turns one such match into its replacement text, filling in captured groups
 * for expressions.
 */
#include "core/search/USearchEngine.h"
#include "core/base/UErrors.h"

bool IsSearchWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

TSearchEngine::TSearchEngine(const QString& pattern, bool regularExpression, TSearchOptions options)
    : FPattern(pattern), FRegex(regularExpression), FWholeWord(options & srWholeWord)
{
  const Qt::CaseSensitivity cs = (options & srMatchCase) ? Qt::CaseSensitive : Qt::CaseInsensitive;
  if (!FRegex) {
    FMatcher = QStringMatcher(pattern, cs);
    return;
  }
  // Unicode properties: \w, \b and case folding must know Cyrillic.
  QRegularExpression::PatternOptions flags = QRegularExpression::UseUnicodePropertiesOption;
  if (cs == Qt::CaseInsensitive)
    flags |= QRegularExpression::CaseInsensitiveOption;
  // Compiled alone first, so that the offset reported is the user's and a stray ")" cannot
  // pair with the word wrapper below.
  FExpression = QRegularExpression(pattern, flags);
  if (!FExpression.isValid())
    throw EKmseError(QStringLiteral("Invalid regular expression \"%1\": %2 at offset %3.")
                         .arg(pattern, FExpression.errorString())
                         .arg(FExpression.patternErrorOffset()));
  if (FWholeWord)
    FExpression = QRegularExpression(QStringLiteral("(?<![\\w])(?:%1)(?![\\w])").arg(pattern), flags);
  FExpression.optimize();
}

bool TSearchEngine::IsWholeWord(QStringView text, qsizetype position, qsizetype length) const
{
  // "cat" in "concat" fails because the "n" before it is a word character.
  const qsizetype end = position + length;
  return (position == 0 || !IsSearchWordChar(text[position - 1])) &&
         (end >= text.size() || !IsSearchWordChar(text[end]));
}

std::vector<RSearchMatch> TSearchEngine::FindAll(QStringView text) const
{
  std::vector<RSearchMatch> found;
  // QStringMatcher finds an empty pattern at every position, and a zero length would then never
  // move from forward.
  if (FPattern.isEmpty())
    return found;
  if (FRegex) {
    auto it = FExpression.globalMatch(text);
    while (it.hasNext()) {
      const QRegularExpressionMatch m = it.next();
      found.push_back({m.capturedStart(), m.capturedLength()});
    }
    return found;
  }
  const qsizetype length = FPattern.size();
  qsizetype from = 0;
  for (;;) {
    const qsizetype at = FMatcher.indexIn(text, from);
    if (at < 0)
      break;
    if (FWholeWord && !IsWholeWord(text, at, length)) {
      from = at + 1; // a word may still start inside the rejected one
      continue;
    }
    found.push_back({at, length});
    // Matches do not overlap: "aa" in "aaaa" is found at 0 and 2 only.
    from = at + length;
  }
  return found;
}

QString TSearchEngine::Replacement(QStringView text, const RSearchMatch& match, const QString& replace) const
{
  if (!FRegex)
    return replace;
  // The match is re-run anchored at its start, because only the position and length were kept.
  const QRegularExpressionMatch m =
      FExpression.match(text, match.Position, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
  QString out;
  out.reserve(replace.size());
  for (qsizetype i = 0; i < replace.size(); ++i) {
    const QChar c = replace[i];
    const QChar next = i + 1 < replace.size() ? replace[i + 1] : QChar();
    // Only one digit is read: "$12" gives group 1 followed by a literal "2"; a group that did not
    // take part adds nothing.
    if ((c == u'\\' || c == u'$') && next.isDigit() && next.unicode() < 128) {
      out += m.captured(next.digitValue());
      ++i;
    } else if ((c == u'\\' || c == u'$') && next == c) {
      out += c;
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}
