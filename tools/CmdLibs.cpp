/*
 * The "libs" command lists the libraries that the .xlib files of a folder define, one NAME, ITEMS,
 * FILE line per file, tab-separated. Every file is loaded, and those that throw are reported as
 * FILE:LINE errors. A file with no items gets a warning and is left out. The run returns teFailed
 * when any file is broken or the folder has none.
 */
#include "core/base/UErrors.h"
#include "core/libs/UExtLuaLibs.h"
#include "core/libs/UXLibFileParser.h"
#include "core/settings/UDataFolders.h"
#include "tools/UToolCommand.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The XML parser's "line N: message" becomes FILE:N: error: message.
void ReportBroken(const QString& path, const QString& message)
{
  static const QRegularExpression lineRe(QStringLiteral("line (\\d+): (.*)$"), QRegularExpression::DotMatchesEverythingOption);
  const auto m = lineRe.match(message);
  if (m.hasMatch())
    ToolDiagnostic(path, m.captured(1).toInt(), true, m.captured(2));
  else
    ToolDiagnostic(path, 0, true, message);
}

int RunLibs(const TToolArgs& args)
{
  // Without DIR: the library folder the editor itself would load.
  const QString folder = args.Positional.isEmpty() ? FindDataFolder(QStringLiteral("Libs")) : args.Positional.at(0);
  // Also fails for a path that exists but is a file.
  if (!QFileInfo(folder).isDir())
    return ToolFail(QStringLiteral("%1 is not a folder").arg(folder));
  const QStringList files = TExtLuaLibs::LibraryFiles(folder);
  if (files.isEmpty()) {
    ToolErr(QStringLiteral("kmse-tool: no library definition files (*.xlib) in %1").arg(folder));
    return teFailed;
  }
  // Every file is read, so that one run reports all broken files; the editor stops at the first.
  bool broken = false;
  for (const QString& path : files) {
    const QString shown = QDir::toNativeSeparators(path);
    std::unique_ptr<TXLibFileParser> parser;
    try {
      parser = TExtLuaLibs::LoadLibraryFile(path);
    } catch (const EKmseError& e) {
      broken = true;
      ReportBroken(shown, e.Message());
      continue;
    }
    // A warning, not an error: it does not set broken, so it does not fail the run.
    if (parser->Count() == 0)
      ToolDiagnostic(shown, 0, false, QStringLiteral("no function, variable or library items; not listed"));
    else
      ToolOut(QStringLiteral("%1\t%2\t%3").arg(parser->GetLibName()).arg(parser->Count()).arg(shown));
  }
  return broken ? teFailed : teSuccess;
}

} // namespace

KMSE_TOOL_REGISTER(TToolCommand{
    QStringLiteral("libs"),
    QStringLiteral("libs [DIR]"),
    QStringLiteral("Lists the libraries the definition files (*.xlib) of a folder give: NAME<TAB>ITEMS<TAB>FILE; "
                   "broken files are reported as errors (status 1). Without DIR, the editor's Libs folder."),
    {}, {}, 0, 1, RunLibs});
