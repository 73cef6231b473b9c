// Renaming a package file: the package format has no rename, so the entry is written anew.
#include "core/base/UErrors.h"
#include "core/map/UKRPManager.h"
#include "core/map/UMapManager.h"
#include "core/settings/UDKConsts.h"

QString TMapManager::Rename(const QString& path, const QString& newName)
{
  const int index = FEntries.ExactIndexOf(path);
  if (index < 0 || KindAt(index) != mekArchive || path.endsWith(u'/'))
    throw EKmseError(DKConsts().SFILE_NOT_FOUND_FMT(path));
  if (newName.isEmpty() || newName == QLatin1String(".") || newName == QLatin1String("..") ||
      !IsValidName(newName))
    throw EKmseError(DKConsts().SERROR_RENAME_FMT(newName));
  const QString newPath = path.left(path.lastIndexOf(u'/') + 1) + newName;
  // A name that differs only in letter case is the same entry to the package.
  if (Exists(newPath) || Archive().IndexOf(u'/' + newPath) >= 0)
    throw EKmseError(DKConsts().SRENAME_EXISTS_FMT(newPath));
  try {
    Archive().Rename(path, newPath);
  } catch (...) {
    Reload();
    throw;
  }
  Reload();
  return newPath;
}
