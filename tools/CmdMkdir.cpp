/*
 * Adds a folder entry to a package: the path, given in the form ls prints, is turned back into
 * text and gets a trailing slash. The package is then opened and the folder added.
 */
#include "core/base/UErrors.h"
#include "core/map/UKRPManager.h"
#include "tools/UToolCommand.h"
#include "tools/UToolMap.h"

namespace {

int RunMkdir(const TToolArgs& args)
{
  QString path = TextFromPrintable(args.Positional.at(1)); // as ls shows names
  if (!path.endsWith(u'/'))
    path += u'/';
  TKRPManager package;
  package.Open(args.Positional.at(0));
  package.HoldSignalsAfterSaves();
  package.AddFolder(path);
  ReportSaveWarning(package);
  // An exception from Open or AddFolder is left for main to report.
  return teSuccess;
}

} // namespace

KMSE_TOOL_REGISTER(TToolCommand{
    QStringLiteral("mkdir"),
    QStringLiteral("mkdir PACKAGE PATH/"),
    QStringLiteral("Adds a folder entry (a trailing \"/\" is added when missing)."),
    {}, {}, 2, 2, RunMkdir});
