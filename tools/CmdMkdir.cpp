#include "core/map/UKRPManager.h"
#include "tools/UToolCommand.h"

namespace {

int RunMkdir(const TToolArgs& args)
{
  QString path = args.Positional.at(1);
  if (!path.endsWith(u'/'))
    path += u'/';
  TKRPManager package;
  package.Open(args.Positional.at(0));
  package.AddFolder(path);
  return teSuccess;
}

} // namespace

KMSE_TOOL_REGISTER(TToolCommand{
    QStringLiteral("mkdir"),
    QStringLiteral("mkdir PACKAGE PATH/"),
    QStringLiteral("Adds a folder entry (a trailing \"/\" is added when missing)."),
    {}, {}, 2, 2, RunMkdir});
