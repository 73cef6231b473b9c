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

// Lua 4.0 counts lines at LF only; Lua 5.1 at every line break, as the protocol does.
std::pair<qsizetype, qsizetype> EngineLine(const TLspDocument& document, int line, bool lua4)
{
  const QString& text = document.Text();
  if (!lua4) {
    const int index = qBound(0, line - 1, document.LineCount() - 1);
    return {document.OffsetOf({index, 0}), document.LineEnd(index)};
  }
  qsizetype start = 0;
  for (int n = 1; n < line; ++n) {
    const qsizetype lf = text.indexOf(u'\n', start);
    if (lf < 0)
      break;
    start = lf + 1;
  }
  qsizetype end = text.indexOf(u'\n', start);
  if (end < 0)
    end = text.size();
  if (end > start && text[end - 1] == u'\r')
    --end;
  return {start, end};
}

QJsonObject Diagnostic(const TLspDocument& document, const QByteArray& engineText, const RLuaCheckFinding& finding)
{
  auto [from, to] = EngineLine(document, finding.Line, finding.Lua4);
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
          {"message", finding.Message}};
}

} // namespace

QJsonObject LspRange(const TLspDocument& document, qsizetype from, qsizetype to)
{
  return {{"start", JsonPosition(document.PositionOf(from))}, {"end", JsonPosition(document.PositionOf(to))}};
}

QJsonArray ScriptDiagnostics(const TLspDocument& document)
{
  QJsonArray diagnostics;
  const QByteArray engineText = ScriptToEngineText(document.Text());
  for (const RLuaCheckFinding& finding : CheckLuaScript(engineText))
    diagnostics.append(Diagnostic(document, engineText, finding));
  return diagnostics;
}
