#pragma once
#include "tools/UToolCommand.h"

class TKRPManager;
class TMapManager;
class TResourcesCache;

// Opens the package named first on the line in `manager`; with --game DIR, the game's loose
// files of the map folder join it through `cache`. Raises EKmseError when DIR is no folder or
// the package cannot be opened.
void OpenToolMap(const TToolArgs& args, TResourcesCache& cache, TMapManager& manager);

// "kmse-tool: warning: ..." on stderr when the package's last save could not keep its owner.
void ReportSaveWarning(const TKRPManager& package);
