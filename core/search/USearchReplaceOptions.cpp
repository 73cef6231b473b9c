#include "core/search/USearchReplaceOptions.h"

#include <algorithm>

TSearchOptions TSearchReplaceOptions::GetSearchOptions() const
{
  TSearchOptions options = 0;
  if (MatchCase)
    options |= srMatchCase;
  if (WholeWords)
    options |= srWholeWord;
  if (Direction == 1)
    options |= srBackwards;
  if (Origin == 1)
    options |= srEntireScope;
  if (Scope == 1)
    options |= srSelectionOnly;
  return options;
}

TSearchOptions TSearchReplaceOptions::GetReplaceOptions() const
{
  TSearchOptions options = GetSearchOptions() | srReplace;
  if (ReplaceAll)
    options |= srReplaceAll;
  if (Prompt)
    options |= srPrompt;
  return options;
}

void UpdateSearchHistory(QStringList& history, const QString& text)
{
  auto less = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; };
  std::stable_sort(history.begin(), history.end(), less);
  if (!std::binary_search(history.begin(), history.end(), text, less))
    history.append(text);
}

TSearchOptions TSearchInFilesOptions::GetSearchOptions() const
{
  TSearchOptions options = srEntireScope;
  if (MatchCase)
    options |= srMatchCase;
  if (WholeWords)
    options |= srWholeWord;
  return options;
}

bool TSearchInFilesOptions::SearchesPath(const QString& path) const
{
  if (path.endsWith(u".lua", Qt::CaseInsensitive))
    return SearchLua;
  if (path.endsWith(u".txt", Qt::CaseInsensitive))
    return SearchTxt;
  if (path.endsWith(u".xdb", Qt::CaseInsensitive))
    return SearchXdb;
  return SearchOthers;
}
