/*
 * Maps the dialogs' settings onto TSearchOption bits, keeps the search history lists, and decides
 * by a path's extension which map entries a search in files reads.
 */
#include "core/search/USearchReplaceOptions.h"

#include <algorithm>

// Each radio index sets its bit only when it is 1; 0 or any other value leaves the bit clear.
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
  // Both the sort and the lookup ignore case, so "Foo" is not added while "foo" is present. A
  // newly added text stays unsorted at the end until the next call sorts it.
  std::stable_sort(history.begin(), history.end(), less);
  if (!std::binary_search(history.begin(), history.end(), text, less))
    history.append(text);
}

TSearchOptions TSearchInFilesOptions::GetSearchOptions() const
{
  // A search in files always covers whole texts, so caret and selection never play a part.
  TSearchOptions options = srEntireScope;
  if (MatchCase)
    options |= srMatchCase;
  if (WholeWords)
    options |= srWholeWord;
  return options;
}

namespace {

// A path's last four characters lower-cased, or empty when one is not ASCII: the common case
// then needs no case folding, which a walk over a hundred thousand entries felt.
QLatin1StringView AsciiTail(QStringView path, char (&tail)[4])
{
  // A path shorter than four characters gives a null view.
  if (path.size() < 4)
    return {};
  for (int i = 0; i < 4; ++i) {
    const char16_t c = path[path.size() - 4 + i].unicode();
    if (c >= 128)
      return {};
    tail[i] = char(c >= u'A' && c <= u'Z' ? c + 32 : c);
  }
  return QLatin1StringView(tail, 4);
}

} // namespace

bool TSearchInFilesOptions::SearchesPath(const QString& path) const
{
  char buffer[4];
  // This fast path handles an ASCII tail, or a path too short for one, whose null tail matches no
  // extension and so gives SearchOthers. Only a tail holding a non-ASCII character falls through
  // to the case-insensitive endsWith checks below.
  if (const QLatin1StringView tail = AsciiTail(path, buffer); !tail.isNull() || path.size() < 4)
    return tail == QLatin1StringView(".lua")   ? SearchLua
           : tail == QLatin1StringView(".txt") ? SearchTxt
           : tail == QLatin1StringView(".xdb") ? SearchXdb
                                               : SearchOthers;
  if (path.endsWith(u".lua", Qt::CaseInsensitive))
    return SearchLua;
  if (path.endsWith(u".txt", Qt::CaseInsensitive))
    return SearchTxt;
  if (path.endsWith(u".xdb", Qt::CaseInsensitive))
    return SearchXdb;
  return SearchOthers;
}
