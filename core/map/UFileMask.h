#pragma once
#include <QString>
#include <QStringList>

// File masks of the map tree's filter: "*" any run of characters ("/" included), "?" one
// character, everything else literal; letter case is ignored.
class TFileMaskList {
public:
  // Masks separated by "|"; an empty mask (as from a leading "|") matches nothing.
  explicit TFileMaskList(const QString& masks);
  bool Matches(const QString& name) const;

private:
  QStringList FMasks; // case-folded
};
