#pragma once
#include "core/search/USearchEngine.h"

#include <QString>
#include <QStringList>

// The find and replace settings kept between searches (one per main window, not saved).
// Direction, Scope and Origin are the item indexes of the dialogs' radio groups.
class TSearchReplaceOptions {
public:
  QString SearchText;
  QString ReplaceText;
  QStringList SearchHistory;  // shared by the find and the replace dialog
  QStringList ReplaceHistory;
  int Direction = 0; // 0 down, 1 up
  int Scope = 0;     // 0 the whole text, 1 the selection only
  int Origin = 0;    // 0 the caret, 1 the scope's start (its end when searching up)
  bool ReplaceAll = false;
  bool Prompt = false;
  bool MatchCase = false;
  bool RegularExpression = false;
  bool WholeWords = false;

  // srMatchCase, srWholeWord, srBackwards, srEntireScope and srSelectionOnly from the fields.
  TSearchOptions GetSearchOptions() const;
  // The replace flow's set: srReplace, srReplaceAll and srPrompt as chosen, and the above.
  TSearchOptions GetReplaceOptions() const;
};

// Sorts the history (case ignored) and appends the text when it is not there yet, so the
// list stays sorted but for its newest new text at the end.
void UpdateSearchHistory(QStringList& history, const QString& text);

// The settings of one search in map files, taken when it starts.
struct TSearchInFilesOptions {
  QString SearchText;
  bool MatchCase = false;
  bool RegularExpression = false;
  bool WholeWords = false;
  bool SearchLua = true;
  bool SearchTxt = true;
  bool SearchXdb = false;
  bool SearchOthers = false;

  // srMatchCase and srWholeWord as chosen, srEntireScope always.
  TSearchOptions GetSearchOptions() const;
  // By the path's end, case ignored: ".lua", ".txt", ".xdb", else the others (folders too).
  bool SearchesPath(const QString& path) const;
};
