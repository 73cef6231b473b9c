/*
 * The "descriptor" command prints the map descriptor name FindMapXdb finds in the package and
 * fails when that name is empty.
 */
#include "core/map/UKRPManager.h"
#include "tools/UToolCommand.h"

namespace {

int RunDescriptor(const TToolArgs& args)
{
  TKRPManager package;
  package.Open(args.Positional.at(0));
  const QString descriptor = package.FindMapXdb();
  ToolOut(descriptor); // an empty line when there is none
  return descriptor.isEmpty() ? teFailed : teSuccess;
}

} // namespace

KMSE_TOOL_REGISTER(TToolCommand{
    QStringLiteral("descriptor"),
    QStringLiteral("descriptor PACKAGE"),
    QStringLiteral("Prints the name of the map descriptor map.xdb (an empty line and status 1 when there is none)."),
    {}, {}, 1, 1, RunDescriptor});
