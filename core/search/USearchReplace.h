#pragma once
#include "core/search/USearchEngine.h"

#include <QString>
#include <compare>
#include <functional>

// A place in a text: 0-based line, column in UTF-16 units.
struct RTextPos {
  int Line = 0;
  int Column = 0;
  auto operator<=>(const RTextPos&) const = default;
};

// The answer to "replace this match?".
enum TSynReplaceAction { raCancel, raSkip, raReplace, raReplaceAll };

// The text find and replace work on: an editor, or plain lines in tests.
class ISearchText {
public:
  virtual ~ISearchText() = default;
  virtual int LineCount() const = 0;
  virtual QString Line(int line) const = 0; // without its line end
  virtual RTextPos Caret() const = 0;
  // False when nothing is selected.
  virtual bool Selection(RTextPos& start, RTextPos& end) const = 0;
  // Selects from anchor to caret; the caret may lie before the anchor.
  virtual void Select(RTextPos anchor, RTextPos caret) = 0;
  // Replaces length characters of one line; the text holds no line break.
  virtual void Replace(RTextPos at, int length, const QString& text) = 0;
  // Everything between the two is undone in one step.
  virtual void BeginUndoAction() = 0;
  virtual void EndUndoAction() = 0;
};

// Asked before a replacement while srPrompt is in force: the matched text, what it becomes
// (a regular expression's groups filled in), and the match's line and column.
using TReplaceQuery = std::function<TSynReplaceAction(const QString& matched, const QString& replacement, RTextPos at)>;

// The editor's search and replace. The scope is the selection when srSelectionOnly is set and
// something is selected (all of it, whatever the origin); else the text from the caret onwards
// (backwards: up to the caret), or all of it with srEntireScope. Lines are searched in turn,
// with no wrap round; matches never span lines. Every match found is counted and selected.
// Without srReplace the search stops at the first match; with it each match is replaced, or
// first put to ask under srPrompt (raCancel stops at once, raReplaceAll drops the prompt and
// goes on as srReplaceAll). Unless srReplaceAll is in force it stops after the first match.
// All replacements are one undo step. Returns the number of matches; an empty search gives 0.
// replaced, when given, receives the number of replacements made.
// A regular expression that does not compile raises EKmseError before anything changes.
int SearchReplace(ISearchText& text, const QString& search, const QString& replace, TSearchOptions options,
                  bool regularExpression, const TReplaceQuery& ask = {}, int* replaced = nullptr);
