#include "core/libs/ULuaSrcLibFileParser.h"
#include "core/lua/ULuaScriptFunctionsScaner.h"
#include "tools/UToolInputs.h"

namespace {

// Prints the functions of one script; true when there is one.
bool Outline(const QByteArray& source)
{
  const QString text = TLuaSrcLibFileParser::DecodeSource(source);
  TLuaScriptFunctionsScaner scaner;
  scaner.Scan(text);
  // Positions come in text order, so one walk over the text gives every line number.
  int line = 1;
  qsizetype at = 0;
  for (int i = 0; i < scaner.Count(); ++i) {
    const TXIntFuncItem* f = scaner.Items(i);
    for (; at < f->Position; ++at)
      if (text[at] == u'\n' || (text[at] == u'\r' && (at + 1 >= text.size() || text[at + 1] != u'\n')))
        ++line;
    ToolOut(QStringLiteral("%1\t%2(%3)\t%4").arg(line).arg(f->Name, f->ParamsText(),
                                                          f->Complete ? QStringLiteral("complete") : QStringLiteral("incomplete")));
  }
  return scaner.Count() > 0;
}

int RunOutline(const TToolArgs& args)
{
  bool found = false;
  TToolInputs inputs;
  inputs.Walk(args.Positional, {}, [&](const QString&, const TBoundedReader& input) {
    found = Outline(input.ReadAll()) || found;
  });
  return inputs.Status(found);
}

} // namespace

KMSE_TOOL_REGISTER(TToolCommand{
    QStringLiteral("outline"),
    QStringLiteral("outline FILE.lua"),
    QStringLiteral("Lists the functions a Lua script defines: LINE<TAB>NAME(PARAMS)<TAB>complete|incomplete "
                   "(status 1 when there is none)."),
    {}, {}, 1, 1, RunOutline});
