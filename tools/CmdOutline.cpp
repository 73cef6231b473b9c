#include "core/libs/ULuaSrcLibFileParser.h"
#include "core/lua/ULuaScriptFunctionsScaner.h"
#include "tools/UToolInputs.h"

#include <malloc.h>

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
  // Positions come in text order, so one walk over the text gives every line number.
  int line = 1;
  qsizetype at = 0;
  for (int i = 0; i < scaner.Count(); ++i) {
    const TXIntFuncItem* f = scaner.Items(i);
    for (; at < f->Position; ++at)
      if (text[at] == u'\n' || (text[at] == u'\r' && (at + 1 >= text.size() || text[at + 1] != u'\n')))
        ++line;
    // LINE<TAB>NAME(PARAMS)<TAB>complete|incomplete, the parameters as ParamsText gives them
    out += QString::number(line);
    out += u'\t';
    out += f->Name;
    out += u'(';
    for (size_t p = 0; p < f->Params.size(); ++p) {
      if (p > 0)
        out += u',';
      out += f->Params[p]->Name;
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
  // The scan makes a few small blocks per function, hundreds of thousands in a large script:
  // freed through glibc's fast bins they end in one consolidation that took a fifth of the run.
  mallopt(M_MXFAST, 0);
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
