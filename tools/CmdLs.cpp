#include "core/base/UErrors.h"
#include "core/map/UKRPManager.h"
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
  // Written a piece at a time: the listing of a large package need not be held whole.
  QString out;
  const auto list = [&out](int count, const auto& line) {
    for (int i = 0; i < count; ++i) {
      out += line(i);
      if (out.size() >= 32 * 1024 || i + 1 == count) {
        ToolOutBytes(out.toUtf8());
        out.resize(0);
      }
    }
  };
  // Without the game's files the map is the package alone: its names need no second list.
  if (args.Option(QStringLiteral("game")).isEmpty()) {
    TKRPManager package;
    package.Open(args.Positional.at(0));
    list(package.Count(), [&](int i) { return KindName(mekArchive) + u'\t' + PrintableText(package.ItemName(i)) + u'\n'; });
    return teSuccess;
  }
  TResourcesCache cache;
  TMapManager manager;
  OpenToolMap(args, cache, manager);
  list(manager.Count(), [&](int i) { return KindName(manager.KindAt(i)) + u'\t' + PrintableText(manager.PathAt(i)) + u'\n'; });
  return teSuccess;
}

} // namespace

KMSE_TOOL_REGISTER(TToolCommand{
    QStringLiteral("ls"),
    QStringLiteral("ls PACKAGE [--game DIR]"),
    QStringLiteral("Lists the map's entries in order, one \"archive|resource|file<TAB>PATH\" line each; "
                   "--game merges the game's loose files of the map folder."),
    {QStringLiteral("game")}, {}, 1, 1, RunLs});
