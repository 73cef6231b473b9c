/*
 * Collects table names keyed by their case-folded form. A later spelling of a name replaces an
 * earlier one, and Names is sorted by folded key.
 */
#include "core/lua/ULuaTableNames.h"

void TLuaTableNames::Add(const QString& name)
{
  if (!name.isEmpty())
    FNames.insert(name.toCaseFolded(), name);
}

void TLuaTableNames::AddPath(const QString& path)
{
  // Only a path equal to the one just added is skipped.
  if (path.isEmpty() || path == FLastPath)
    return; // items of one table mostly come together
  FLastPath = path;
  // Each prefix that ends before a dot: "a.b.c" adds "a", "a.b", then "a.b.c".
  for (qsizetype dot = path.indexOf(u'.'); dot >= 0; dot = path.indexOf(u'.', dot + 1))
    Add(path.left(dot));
  Add(path);
}
