/*
 * Prints the map path of a package's script. The package is opened, its descriptor is located and
 * parsed, and TMapXDB reads the script path from that document.
 */
#include "core/base/UErrors.h"
#include "core/map/UMapManager.h"
#include "core/map/UMapXDB.h"
#include "tools/UToolCommand.h"

namespace {

int RunScript(const TToolArgs& args)
{
  const QString package = args.Positional.at(0);
  TMapManager manager;
  std::unique_ptr<TXmlDocument> descriptor;
  QString descriptorPath;
  try {
    manager.Open(package);
    descriptorPath = manager.FindMapXdb();
    // When no descriptor is found, descriptor stays null and is still handed to the lookup below.
    if (!descriptorPath.isEmpty())
      descriptor = manager.LoadXml(descriptorPath);
  } catch (const EKmseError& e) {
    // Once the descriptor's path is known, an error is prefixed with it as "PATH: MESSAGE"; an
    // Open error keeps its bare message.
    return ToolFail(descriptorPath.isEmpty() ? e.Message() : QStringLiteral("%1: %2").arg(descriptorPath, e.Message()));
  }
  TMapXDB lookup(&manager);
  lookup.SetDocument(std::move(descriptor));
  const QString script = lookup.ScriptMapPath();
  ToolOut(script); // an empty line when the descriptors name no script
  // An empty path gives status 1, after its empty line was printed.
  return script.isEmpty() ? teFailed : teSuccess;
}

} // namespace

KMSE_TOOL_REGISTER(TToolCommand{
    QStringLiteral("script"),
    QStringLiteral("script PACKAGE"),
    QStringLiteral("Prints the map path of the map's script named by map.xdb and the script descriptor "
                   "(an empty line and status 1 when there is none)."),
    {}, {}, 1, 1, RunScript});
