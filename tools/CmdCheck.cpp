#include "core/base/ULegacyCodec.h"
#include "core/lua/ULuaScriptCheck.h"
#include "core/lua/USyntaxCheckerText.h"
#include "tools/UToolInputs.h"

#include <QStringDecoder>

namespace {

struct REngines {
  bool Lua4;
  bool Lua5; // with both, only on what Lua 4.0 accepts, as the editor does
};

// Lua 5.1 judges the text: a file with a byte-order mark is decoded and put into the legacy
// code page. Lua 4.0 gets the bytes as stored, as the game reads them, mark included.
QByteArray Lua5Bytes(const QByteArray& content)
{
  const std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(content);
  if (!encoding)
    return content;
  QStringDecoder decoder(*encoding);
  return ScriptToEngineText(decoder.decode(content), LegacyCodePage());
}

// Prints the failures of one script; true when every check it ran passed.
bool CheckScript(const QString& name, const QByteArray& content, const REngines& engines)
{
  const std::vector<RLuaCheckFinding> findings = CheckLuaScript(content, Lua5Bytes(content), engines.Lua4, engines.Lua5, LegacyCodePage());
  for (const RLuaCheckFinding& f : findings)
    ToolDiagnostic(name, f.Line, f.Lua4, f.Message);
  return findings.empty();
}

int RunCheck(const TToolArgs& args)
{
  const QString engine = args.Option(QStringLiteral("engine"), QStringLiteral("both"));
  if (engine != QLatin1String("lua4") && engine != QLatin1String("lua5") && engine != QLatin1String("both"))
    return ToolFail(QStringLiteral("--engine takes lua4, lua5 or both, not \"%1\"").arg(engine));
  const REngines engines{engine != QLatin1String("lua5"), engine != QLatin1String("lua4")};
  bool passed = true;
  TToolInputs inputs;
  inputs.Walk(args.Positional, QStringLiteral(".lua"), [&](const QString& name, const TBoundedReader& input) {
    passed = CheckScript(name, input.ReadAll(), engines) && passed;
  });
  return inputs.Status(passed);
}

} // namespace

KMSE_TOOL_REGISTER(TToolCommand{
    QStringLiteral("check"),
    QStringLiteral("check [--engine lua4|lua5|both] FILE|PACKAGE.krp..."),
    QStringLiteral("Checks Lua scripts, or every .lua file of map packages, as the game's Lua 4.0 "
                   "does (errors) and for Lua 5.1 (warnings; with both, only scripts Lua 4.0 "
                   "accepts)."),
    {QStringLiteral("engine")}, {}, 1, -1, RunCheck});
