/*
 * The "check" command works out from --engine and --lint which Lua 4.0, Lua 5.1 and lint checks to
 * run, loads library names when linting, then checks each given script or every .lua entry of
 * given packages. CheckScript runs the engine checks on the stored bytes and on their Lua 5.1 form
 * and prints the findings, then lints when any lint kind is set. The exit status comes from
 * TToolInputs, given whether every script passed.
 */
#include "core/base/ULegacyCodec.h"
#include "core/libs/UExtLuaLibs.h"
#include "core/lsp/ULspDocument.h"
#include "core/lua/ULuaLint.h"
#include "core/lua/ULuaScriptCheck.h"
#include "core/lua/USyntaxCheckerText.h"
#include "core/settings/UDataFolders.h"
#include "tools/UToolCommand.h"
#include "tools/UToolInputs.h"

#include <QDir>
#include <QStringDecoder>

namespace {

struct REngines {
  bool Lua4;
  bool Lua5; // with both, only on what Lua 4.0 accepts, as the editor does
  // One bit per lint kind, set as 1u << kind; 0 runs no lint.
  TLuaLintKinds Lint = 0;
  // Non-null whenever Lint is non-zero, since RunCheck sets both together.
  const TLuaLintNames* Names = nullptr; // what the libraries define, when Lint is set
};

// Lua 5.1 judges the text: a file with a byte-order mark is decoded and put into the legacy
// code page. Lua 4.0 gets the bytes as stored, as the game reads them, mark included.
QByteArray Lua5Bytes(const QByteArray& content)
{
  const std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(content);
  // No encoding detected from the data: the stored bytes are used as they are.
  if (!encoding)
    return content;
  QStringDecoder decoder(*encoding);
  return ScriptToEngineText(decoder.decode(content), LegacyCodePage());
}

// "FILE:LINE:COL: warning: MESSAGE" for each lint warning; false when there was one.
bool LintScript(const QString& name, const QByteArray& content, const REngines& engines)
{
  // The lint reads the Lua 5.1 form decoded from the legacy code page; TLspDocument maps each
  // warning's offset back to a line and a column.
  const TLspDocument text(DecodeLegacy(Lua5Bytes(content)), 0);
  const std::vector<RLuaLintWarning> warnings = LintLuaScript(TLuaAnalysis(text.Text()), *engines.Names, engines.Lint);
  for (const RLuaLintWarning& w : warnings) {
    const RLspPosition at = text.PositionOf(w.Start);
    // Line and column are printed counting from 1.
    ToolOut(QStringLiteral("%1:%2:%3: warning: %4").arg(name).arg(at.Line + 1).arg(at.Character + 1).arg(w.Message));
  }
  return warnings.empty();
}

// Prints the failures of one script; true when every check it ran passed.
bool CheckScript(const QString& name, const QByteArray& content, const REngines& engines)
{
  const std::vector<RLuaCheckFinding> findings = CheckLuaScript(content, Lua5Bytes(content), engines.Lua4, engines.Lua5, LegacyCodePage());
  for (const RLuaCheckFinding& f : findings)
    ToolDiagnostic(name, f.Line, f.Lua4, f.Message);
  // Short-circuits when Lint is 0, so LintScript never dereferences a null Names.
  const bool linted = engines.Lint == 0 || LintScript(name, content, engines);
  return findings.empty() && linted;
}

int RunCheck(const TToolArgs& args)
{
  const QString engine = args.Option(QStringLiteral("engine"), QStringLiteral("both"));
  if (engine != QLatin1String("lua4") && engine != QLatin1String("lua5") && engine != QLatin1String("both"))
    return ToolFail(QStringLiteral("--engine takes lua4, lua5 or both, not \"%1\"").arg(engine));
  // "lua4" gives Lua4 only, "lua5" Lua5 only, and "both" sets both.
  REngines engines{engine != QLatin1String("lua5"), engine != QLatin1String("lua4")};
  // lint runs beside both engines, or when asked for: all kinds, or those --lint=KIND,... names
  const bool lintAsked = args.Flag(QStringLiteral("lint")) || args.Options.contains(QStringLiteral("lint"));
  if (lintAsked || engine == QLatin1String("both"))
    engines.Lint = AllLuaLintKinds;
  // An explicit list replaces all kinds, even with both engines: "--lint=unused,shadow" sets two
  // bits, and "--lint=" sets none, so no lint runs.
  if (args.Options.contains(QStringLiteral("lint"))) {
    engines.Lint = 0;
    for (const QString& name : args.Option(QStringLiteral("lint")).split(u',', Qt::SkipEmptyParts)) {
      const std::optional<TLuaLintKind> kind = LuaLintKindFromName(name.trimmed());
      if (!kind)
        return ToolFail(QStringLiteral("--lint takes kinds among undefined, args, unused, shadow, libassign, not \"%1\"").arg(name));
      engines.Lint |= 1u << *kind;
    }
  }
  TExtLuaLibs libs;
  TLuaLintNames names;
  if (engines.Lint != 0) {
    // The library folder matters only to the lint.
    const QString folder = args.Option(QStringLiteral("libs"), FindDataFolder(QStringLiteral("Libs")));
    // Only a missing folder named by --libs is fatal; a missing default folder just warns and
    // lints with no library names.
    if (!QDir(folder).exists() && args.Options.contains(QStringLiteral("libs")))
      return ToolFail(QStringLiteral("--libs: no folder %1").arg(folder));
    if (!QDir(folder).exists())
      ToolErr(QStringLiteral("kmse-tool: no library folder %1: the lint knows no library names").arg(folder));
    else {
      // SetFolder gets a path ending in '/'.
      libs.SetFolder(folder.endsWith(u'/') ? folder : folder + u'/');
      try {
        libs.Reload(true);
      } catch (const EKmseError& e) {
        return ToolFail(e.Message());
      }
    }
    // Built even from empty libraries, so Names is set whenever Lint is.
    names = TLuaLintNames(libs);
    engines.Names = &names;
  }
  bool passed = true;
  TToolInputs inputs;
  inputs.Walk(args.Positional, QStringLiteral(".lua"), [&](const QString& name, const TBoundedReader& input) {
    // CheckScript comes first so that every script is checked even after one has failed.
    passed = CheckScript(name, input.ReadAll(), engines) && passed;
  });
  return inputs.Status(passed);
}

} // namespace

// "lint" is in both lists, so it may come bare or with a value; at least one file or package is
// needed.
KMSE_TOOL_REGISTER(TToolCommand{
    QStringLiteral("check"),
    QStringLiteral("check [--engine lua4|lua5|both] [--lint[=KIND,...]] [--libs DIR] FILE|PACKAGE.krp..."),
    QStringLiteral("Checks Lua scripts, or every .lua file of map packages, as the game's Lua 4.0 "
                   "does (errors) and for Lua 5.1 (warnings; with both, only scripts Lua 4.0 "
                   "accepts). With both engines or --lint, also warns about the script's names "
                   "(FILE:LINE:COL): undefined globals, library calls with a wrong argument count, "
                   "unused locals, shadowing locals, assigned library functions (KIND: undefined, "
                   "args, unused, shadow, libassign); the libraries of DIR (default Libs) are known."),
    {QStringLiteral("engine"), QStringLiteral("lint"), QStringLiteral("libs")}, {QStringLiteral("lint")}, 1, -1, RunCheck});
