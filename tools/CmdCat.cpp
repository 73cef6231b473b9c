#include "core/map/UKRPManager.h"
#include "tools/UToolCommand.h"

namespace {

int RunCat(const TToolArgs& args)
{
  TKRPManager package;
  package.Open(args.Positional.at(0));
  const QString path = args.Positional.at(1);
  const auto data = package.Extract(path);
  if (!data) {
    ToolErr(QStringLiteral("kmse-tool: no entry \"%1\" in \"%2\"").arg(path, package.FileName()));
    return teFailed;
  }
  ToolOutBytes(*data);
  return teSuccess;
}

} // namespace

KMSE_TOOL_REGISTER(TToolCommand{
    QStringLiteral("cat"),
    QStringLiteral("cat PACKAGE PATH"),
    QStringLiteral("Writes an entry's bytes to stdout: \"/PATH\" names the whole entry name, any other PATH "
                   "the first entry ending with it (case ignored)."),
    {}, {}, 2, 2, RunCat});
