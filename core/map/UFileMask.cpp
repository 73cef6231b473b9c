/*
 * Folds masks (split at "|") once at construction and the name on each call, then matches them
 * with a greedy "*" that can backtrack.
 */
#include "core/map/UFileMask.h"

namespace {
// Both texts already case-folded. Greedy "*" with one backtrack point is enough for masks
// without character classes.
bool MatchFolded(QStringView name, QStringView mask)
{
  qsizetype n = 0, m = 0, starMask = -1, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == u'?' || mask[m] == name[n])) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == u'*') {
      starMask = m++;
      starName = n;
    } else if (starMask >= 0) {
      // For "ab.lua" against "*.lua", "*" is recorded at 0; "a" and "b" fail against ".", each
      // retry moves the star's start one on, and ".lua" then matches.
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  // Trailing stars match the empty rest.
  while (m < mask.size() && mask[m] == u'*')
    ++m;
  return m == mask.size();
}
} // namespace

TFileMaskList::TFileMaskList(const QString& masks)
{
  for (const QString& mask : masks.split(u'|'))
    FMasks.append(mask.toCaseFolded());
}

bool TFileMaskList::Matches(const QString& name) const
{
  const QString folded = name.toCaseFolded();
  for (const QString& mask : FMasks)
    if (!mask.isEmpty() && MatchFolded(folded, mask))
      return true;
  return false;
}
