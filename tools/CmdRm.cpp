/*
 * Deletes one entry of a package. It first checks that the entry exists, so a missing name fails
 * with status 1 instead of passing silently.
 */
#include "core/base/UErrors.h"
#include "core/map/UKRPManager.h"
#include "tools/UToolCommand.h"
#include "tools/UToolMap.h"

namespace {

int RunRm(const TToolArgs& args)
{
  const QString path = TextFromPrintable(args.Positional.at(1)); // as ls shows names
  TKRPManager package;
  package.Open(args.Positional.at(0));
  package.HoldSignalsAfterSaves();
  // The lookup takes a leading slash while Delete gets the bare path: "maps/a.txt" is looked up as
  // "/maps/a.txt".
  if (package.IndexOf(u'/' + path) < 0) {
    ToolErr(QStringLiteral("kmse-tool: no entry \"%1\" in \"%2\"").arg(PrintableText(path), package.FileName()));
    return teFailed;
  }
  package.Delete(path);
  ReportSaveWarning(package);
  return teSuccess;
}

} // namespace

KMSE_TOOL_REGISTER(TToolCommand{
    QStringLiteral("rm"),
    QStringLiteral("rm PACKAGE PATH"),
    QStringLiteral("Deletes the entry named PATH (whole name; the one spelled exactly so, else case ignored); "
                   "a folder's own entry only."),
    {}, {}, 2, 2, RunRm});
