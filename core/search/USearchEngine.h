#pragma once
#include <QRegularExpression>
#include <QString>
#include <QStringMatcher>
#include <QStringView>
#include <vector>

// The option set of a find or replace; the bit values are the editor's.
enum TSearchOption : int {
  srMatchCase = 1,
  srWholeWord = 2,
  srBackwards = 4,
  srEntireScope = 8,    // from the scope's start (its end when backwards), not the caret
  srSelectionOnly = 16,
  srReplace = 32,
  srReplaceAll = 64,    // do not stop after the first match
  srPrompt = 128,       // ask before each replacement
};
using TSearchOptions = int;

struct RSearchMatch {
  qsizetype Position = 0; // in the text searched, 0-based, UTF-16 units
  qsizetype Length = 0;
  bool operator==(const RSearchMatch&) const = default;
};

// One compiled search: plain text or a regular expression, honouring srMatchCase and
// srWholeWord. A word character is a letter, a digit or "_". Shared by find and replace in an
// editor, the search in map files and kmse-tool grep, so all three agree on what matches.
class TSearchEngine {
public:
  // A regular expression that does not compile raises EKmseError with the engine's message
  // and the offset of the fault.
  TSearchEngine(const QString& pattern, bool regularExpression, TSearchOptions options);

  bool IsEmpty() const { return FPattern.isEmpty(); }
  bool IsRegularExpression() const { return FRegex; }

  // Matches in order, none overlapping. A plain pattern holds no line break, so the whole text
  // of a file may be searched at once; a regular expression must be given one line at a time
  // for its matches not to span lines.
  std::vector<RSearchMatch> FindAll(QStringView text) const;
  // What replaces a match FindAll gave for the same text: for a regular expression, "\N" and
  // "$N" (N a digit) give the group's text, "\\" and "$$" a "\" or "$"; plain: the text as is.
  QString Replacement(QStringView text, const RSearchMatch& match, const QString& replace) const;

private:
  bool IsWholeWord(QStringView text, qsizetype position, qsizetype length) const;

  QString FPattern;
  bool FRegex = false;
  bool FWholeWord = false;
  QStringMatcher FMatcher;
  QRegularExpression FExpression;
};

bool IsSearchWordChar(QChar c);
