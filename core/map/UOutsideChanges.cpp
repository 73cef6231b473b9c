#include "core/map/UOutsideChanges.h"
#include "core/map/UMapManager.h"

void TOutsideChanges::Remember(const TMapManager& manager, const QString& path)
{
  FStamps.insert(path, manager.EntryStamp(path));
}

bool TOutsideChanges::Refresh(TMapManager& manager) const
{
  if (!manager.PackageChangedOnDisk())
    return false;
  manager.Reload();
  return true;
}

bool TOutsideChanges::ChangedOutside(const TMapManager& manager, const QString& path) const
{
  const auto it = FStamps.constFind(path);
  // Only package entries have stamps: other files are the user's own to manage.
  return it != FStamps.cend() && !it->isEmpty() && *it != manager.EntryStamp(path);
}
