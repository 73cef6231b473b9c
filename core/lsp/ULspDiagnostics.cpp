#include "core/lsp/ULspDiagnostics.h"
#include "core/lua/ULua4SyntaxChecker.h"
#include "core/lua/ULuaScriptCheck.h"
#include "core/lua/USyntaxCheckerText.h"

#include <QJsonObject>

namespace {

enum TSeverity { dsError = 1, dsWarning = 2 };

QJsonObject JsonPosition(RLspPosition p) { return {{"line", p.Line}, {"character", p.Character}}; }

// The token between the message's quotes: "last token read: `X'" (Lua 4.0), "near 'X'" (Lua 5.1).
QString NamedToken(const QString& message, bool lua4)
{
  const QString open = lua4 ? QStringLiteral("last token read: `") : QStringLiteral("near '");
  const qsizetype start = message.lastIndexOf(open);
  const qsizetype stop = message.lastIndexOf(u'\'');
  if (start < 0 || stop < start + open.size())
    return {};
  return message.mid(start + open.size(), stop - start - open.size());
}

// The checkers count lines as the editor and the protocol do.
std::pair<qsizetype, qsizetype> FindingLine(const TLspDocument& document, int line)
{
  const int index = qBound(0, line - 1, document.LineCount() - 1);
  return {document.OffsetOf({index, 0}), document.LineEnd(index)};
}

// Lua 5.1 messages start with the blank that followed the line number.
QString DiagnosticMessage(const RLuaCheckFinding& finding)
{
  qsizetype blanks = 0;
  while (!finding.Lua4 && blanks < finding.Message.size() && finding.Message[blanks] == u' ')
    ++blanks;
  return finding.Message.mid(blanks);
}

QJsonObject Diagnostic(const TLspDocument& document, const QByteArray& engineText, const RLuaCheckFinding& finding)
{
  auto [from, to] = FindingLine(document, finding.Line);
  const QString token = NamedToken(finding.Message, finding.Lua4);
  // the engine text has one byte per character of the document, so its offsets are ours
  const qsizetype end = finding.Lua4 && !token.isEmpty() ? TLua4SyntaxChecker::ErrorEnd(engineText) : -1;
  if (token == QLatin1String("<eof>"))
    from = to = document.Text().size();
  else if (end >= token.size() && QStringView(document.Text()).mid(end - token.size(), token.size()) == token) {
    from = end - token.size();
    to = end;
  } else if (!token.isEmpty()) {
    // the engine read ahead: the last such token on the line, as tokens after it were not read
    const qsizetype at = QStringView(document.Text()).mid(from, to - from).lastIndexOf(token);
    if (at >= 0) {
      from += at;
      to = from + token.size();
    }
  }
  return {{"range", LspRange(document, from, to)},
          {"severity", finding.Lua4 ? dsError : dsWarning},
          {"source", finding.Lua4 ? "lua4" : "lua5"},
          {"message", DiagnosticMessage(finding)}};
}

} // namespace

QJsonObject LspRange(const TLspDocument& document, qsizetype from, qsizetype to)
{
  return {{"start", JsonPosition(document.PositionOf(from))}, {"end", JsonPosition(document.PositionOf(to))}};
}

QJsonArray ScriptDiagnostics(const TLspDocument& document, int codePage)
{
  QJsonArray diagnostics;
  const QByteArray engineText = ScriptToEngineText(document.Text(), codePage);
  for (const RLuaCheckFinding& finding : CheckLuaScript(engineText, codePage))
    diagnostics.append(Diagnostic(document, engineText, finding));
  return diagnostics;
}
