#include "core/search/USearchReplace.h"

#include <optional>

namespace {

// Runs the replacements of one search as one undo step, opened by the first of them.
class TUndoStep {
public:
  explicit TUndoStep(ISearchText& text) : FText(text) {}
  ~TUndoStep()
  {
    if (FOpen)
      FText.EndUndoAction();
  }
  void Open()
  {
    if (!FOpen)
      FText.BeginUndoAction();
    FOpen = true;
  }

private:
  ISearchText& FText;
  bool FOpen = false;
};

struct RScope {
  RTextPos Start, End;
};

RScope ScopeOf(const ISearchText& text, TSearchOptions options)
{
  RScope scope;
  if ((options & srSelectionOnly) && text.Selection(scope.Start, scope.End) && scope.Start != scope.End)
    return scope;
  const int last = text.LineCount() - 1;
  scope.Start = {0, 0};
  scope.End = {last, last < 0 ? 0 : int(text.Line(last).size())};
  if (!(options & srEntireScope)) {
    if (options & srBackwards)
      scope.End = text.Caret();
    else
      scope.Start = text.Caret();
  }
  return scope;
}

} // namespace

int SearchReplace(ISearchText& text, const QString& search, const QString& replace, TSearchOptions options,
                  bool regularExpression, const TReplaceQuery& ask, int* replaced)
{
  if (search.isEmpty())
    return 0;
  const TSearchEngine engine(search, regularExpression, options);
  const RScope scope = ScopeOf(text, options);
  const bool backwards = options & srBackwards;
  const bool replacing = options & srReplace;
  bool all = options & srReplaceAll;
  bool prompt = (options & srPrompt) && ask;
  TUndoStep undo(text);
  int count = 0;
  int replacements = 0;
  std::optional<RTextPos> caretAfter; // where the last replacement leaves the caret

  // Forward, shift is how far earlier replacements in the line moved this match. False ends
  // the search.
  auto visit = [&](const QString& line, int number, const RSearchMatch& m, int& shift) {
    ++count;
    const RTextPos start{number, int(m.Position) + shift}, end{number, start.Column + int(m.Length)};
    auto select = [&] { text.Select(backwards ? end : start, backwards ? start : end); };
    if (!replacing) {
      select();
      return false;
    }
    const QString with = engine.Replacement(line, m, replace);
    TSynReplaceAction action = raReplace;
    if (prompt) {
      select();
      caretAfter.reset();
      action = ask(line.mid(m.Position, m.Length), with, start);
    }
    if (action == raCancel)
      return false;
    if (action == raReplaceAll) {
      all = true;
      prompt = false;
    }
    if (action != raSkip) {
      undo.Open();
      text.Replace(start, int(m.Length), with);
      ++replacements;
      caretAfter = RTextPos{number, backwards ? start.Column : start.Column + int(with.size())};
      shift += int(with.size() - m.Length); // backwards nothing moves what is left to search
    }
    return all;
  };

  bool go = true;
  for (int number = backwards ? scope.End.Line : scope.Start.Line;
       go && (backwards ? number >= scope.Start.Line : number <= scope.End.Line); number += backwards ? -1 : 1) {
    const QString line = text.Line(number);
    const qsizetype low = number == scope.Start.Line ? scope.Start.Column : 0;
    const qsizetype high = number == scope.End.Line ? scope.End.Column : line.size();
    std::vector<RSearchMatch> matches;
    for (const RSearchMatch& m : engine.FindAll(line))
      if (m.Position >= low && m.Position + m.Length <= high)
        matches.push_back(m);
    // Matches are those of the line before this search changed it.
    int shift = 0;
    for (size_t i = 0; go && i < matches.size(); ++i) {
      int noShift = 0;
      go = visit(line, number, matches[backwards ? matches.size() - 1 - i : i], backwards ? noShift : shift);
    }
  }
  // Selected once at the end: a replace-all of thousands of matches would scroll for each.
  if (caretAfter)
    text.Select(*caretAfter, *caretAfter);
  if (replaced)
    *replaced = replacements;
  return count;
}
