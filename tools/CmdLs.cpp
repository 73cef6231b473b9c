#include "core/map/UMapManager.h"
#include "core/resources/UResourcesCache.h"
#include "tools/UToolCommand.h"

#include <QFileInfo>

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
  const QString game = args.Option(QStringLiteral("game"));
  if (!game.isEmpty()) {
    if (!QFileInfo(game).isDir())
      return ToolFail(QStringLiteral("game folder \"%1\" not found").arg(game));
    cache.RebuildFrom(game, TResourcesCache::DetectProfile(game));
    manager.SetResourcesCache(&cache);
  }
  manager.Open(args.Positional.at(0));
  QString out;
  for (int i = 0; i < manager.Count(); ++i)
    out += KindName(manager.KindAt(i)) + u'\t' + manager.PathAt(i) + u'\n';
  ToolOutBytes(out.toUtf8());
  return teSuccess;
}

} // namespace

KMSE_TOOL_REGISTER(TToolCommand{
    QStringLiteral("ls"),
    QStringLiteral("ls PACKAGE [--game DIR]"),
    QStringLiteral("Lists the map's entries in order, one \"archive|resource|file<TAB>PATH\" line each; "
                   "--game merges the game's loose files of the map folder."),
    {QStringLiteral("game")}, {}, 1, 1, RunLs});
