/*
 * Path lookups over the map's entries, each a linear scan in insertion order with letter case
 * ignored, so the first matching entry wins; a leading "/" asks for a whole path, anything else
 * for a suffix.
 */
#include "core/map/UMapManager_MapEntry.h"

int TMapEntryCollection::IndexOf(const QString& path) const
{
  if (path.isEmpty())
    return -1;
  // An external file's map path is its full path, which begins with "/" here.
  if (path.startsWith(u'/')) {
    const int index = ExactIndexOf(path.mid(1));
    // For "/a/b.txt": an entry "a/b.txt" is tried first, then an external file stored as
    // "/a/b.txt".
    return index >= 0 ? index : ExactIndexOf(path);
  }
  for (int i = 0; i < Count(); ++i)
    if (FItems[size_t(i)].Path.endsWith(path, Qt::CaseInsensitive))
      return i;
  return -1;
}

int TMapEntryCollection::ExactIndexOf(const QString& path) const
{
  for (int i = 0; i < Count(); ++i)
    if (FItems[size_t(i)].Path.compare(path, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

bool TMapEntryCollection::Contains(const QString& path) const
{
  if (path.isEmpty())
    return false;
  if (!FindBySuffix(path).isEmpty())
    return true;
  return path.startsWith(u'/') && Exists(path.mid(1));
}

QString TMapEntryCollection::FindBySuffix(const QString& text) const
{
  for (const auto& item : FItems)
    if (item.Path.endsWith(text, Qt::CaseInsensitive))
      return item.Path;
  return {};
}

bool IsValidName(const QString& name)
{
  // An empty name never enters the loop and passes; Rename rejects it first.
  for (QChar c : name) {
    const char16_t u = c.unicode();
    const bool ok = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                    u == ' ' || u == '!' || u == '-' || u == '.' || u == '_';
    if (!ok)
      return false;
  }
  return true;
}
