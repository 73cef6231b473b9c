/*
 * The "grep" command builds search options from the flags and --kinds, compiles one TSearchEngine,
 * opens the map and walks the entries the options select. Each entry is read as text in pieces,
 * and every match is written as PATH:LINE:COLUMN: TEXT. The exit status comes from TToolInputs,
 * given whether anything matched.
 */
#include "core/map/UMapManager.h"
#include "core/map/UMapTextLines.h"
#include "core/resources/UResourcesCache.h"
#include "core/search/USearchInFiles.h"
#include "tools/UToolInputs.h"
#include "tools/UToolMap.h"

namespace {

// "lua,txt,xdb,other" into the kinds searched; false names the first unknown kind.
bool ParseKinds(const QString& list, TSearchInFilesOptions& options, QString& bad)
{
  // --kinds replaces the defaults: all kinds are cleared first, so "lua, TXT" searches scripts and
  // texts only, and a list of commas alone searches nothing.
  options.SearchLua = options.SearchTxt = options.SearchXdb = options.SearchOthers = false;
  for (const QString& kind : list.split(u',', Qt::SkipEmptyParts)) {
    const QString k = kind.trimmed().toLower();
    if (k == u"lua")
      options.SearchLua = true;
    else if (k == u"txt")
      options.SearchTxt = true;
    else if (k == u"xdb")
      options.SearchXdb = true;
    else if (k == u"other")
      options.SearchOthers = true;
    else {
      // Reports the item untrimmed, as the user wrote it.
      bad = kind;
      return false;
    }
  }
  return true;
}

int RunGrep(const TToolArgs& args)
{
  TSearchInFilesOptions options;
  options.SearchText = args.Positional.at(1);
  options.RegularExpression = args.Flag(QStringLiteral("regex"));
  options.MatchCase = args.Flag(QStringLiteral("case"));
  options.WholeWords = args.Flag(QStringLiteral("word"));
  QString bad;
  if (args.Options.contains(QStringLiteral("kinds")) && !ParseKinds(args.Option(QStringLiteral("kinds")), options, bad))
    return ToolFail(QStringLiteral("unknown kind \"%1\" in --kinds (lua, txt, xdb, other)").arg(bad));
  // Checked after --kinds, so a bad kind is reported first.
  if (options.SearchText.isEmpty())
    return ToolFail(QStringLiteral("the pattern is empty"));
  const TSearchEngine engine(options.SearchText, options.RegularExpression, options.GetSearchOptions());

  TResourcesCache cache;
  TMapManager manager;
  OpenToolMap(args, cache, manager);

  bool found = false;
  TToolInputs inputs;
  const auto wanted = [&](const QString& path) { return options.SearchesPath(path); };
  inputs.WalkMap(manager, wanted, [&](const QString& path, const TBoundedReader& input) {
    QString out;
    TMapTextLines::Read(input, path, [&](int firstLine, QStringView lines) {
      ForEachLineHit(engine, lines, [&](int line, QStringView lineText, const RSearchMatch& m) {
        out += path + u':' + QString::number(firstLine + line + 1) + u':' + QString::number(m.Position + 1) + QLatin1String(": ");
        out += lineText;
        out += u'\n';
      });
      // What was found so far goes out before a later part of the text proves unreadable.
      if (!out.isEmpty()) {
        // Set only when a line was actually written.
        found = true;
        ToolOutBytes(out.toUtf8());
        out.clear();
      }
    });
  });
  return inputs.Status(found);
}

} // namespace

KMSE_TOOL_REGISTER(TToolCommand{
    QStringLiteral("grep"),
    QStringLiteral("grep PACKAGE PATTERN [--regex] [--case] [--word] [--kinds lua,txt,xdb,other] [--game DIR]"),
    QStringLiteral("Searches the map's files as the editor's search in map files does (by default scripts and "
                   "texts, case ignored): one \"PATH:LINE:COLUMN: TEXT\" line per match, the column counted in "
                   "characters from 1. Exit 0 when something matched, 1 when nothing did, 2 when an entry could not be read."),
    {QStringLiteral("kinds"), QStringLiteral("game")},
    {QStringLiteral("regex"), QStringLiteral("case"), QStringLiteral("word")},
    2, 2, RunGrep});
