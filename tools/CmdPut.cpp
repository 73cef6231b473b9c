#include "core/map/UKRPManager.h"
#include "tools/UToolCommand.h"

#include <QFile>

namespace {

int RunPut(const TToolArgs& args)
{
  const QString source = args.Positional.at(2);
  QFile file(source);
  if (!file.open(QIODevice::ReadOnly))
    return ToolFail(QStringLiteral("cannot read \"%1\": %2").arg(source, file.errorString()));
  const QByteArray data = file.readAll();
  if (file.error() != QFileDevice::NoError)
    return ToolFail(QStringLiteral("cannot read \"%1\": %2").arg(source, file.errorString()));
  TKRPManager package;
  package.Open(args.Positional.at(0));
  package.Write(args.Positional.at(1), data);
  return teSuccess;
}

} // namespace

KMSE_TOOL_REGISTER(TToolCommand{
    QStringLiteral("put"),
    QStringLiteral("put PACKAGE PATH FILE"),
    QStringLiteral("Stores FILE's bytes as the entry PATH: replaces the entry of that name (the one spelled "
                   "exactly so, else case ignored; its stored name kept) or adds a new one."),
    {}, {}, 3, 3, RunPut});
