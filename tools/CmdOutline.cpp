#include "core/base/ULineStarts.h"
#include "core/libs/ULuaSrcLibFileParser.h"
#include "core/lua/ULuaScriptFunctionsScaner.h"
#include "tools/UToolInputs.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Prints the functions of one script; true when there is one. The lines are gathered and
// written in large pieces: a script may define hundreds of thousands of functions.
bool Outline(const QByteArray& source)
{
  const QString text = TLuaSrcLibFileParser::DecodeSource(source);
  TLuaScriptFunctionsScaner scaner;
  scaner.Scan(text);
  QString out;
  const auto flush = [&] {
    ToolOutBytes(out.toUtf8());
    out.clear();
  };
  const TLineStarts lines(text);
  for (int i = 0; i < scaner.Count(); ++i) {
    const TXIntFuncItem* f = scaner.Items(i);
    // LINE<TAB>NAME(PARAMS)<TAB>complete|incomplete
    out += QString::number(lines.LineOf(f->Position) + 1);
    out += u'\t';
    out += f->Name;
    out += u'(';
    for (int p = 0; p < f->ParamCount(); ++p) { // as ParamsText, without a list per function
      if (p > 0)
        out += u',';
      out += f->GetParam(p)->Name;
    }
    out += f->Complete ? QLatin1String(")\tcomplete\n") : QLatin1String(")\tincomplete\n");
    if (out.size() >= 64 * 1024)
      flush();
  }
  flush();
  return scaner.Count() > 0;
}

int RunOutline(const TToolArgs& args)
{
#if defined(__GLIBC__)
  // The scan makes a few small blocks per function, hundreds of thousands in a large script:
  // freed through glibc's fast bins they end in one consolidation that took a third of the run.
  mallopt(M_MXFAST, 0);
#endif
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
