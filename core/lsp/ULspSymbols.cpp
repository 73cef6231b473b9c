/*
 * Lists the script's functions for the client by joining two readers. The scanner supplies every
 * definition with its name, parameters and completeness. The parsed analysis, keyed by the offset
 * of each `function` keyword, supplies the exact extent and name range where it has one. A scanned
 * definition with no parsed match keeps its header line as its range and the keyword as its
 * selection.
 */
#include "core/lsp/ULspSymbols.h"
#include "core/lsp/ULspDiagnostics.h"
#include "core/lua/ULuaAnalysis.h"
#include "core/lua/ULuaScriptFunctionsScaner.h"

#include <QJsonObject>
#include <QHash>

namespace {

constexpr int SymbolKindFunction = 12;
const qsizetype KeywordLength = 8; // "function"

} // namespace

QJsonArray DocumentSymbols(const TLspDocument& document)
{
  TLuaScriptFunctionsScaner scaner;
  scaner.Scan(document.Text());
  QHash<qsizetype, const RLuaFunction*> parsed; // by keyword
  for (const RLuaFunction& f : document.Analysis().Functions())
    parsed.insert(f.Start, &f);
  QJsonArray symbols;
  for (int i = 0; i < scaner.Count(); ++i) {
    const TXIntFuncItem* f = scaner.Items(i);
    const qsizetype start = f->Position;
    // past a syntax error the parse gives no extent: the header line, the keyword as its name
    qsizetype end = qMax(qMin(start + KeywordLength, document.Text().size()), document.LineEnd(document.PositionOf(start).Line));
    RLuaTextRange name{start, qMin(start + KeywordLength, document.Text().size())};
    // The match is by exact keyword offset. A negative End means the parse found no end, so the
    // header-line range stays.
    if (const RLuaFunction* p = parsed.value(start)) {
      end = p->End >= 0 ? p->End : end;
      name = p->NameRange;
    }
    QString detail = QLatin1Char('(') + f->ParamsText().replace(u',', QStringLiteral(", ")) + QLatin1Char(')');
    if (!f->Complete)
      detail += QStringLiteral(" incomplete");
    symbols.append(QJsonObject{{"name", f->Name.isEmpty() ? QStringLiteral("???") : f->Name}, // clients refuse empty names
                               {"detail", detail},
                               {"kind", SymbolKindFunction},
                               {"range", LspRange(document, start, end)},
                               {"selectionRange", LspRange(document, name.Start, name.End)}});
  }
  return symbols;
}
