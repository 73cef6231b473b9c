/*
 * Tests SearchReplace over an ISearchText, played here by TLinesText, which records the selection
 * and undo steps. A find selects one match, with anchor and caret ordered to show the direction.
 * Replacing changes text only inside one undo step. A prompt callback decides each match. Regex
 * replacements expand each match's groups. The file also tests the search history and the building
 * of option bits from TSearchReplaceOptions.
 */
#include "core/base/UErrors.h"
#include "core/search/USearchReplace.h"
#include "core/search/USearchReplaceOptions.h"

#include <QList>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Lines with a caret and a selection, recording the undo steps.
class TLinesText : public ISearchText {
public:
  explicit TLinesText(QStringList lines) : Lines(std::move(lines)) {}
  int LineCount() const override { return int(Lines.size()); }
  QString Line(int line) const override { return Lines.at(line); }
  RTextPos Caret() const override { return CaretPos; }
  // Orders anchor and caret so that start never comes after end. A caret with no selection returns
  // false.
  bool Selection(RTextPos& start, RTextPos& end) const override
  {
    start = std::min(Anchor, CaretPos);
    end = std::max(Anchor, CaretPos);
    return Anchor != CaretPos;
  }
  void Select(RTextPos anchor, RTextPos caret) override
  {
    Anchor = anchor;
    CaretPos = caret;
  }
  // Fails the test for any edit made outside an undo step. Edits only touch one line, which is all
  // these tests need.
  void Replace(RTextPos at, int length, const QString& text) override
  {
    EXPECT_TRUE(InUndo) << "a replacement outside the undo step";
    Lines[at.Line].replace(at.Column, length, text);
  }
  // Counts the steps so tests can check that a whole replace forms exactly one.
  void BeginUndoAction() override
  {
    InUndo = true;
    ++UndoSteps;
  }
  void EndUndoAction() override { InUndo = false; }

  // Gives the selected text only when the selection lies on one line, so a prompt can check what
  // is selected when it is asked.
  QString Selected() const
  {
    RTextPos s, e;
    if (!Selection(s, e) || s.Line != e.Line)
      return {};
    return Lines[s.Line].mid(s.Column, e.Column - s.Column);
  }

  QStringList Lines;
  RTextPos Anchor, CaretPos;
  bool InUndo = false;
  int UndoSteps = 0;
};

// "one" is at (0,0), (0,8) and (1,4), and "two" is at (0,4) and (1,0), as {line, column}.
const QStringList Text = {"one two one", "two one", "three"};

struct RFindCase {
  const char* What;
  RTextPos Anchor, Caret;
  TSearchOptions Options;
  int Count;
  RTextPos SelectedFrom, SelectedTo; // anchor and caret after the search
};

TEST(SearchReplace, FindSelectsTheFirstMatchOfTheScope)
{
  // A forward find puts the anchor at a match's start and the caret at its end, and a backward
  // find does the reverse. From caret (0,10), the "one" at 8 to 11 ends after the caret, so the
  // backward find takes (0,0). With a selection ending at (0,10), that same match is cut and so
  // excluded. When nothing is found, the selection stays as it was.
  const QList<RFindCase> cases = {
      {"forward from the caret", {0, 1}, {0, 1}, 0, 1, {0, 8}, {0, 11}},
      {"forward from the start of the text", {1, 0}, {1, 0}, srEntireScope, 1, {0, 0}, {0, 3}},
      {"a match at the caret counts", {0, 8}, {0, 8}, 0, 1, {0, 8}, {0, 11}},
      {"a match must start at or after the caret", {0, 9}, {0, 9}, 0, 1, {1, 4}, {1, 7}},
      {"backwards from the caret", {1, 3}, {1, 3}, srBackwards, 1, {0, 11}, {0, 8}},
      {"backwards a match must end before the caret", {0, 10}, {0, 10}, srBackwards, 1, {0, 3}, {0, 0}},
      {"backwards from the end of the text", {0, 0}, {0, 0}, srBackwards | srEntireScope, 1, {1, 7}, {1, 4}},
      {"backwards at the very start: no wrap round", {0, 0}, {0, 0}, srBackwards, 0, {0, 0}, {0, 0}},
      {"forward at the end: no wrap round", {2, 5}, {2, 5}, 0, 0, {2, 5}, {2, 5}},
      {"selection only searches the whole selection", {1, 7}, {0, 5}, srSelectionOnly, 1, {0, 8}, {0, 11}},
      {"selection only backwards", {0, 2}, {1, 7}, srSelectionOnly | srBackwards, 1, {1, 7}, {1, 4}},
      {"selection only without a selection searches the text", {0, 0}, {0, 0}, srSelectionOnly | srEntireScope,
       1, {0, 0}, {0, 3}},
      {"a match cut by the selection's end is outside", {0, 0}, {0, 10}, srSelectionOnly | srBackwards, 1, {0, 3},
       {0, 0}},
  };
  for (const RFindCase& c : cases) {
    TLinesText text(Text);
    text.Select(c.Anchor, c.Caret);
    EXPECT_EQ(SearchReplace(text, "one", {}, c.Options, false), c.Count) << c.What;
    EXPECT_EQ(text.Anchor, c.SelectedFrom) << c.What;
    EXPECT_EQ(text.CaretPos, c.SelectedTo) << c.What;
    // A find never edits the text.
    EXPECT_EQ(text.Lines, Text) << c.What;
  }
}

TEST(SearchReplace, FindAgainFromTheScopeStartFindsTheSameMatch)
{
  TLinesText text(Text);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(SearchReplace(text, "two", {}, srEntireScope, false), 1);
    EXPECT_EQ(text.Anchor, (RTextPos{0, 4}));
  }
  // From the caret it walks on.
  ASSERT_EQ(SearchReplace(text, "two", {}, 0, false), 1);
  // The caret was left at (0,7) by the previous find, so the next "two" is at (1,0). After that
  // nothing remains, since a search does not wrap round.
  EXPECT_EQ(text.Anchor, (RTextPos{1, 0}));
  EXPECT_EQ(SearchReplace(text, "two", {}, 0, false), 0);
  // An empty pattern finds nothing.
  EXPECT_EQ(SearchReplace(text, "", {}, srEntireScope, false), 0);
}

TEST(SearchReplace, ReplacesOneOrAllInOneUndoStep)
{
  struct RCase {
    const char* What;
    TSearchOptions Options;
    QStringList Expected;
    int Count;
  };
  // Text starts with the caret at (0,0). A single backward replace from the end changes only the
  // last "one", at (1,4).
  const QList<RCase> cases = {
      {"one from the caret", srReplace, {"ONE two one", "two one", "three"}, 1},
      {"all", srReplace | srReplaceAll, {"ONE two ONE", "two ONE", "three"}, 3},
      {"all backwards from the end", srReplace | srReplaceAll | srBackwards | srEntireScope,
       {"ONE two ONE", "two ONE", "three"}, 3},
      {"one backwards from the end", srReplace | srBackwards | srEntireScope, {"one two one", "two ONE", "three"}, 1},
  };
  for (const RCase& c : cases) {
    TLinesText text(Text);
    EXPECT_EQ(SearchReplace(text, "one", "ONE", c.Options, false), c.Count) << c.What;
    EXPECT_EQ(text.Lines, c.Expected) << c.What;
    // Even three replacements form a single undo step, and the step is closed afterwards.
    EXPECT_EQ(text.UndoSteps, 1) << c.What;
    EXPECT_FALSE(text.InUndo) << c.What;
  }
  // The next plain replace again replaces only one.
  TLinesText text(Text);
  SearchReplace(text, "one", "ONE", srReplace | srReplaceAll, false);
  text.Select({0, 0}, {0, 0});
  EXPECT_EQ(SearchReplace(text, "two", "2", srReplace, false), 1);
  EXPECT_EQ(text.Lines, (QStringList{"ONE 2 ONE", "two ONE", "three"}));
}

TEST(SearchReplace, PromptAnswersDecideEachMatch)
{
  using A = TSynReplaceAction;
  struct RCase {
    const char* What;
    QList<A> Answers;
    QStringList Expected;
    int Count;
  };
  // An answer list that runs out is read as raCancel through value()'s default.
  const QList<RCase> cases = {
      {"yes to each", {raReplace, raReplace, raReplace}, {"1 two 1", "two 1", "three"}, 3},
      {"no, then yes", {raSkip, raReplace, raReplace}, {"one two 1", "two 1", "three"}, 3},
      {"all at the second asks no more", {raReplace, raReplaceAll}, {"1 two 1", "two 1", "three"}, 3},
      {"cancel at the second leaves the rest", {raReplace, raCancel}, {"1 two one", "two one", "three"}, 2},
  };
  for (const RCase& c : cases) {
    TLinesText text(Text);
    QList<RTextPos> asked;
    QStringList shown;
    // Records where each question was asked and what was selected at that moment.
    const auto ask = [&](const QString& search, const QString& replace, RTextPos at) {
      asked.append(at);
      shown.append(text.Selected());
      EXPECT_EQ(search, "one");
      EXPECT_EQ(replace, "1");
      return c.Answers.value(asked.size() - 1, raCancel);
    };
    EXPECT_EQ(SearchReplace(text, "one", "1", srReplace | srReplaceAll | srPrompt | srEntireScope, false, ask),
              c.Count)
        << c.What;
    EXPECT_EQ(text.Lines, c.Expected) << c.What;
    EXPECT_EQ(asked.size(), c.Answers.size()) << c.What;
    // Each match is selected, at its place after earlier replacements, when the question comes.
    EXPECT_EQ(shown, QStringList(asked.size(), "one")) << c.What;
    if (asked.size() > 1) {
      // After the first "one" becomes "1", the match that was at column 8 moves to 6. If the first
      // was skipped, it stays at 8.
      EXPECT_EQ(asked[1].Column, c.Answers[0] == raSkip ? 8 : 6) << c.What;
    }
  }
  // The question names the matched text and what it becomes, not the patterns.
  TLinesText groups({"SetHp(a, 1)"});
  QStringList question;
  // The prompt receives the matched text and its expanded replacement, here with the groups
  // swapped.
  SearchReplace(groups, "SetHp\\((\\w+), (\\d+)\\)", "SetHp($2, \\1)", srReplace | srPrompt | srEntireScope, true,
                [&](const QString& matched, const QString& replacement, RTextPos) {
                  question = {matched, replacement};
                  return raSkip;
                });
  EXPECT_EQ(question, (QStringList{"SetHp(a, 1)", "SetHp(1, a)"}));
  // Without replace-all a skipped match ends the search.
  TLinesText text(Text);
  // The return value is 1 because a match was found, even though the skip means no text changes.
  EXPECT_EQ(SearchReplace(text, "one", "1", srReplace | srPrompt, false, [](auto&&...) { return raSkip; }), 1);
  EXPECT_EQ(text.Lines, Text);
  // Nothing was replaced, so no undo step was opened.
  EXPECT_EQ(text.UndoSteps, 0);
}

TEST(SearchReplace, RegexReplacementsUseTheGroupsOfEachMatch)
{
  // There are three matches over two lines, each rewritten with its own groups.
  TLinesText text({"SetHp(a, 1) SetHp(bb, 22)", "SetHp(c, 3)"});
  EXPECT_EQ(SearchReplace(text, "SetHp\\((\\w+), (\\d+)\\)", "SetHp($2, \\1)", srReplace | srReplaceAll | srEntireScope,
                          true),
            3);
  EXPECT_EQ(text.Lines, (QStringList{"SetHp(1, a) SetHp(22, bb)", "SetHp(3, c)"}));

  // Empty matches at each line start, as for commenting lines out.
  TLinesText lines({"a", "", "b"});
  // "^" gives an empty match at each line start, including the empty line, and each is replaced
  // once.
  EXPECT_EQ(SearchReplace(lines, "^", "-- ", srReplace | srReplaceAll | srEntireScope, true), 3);
  EXPECT_EQ(lines.Lines, (QStringList{"-- a", "-- ", "-- b"}));

  TLinesText bad(Text);
  // The bad regex throws before anything is changed.
  EXPECT_THROW(SearchReplace(bad, "(", "x", srReplace | srReplaceAll | srEntireScope, true), EKmseError);
  EXPECT_EQ(bad.Lines, Text);
}

// Trace: after delta, Alpha and charlie the list is [Alpha, delta, charlie]. The known "alpha"
// adds nothing and re-sorts it to [Alpha, charlie, delta]. The new "bravo" is appended at the end.
// Matching ignores case and keeps the first spelling.
TEST(SearchReplaceOptions, HistoryStaysSortedButForItsNewestNewText)
{
  QStringList history;
  for (const char* text : {"delta", "Alpha", "charlie", "alpha", "bravo"})
    UpdateSearchHistory(history, text);
  // A known text, here "DELTA", only re-sorts the list, which pulls "bravo" into place.
  EXPECT_EQ(history, (QStringList{"Alpha", "charlie", "delta", "bravo"}));
  UpdateSearchHistory(history, "DELTA"); // known: sorted, nothing appended
  EXPECT_EQ(history, (QStringList{"Alpha", "bravo", "charlie", "delta"}));
  UpdateSearchHistory(history, "");
  EXPECT_EQ(history.last(), "");
}

// The defaults are no search flags and srReplace alone. Setting the three int choices to 1 adds
// srBackwards, srEntireScope and srSelectionOnly.
TEST(SearchReplaceOptions, BuildsTheOptionSets)
{
  TSearchReplaceOptions o;
  EXPECT_EQ(o.GetSearchOptions(), 0);
  EXPECT_EQ(o.GetReplaceOptions(), srReplace);
  o.MatchCase = o.WholeWords = o.ReplaceAll = o.Prompt = true;
  o.Direction = o.Scope = o.Origin = 1;
  EXPECT_EQ(o.GetSearchOptions(), srMatchCase | srWholeWord | srBackwards | srEntireScope | srSelectionOnly);
  // With every option on, the replace set is checked as the raw value 255.
  EXPECT_EQ(o.GetReplaceOptions(), 255);
}

} // namespace
