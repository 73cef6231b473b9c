#include "core/map/UKRPManager.h"
#include "tools/UToolCommand.h"

namespace {

int RunRm(const TToolArgs& args)
{
  const QString path = args.Positional.at(1);
  TKRPManager package;
  package.Open(args.Positional.at(0));
  bool found = false;
  for (int i = 0; i < package.Count() && !found; ++i)
    found = package.ItemName(i).compare(path, Qt::CaseInsensitive) == 0;
  if (!found) {
    ToolErr(QStringLiteral("kmse-tool: no entry \"%1\" in \"%2\"").arg(path, package.FileName()));
    return teFailed;
  }
  package.Delete(path);
  return teSuccess;
}

} // namespace

KMSE_TOOL_REGISTER(TToolCommand{
    QStringLiteral("rm"),
    QStringLiteral("rm PACKAGE PATH"),
    QStringLiteral("Deletes every entry named PATH (whole name, case ignored); a folder's own entry only."),
    {}, {}, 2, 2, RunRm});
