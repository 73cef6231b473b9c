/*
 * Helpers shared by commands that open a map or change a package.
 */
#include "tools/UToolMap.h"
#include "core/base/UErrors.h"
#include "core/map/UKRPManager.h"
#include "core/map/UMapManager.h"
#include "core/resources/UResourcesCache.h"

#include <QFileInfo>

void OpenToolMap(const TToolArgs& args, TResourcesCache& cache, TMapManager& manager)
{
  const QString game = args.Option(QStringLiteral("game"));
  if (!game.isEmpty()) {
    if (!QFileInfo(game).isDir())
      throw EKmseError(QStringLiteral("game folder \"%1\" not found").arg(game));
    // The cache is rebuilt from the folder with a profile detected from it, and only then given to
    // the manager, so Open below already has it.
    cache.RebuildFrom(game, TResourcesCache::DetectProfile(game));
    manager.SetResourcesCache(&cache);
  }
  manager.Open(args.Positional.at(0));
}

void ReportSaveWarning(const TKRPManager& package)
{
  if (!package.SaveWarning().isEmpty())
    ToolErr(QStringLiteral("kmse-tool: warning: ") + package.SaveWarning());
}
