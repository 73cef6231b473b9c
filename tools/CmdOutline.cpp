#include "core/base/ULineStarts.h"
#include "core/libs/ULuaSrcLibFileParser.h"
#include "core/lua/ULuaScriptFunctionsScaner.h"
#include "tools/UToolCommand.h"

#include <QFile>

namespace {

int RunOutline(const TToolArgs& args)
{
  const QString path = args.Positional.at(0);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return ToolFail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
  const QString text = TLuaSrcLibFileParser::DecodeSource(file.readAll());
  TLuaScriptFunctionsScaner scaner;
  scaner.Scan(text);
  const TLineStarts lines(text);
  for (int i = 0; i < scaner.Count(); ++i) {
    const TXIntFuncItem* f = scaner.Items(i);
    ToolOut(QStringLiteral("%1\t%2(%3)\t%4")
                .arg(lines.LineOf(f->Position) + 1)
                .arg(f->Name, f->ParamsText(), f->Complete ? QStringLiteral("complete") : QStringLiteral("incomplete")));
  }
  return scaner.Count() > 0 ? teSuccess : teFailed;
}

} // namespace

KMSE_TOOL_REGISTER(TToolCommand{
    QStringLiteral("outline"),
    QStringLiteral("outline FILE.lua"),
    QStringLiteral("Lists the functions a Lua script defines: LINE<TAB>NAME(PARAMS)<TAB>complete|incomplete "
                   "(status 1 when there is none)."),
    {}, {}, 1, 1, RunOutline});
