/*
 * Stores a file's bytes as a package entry. The entry path is turned back from its ls form, the
 * package is opened, and WriteFile gets that path and the name of the source file.
 */
#include "core/base/UErrors.h"
#include "core/map/UKRPManager.h"
#include "tools/UToolCommand.h"
#include "tools/UToolMap.h"

namespace {

int RunPut(const TToolArgs& args)
{
  TKRPManager package;
  package.Open(args.Positional.at(0));
  package.HoldSignalsAfterSaves();
  package.WriteFile(TextFromPrintable(args.Positional.at(1)), args.Positional.at(2)); // PATH as ls shows names
  // A save warning goes to stderr only; the status stays success.
  ReportSaveWarning(package);
  return teSuccess;
}

} // namespace

KMSE_TOOL_REGISTER(TToolCommand{
    QStringLiteral("put"),
    QStringLiteral("put PACKAGE PATH FILE"),
    QStringLiteral("Stores FILE's bytes as the entry PATH: replaces the entry of that name (the one spelled "
                   "exactly so, else case ignored; its stored name kept) or adds a new one."),
    {}, {}, 3, 3, RunPut});
