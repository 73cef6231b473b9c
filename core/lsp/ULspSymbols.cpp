#include "core/lsp/ULspSymbols.h"
#include "core/lsp/ULspDiagnostics.h"
#include "core/lua/ULuaScriptFunctionsScaner.h"

#include <QJsonObject>

namespace {

constexpr int SymbolKindFunction = 12;
const qsizetype KeywordLength = 8; // "function"

} // namespace

QJsonArray DocumentSymbols(const TLspDocument& document)
{
  TLuaScriptFunctionsScaner scaner;
  scaner.Scan(document.Text());
  QJsonArray symbols;
  for (int i = 0; i < scaner.Count(); ++i) {
    const TXIntFuncItem* f = scaner.Items(i);
    const qsizetype start = f->Position;
    const qsizetype keywordEnd = qMin(start + KeywordLength, document.Text().size());
    const qsizetype lineEnd = qMax(keywordEnd, document.LineEnd(document.PositionOf(start).Line));
    QString detail = QLatin1Char('(') + f->ParamsText().replace(u',', QStringLiteral(", ")) + QLatin1Char(')');
    if (!f->Complete)
      detail += QStringLiteral(" incomplete");
    symbols.append(QJsonObject{{"name", f->Name.isEmpty() ? QStringLiteral("???") : f->Name}, // clients refuse empty names
                               {"detail", detail},
                               {"kind", SymbolKindFunction},
                               {"range", LspRange(document, start, lineEnd)},
                               {"selectionRange", LspRange(document, start, keywordEnd)}});
  }
  return symbols;
}
