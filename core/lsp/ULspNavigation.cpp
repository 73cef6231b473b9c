/*
 * Answers the LSP requests that read a document's analysis and turns the results into protocol
 * JSON. Each one converts the client position to a text offset with OffsetOf, asks TLuaAnalysis,
 * and converts offsets back with LspRange. Hovers on a function read the comment lines directly
 * above its start. Folding ranges merge the analysis's functions and blocks, then add long
 * comments and strings found by running the editor's Lua lexer over the whole text.
 */
#include "core/lsp/ULspNavigation.h"
#include "core/lsp/ULspDiagnostics.h"
#include "core/lua/LuaSyntax.h"
#include "core/lua/ULuaAnalysis.h"
#include "core/lua/ULuaLint.h"

#include <QRegularExpression>
#include <set>

namespace {

// LSP DocumentHighlightKind values: Read is 2, Write is 3.
enum THighlightKind { hkRead = 2, hkWrite = 3 };
// LSP DiagnosticSeverity Warning.
enum TSeverity { dsWarning = 2 };

QJsonObject Location(const TLspDocument& document, const QString& uri, const RLuaTextRange& r)
{
  return {{"uri", uri}, {"range", LspRange(document, r.Start, r.End)}};
}

QJsonArray Locations(const TLspDocument& document, const QString& uri, const std::vector<RLuaTextRange>& ranges)
{
  QJsonArray result;
  for (const RLuaTextRange& r : ranges)
    result.append(Location(document, uri, r));
  return result;
}

// The comment lines right above a line, without their dashes.
QString CommentAbove(const TLspDocument& document, int line)
{
  QStringList lines;
  // Walks upward and stops at the first line that, trimmed, does not start with "--".
  for (int l = line - 1; l >= 0; --l) {
    const qsizetype start = document.OffsetOf({l, 0});
    const QString text = document.Text().mid(start, document.LineEnd(l) - start).trimmed();
    if (!text.startsWith(QLatin1String("--")))
      break;
    // Strips "--" and then any leading dashes and brackets, so "--[[ note" and "---- note" both
    // give "note".
    lines.prepend(text.mid(2).remove(QRegularExpression(QStringLiteral("^[-\\[\\]]*"))).trimmed());
  }
  // Only leading empty lines are dropped, such as one left by a "--------" separator; trailing
  // ones stay.
  while (!lines.isEmpty() && lines.first().isEmpty())
    lines.removeFirst();
  return lines.join(u'\n');
}

QString Code(const QString& text) { return QStringLiteral("```lua\n%1\n```").arg(text); }

QString FunctionHeader(const RLuaFunction& f)
{
  // Method functions show an explicit self and varargs end with "...": params a, b give "function
  // Name(self, a, b, ...)".
  QStringList params = f.Params;
  if (f.Method)
    params.prepend(QStringLiteral("self"));
  if (f.Dots)
    params.append(QStringLiteral("..."));
  return QStringLiteral("function %1(%2)").arg(f.Name, params.join(QStringLiteral(", ")));
}

} // namespace

QJsonArray LspDefinition(const TLspDocument& document, const QString& uri, RLspPosition position)
{
  return Locations(document, uri, document.Analysis().Definitions(document.OffsetOf(position)));
}

QJsonArray LspReferences(const TLspDocument& document, const QString& uri, RLspPosition position, bool withDeclaration)
{
  return Locations(document, uri, document.Analysis().Occurrences(document.OffsetOf(position), withDeclaration));
}

QJsonArray LspHighlights(const TLspDocument& document, RLspPosition position)
{
  const TLuaAnalysis& analysis = document.Analysis();
  // A negative index means no reference lies at the offset.
  const int ref = analysis.ReferenceAt(document.OffsetOf(position));
  QJsonArray result;
  if (ref < 0)
    return result;
  for (int i : analysis.ReferencesOf(analysis.References()[size_t(ref)].Symbol)) {
    const RLuaReference& r = analysis.References()[size_t(i)];
    // Declarations are reported as writes, like assignments.
    const bool write = r.Kind == rkWrite || r.Kind == rkDeclaration;
    result.append(QJsonObject{{"range", LspRange(document, r.Start, r.End)}, {"kind", write ? hkWrite : hkRead}});
  }
  return result;
}

QJsonValue LspPrepareRename(const TLspDocument& document, RLspPosition position)
{
  const TLuaAnalysis& analysis = document.Analysis();
  const int ref = analysis.ReferenceAt(document.OffsetOf(position));
  // Implicit symbols cannot be renamed; null makes the client refuse before asking for edits.
  if (ref < 0 || analysis.Symbols()[size_t(analysis.References()[size_t(ref)].Symbol)].Kind == skImplicit)
    return QJsonValue::Null;
  const RLuaReference& r = analysis.References()[size_t(ref)];
  // The placeholder is the name's current text.
  return QJsonObject{{"range", LspRange(document, r.Start, r.End)}, {"placeholder", document.Text().mid(r.Start, r.End - r.Start)}};
}

QJsonObject LspRename(const TLspDocument& document, const QString& uri, RLspPosition position, const QString& newName, QString* why)
{
  const std::vector<RLuaTextRange> ranges = document.Analysis().RenameRanges(document.OffsetOf(position), newName, why);
  // An empty range list means refusal; why is filled by RenameRanges.
  if (ranges.empty())
    return {};
  QJsonArray edits;
  for (const RLuaTextRange& r : ranges)
    edits.append(QJsonObject{{"range", LspRange(document, r.Start, r.End)}, {"newText", newName}});
  // A WorkspaceEdit whose changes map holds only this document's uri.
  return {{"changes", QJsonObject{{uri, edits}}}};
}

QString LspScriptHover(const TLspDocument& document, RLspPosition position)
{
  const TLuaAnalysis& analysis = document.Analysis();
  const int ref = analysis.ReferenceAt(document.OffsetOf(position));
  if (ref < 0)
    return {};
  const int symbol = analysis.References()[size_t(ref)].Symbol;
  const RLuaSymbol& s = analysis.Symbols()[size_t(symbol)];
  // Symbols that name a function show its header and comment; the others are described by kind
  // below.
  if (const int f = analysis.FunctionOfSymbol(symbol); f >= 0) {
    const RLuaFunction& function = analysis.Functions()[size_t(f)];
    const QString comment = CommentAbove(document, document.PositionOf(function.Start).Line);
    return Code(FunctionHeader(function)) + (comment.isEmpty() ? QString() : QStringLiteral("\n\n") + comment);
  }
  const int line = s.Start >= 0 ? document.PositionOf(s.Start).Line : -1;
  switch (s.Kind) {
  case skLocal:
  case skForVariable:
    return Code(QStringLiteral("local %1").arg(s.Name)) + QStringLiteral("\n\n%1 declared on line %2")
                                                              .arg(s.Kind == skLocal ? QStringLiteral("Local") : QStringLiteral("Loop variable"))
                                                              .arg(line + 1);
  case skParameter: {
    const QString owner = s.Function >= 0 ? analysis.Functions()[size_t(s.Function)].Name : QString();
    return Code(QStringLiteral("(parameter) %1").arg(s.Name)) +
           (owner.isEmpty() ? QString() : QStringLiteral("\n\nParameter of %1").arg(owner));
  }
  default:
    return {};
  }
}

QJsonArray LspFoldingRanges(const TLspDocument& document)
{
  const TLuaAnalysis& analysis = document.Analysis();
  const QString& text = document.Text();
  // The set drops repeated line pairs and orders the output by start line.
  std::set<std::pair<int, int>> regions;
  auto add = [&](qsizetype from, qsizetype closing) {
    const int first = document.PositionOf(from).Line;
    const int last = document.PositionOf(closing).Line - 1; // the closing word stays visible
    if (last > first)
      regions.insert({first, last});
  };
  for (const RLuaFunction& f : analysis.Functions())
    if (f.End >= 0)
      add(f.Start, f.End - 3);
  for (const RLuaTextRange& b : analysis.Blocks()) {
    // Backs over whitespace from the block's first token: in "if x then\n  y()" it stops just
    // after "then", and opener - 1 lands on its 'n', so the fold starts on that line.
    qsizetype opener = b.Start; // the `then` or `do` before the block's first token
    while (opener > 0 && text.at(opener - 1).isSpace())
      --opener;
    add(qMax<qsizetype>(0, opener - 1), b.End);
  }
  QJsonArray result;
  for (const auto& [first, last] : regions)
    result.append(QJsonObject{{"startLine", first}, {"endLine", last}});
  // long comments and strings, read by the editor's own lexer
  TSynLuaSyn lexer;
  lexer.ResetRange();
  // The lexer takes the whole text as one line from a reset range, so a long bracket spanning
  // lines stays in rsLongComment or rsLongString.
  lexer.SetLine(text, 1);
  qsizetype start = -1;
  bool comment = false;
  while (!lexer.GetEol()) {
    const TtkTokenKind kind = lexer.GetTokenKind();
    const bool open = lexer.GetRange() == rsLongComment || lexer.GetRange() == rsLongString;
    // A region starts at the first long comment or string token seen while inside one of those
    // ranges.
    if (start < 0 && open && (kind == tkComment || kind == tkLuaMString)) {
      start = lexer.GetTokenPos();
      comment = kind == tkComment;
    }
    // It ends at the first token outside those ranges, and its last line is where that token ends;
    // these regions are appended after the sorted ones.
    if (start >= 0 && !open) {
      const int first = document.PositionOf(start).Line;
      const int last = document.PositionOf(lexer.GetTokenPos() + lexer.GetTokenLen()).Line;
      if (last > first) {
        QJsonObject range{{"startLine", first}, {"endLine", last}};
        if (comment)
          range.insert("kind", "comment");
        result.append(range);
      }
      start = -1;
    }
    lexer.Next();
  }
  return result;
}

QJsonArray LspLintDiagnostics(const TLspDocument& document, const TLuaLintNames& names, unsigned kinds)
{
  QJsonArray result;
  // Each lint warning becomes a Warning diagnostic with the kind's name as code.
  for (const RLuaLintWarning& w : LintLuaScript(document.Analysis(), names, kinds))
    result.append(QJsonObject{{"range", LspRange(document, w.Start, w.End)},
                              {"severity", dsWarning},
                              {"source", "lint"},
                              {"code", LuaLintKindName(w.Kind)},
                              {"message", w.Message}});
  return result;
}
