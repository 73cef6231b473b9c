#include "core/base/UErrors.h"
#include "core/map/UMapManager.h"
#include "core/resources/UResourcesCache.h"
#include "tools/UToolCommand.h"
#include "tools/UToolMap.h"

namespace {

QString KindName(TMapEntryKind kind)
{
  switch (kind) {
  case mekArchive:
    return QStringLiteral("archive");
  case mekResource:
    return QStringLiteral("resource");
  case mekFile:
    return QStringLiteral("file");
  case mekNone:
    break;
  }
  return QStringLiteral("none");
}

int RunLs(const TToolArgs& args)
{
  TResourcesCache cache;
  TMapManager manager;
  OpenToolMap(args, cache, manager);
  // Written a piece at a time: the listing of a large package need not be held whole.
  QString out;
  for (int i = 0; i < manager.Count(); ++i) {
    out += KindName(manager.KindAt(i)) + u'\t' + PrintableText(manager.PathAt(i)) + u'\n';
    if (out.size() >= 32 * 1024 || i + 1 == manager.Count()) {
      ToolOutBytes(out.toUtf8());
      out.resize(0);
    }
  }
  return teSuccess;
}

} // namespace

KMSE_TOOL_REGISTER(TToolCommand{
    QStringLiteral("ls"),
    QStringLiteral("ls PACKAGE [--game DIR]"),
    QStringLiteral("Lists the map's entries in order, one \"archive|resource|file<TAB>PATH\" line each; "
                   "--game merges the game's loose files of the map folder."),
    {QStringLiteral("game")}, {}, 1, 1, RunLs});
