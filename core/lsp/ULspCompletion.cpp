/*
 * Answers completion and signature-help requests by running the editor's builders on a snapshot.
 * For each request, RScriptSnapshot turns the protocol caret into an offset, loads the document
 * text as a script library, and fills the editor snapshot with the line, the column and the
 * library set. LspCompletion maps the editor's list to protocol items. LspSignatureHelp turns each
 * function found under the hinted name into a signature.
 */
#include "core/lsp/ULspCompletion.h"
#include "core/base/UMarkupText.h"
#include "core/libs/ULuaSrcLibFileParser.h"
#include "core/lsp/ULspDiagnostics.h"
#include "core/lua/ULuaFrameEditorCompletionParams.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// These are the protocol's CompletionItemKind numbers: Text, Function, Variable and Module.
enum TItemKind { ikText = 1, ikFunction = 3, ikVariable = 6, ikModule = 9 };
enum TInsertFormat { ifSnippet = 2 };
// A longer list is cut and marked incomplete: the client asks again as the word grows, and a
// whole script's words never travel on every keystroke.
constexpr int MaxItems = 200;

// The document with its caret as the builders read it.
struct RScriptSnapshot {
  TLuaSrcLibFileParser ScriptLib;
  RLuaEditSnapshot Snapshot;
  qsizetype Caret = 0;

  // Snapshot points into this object and at libs, so neither may go away before it.
  RScriptSnapshot(const TLspDocument& document, RLspPosition caret, const TLuaLibs& libs)
  {
    const QString& text = document.Text();
    Caret = document.OffsetOf(caret);
    ScriptLib.LoadText(text, QStringLiteral("script"));
    Snapshot.Text = text;
    // Taken from the clamped offset, so a caret past its line's end lands at that end.
    const RLspPosition at = document.PositionOf(Caret);
    Snapshot.Line = at.Line;
    Snapshot.Column = at.Character;
    Snapshot.Libs = &libs;
    Snapshot.ScriptLib = &ScriptLib;
  }
};

int ItemKind(TCompletionKind kind)
{
  switch (kind) {
  case ckFunction: return ikFunction;
  case ckVariable: return ikVariable;
  case ckLibrary: return ikModule;
  case ckToken: return ikText;
  }
  return ikText;
}

// Backslashes are doubled first, so the escapes added for $ and } are not doubled again.
QString EscapeSnippet(QString text)
{
  return text.replace(u'\\', QStringLiteral("\\\\")).replace(u'$', QStringLiteral("\\$")).replace(u'}', QStringLiteral("\\}"));
}

} // namespace

QJsonValue LspCompletion(const TLspDocument& document, RLspPosition caret, const TLuaLibs& libs, bool snippets)
{
  const RScriptSnapshot script(document, caret, libs);
  const RCompletionList list = TLuaFrameEditorCompletion(script.Snapshot).BuildList();
  // The edit spans ReplaceLength characters before the caret: with the caret at offset 20 and
  // ReplaceLength 3, it covers offsets 17 to 20.
  const QJsonObject range = LspRange(document, script.Caret - list.ReplaceLength, script.Caret);
  QJsonArray items;
  const int count = qMin(int(list.Items.size()), MaxItems);
  for (int i = 0; i < count; ++i) {
    const RCompletionItem& item = list.Items[i];
    QString label = item.InsertText;
    if (label.endsWith(QLatin1String("()")))
      label.chop(2);
    // With snippets, an item whose CaretOffset is -1 is sent as its label plus "($0)", for example
    // "move($0)", which puts the caret between the brackets.
    const bool caretInside = snippets && item.CaretOffset == -1;
    QJsonObject entry{
      {"label", label},
      {"kind", ItemKind(item.Kind)},
      {"detail", MarkupPlainText(ParseMarkup(item.DisplayText)).simplified()},
      {"sortText", QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'))}, // the editor's order
      {"textEdit", QJsonObject{{"range", range}, {"newText", caretInside ? EscapeSnippet(label) + QStringLiteral("($0)") : item.InsertText}}},
    };
    if (caretInside)
      entry.insert("insertTextFormat", ifSnippet);
    if (!item.ShortDescription.isEmpty())
      entry.insert("documentation", item.ShortDescription);
    items.append(entry);
  }
  return QJsonObject{{"isIncomplete", list.Items.size() > MaxItems}, {"items", items}};
}

QJsonValue LspSignatureHelp(const TLspDocument& document, RLspPosition caret, const TLuaLibs& libs)
{
  const RScriptSnapshot script(document, caret, libs);
  const RParamsHint hint = TLuaFrameEditorCompletionParams(script.Snapshot, false).Build();
  if (!hint.Found)
    return QJsonValue::Null;
  QJsonArray signatures;
  for (const TXFuncItem* f : TLuaFunctionLookup(&libs, &script.ScriptLib).FindFunctions(hint.Name)) {
    // A script function whose name or parameters were not read in full gives no signature.
    if (auto* own = dynamic_cast<const TXIntFuncItem*>(f); own && !own->Complete)
      continue;
    QString label = f->GetFullName() + u'(';
    QJsonArray parameters;
    for (int p = 0; p < f->ParamCount(); ++p) {
      if (p > 0)
        label += QStringLiteral(", ");
      const TXFuncParam* param = f->GetParam(p);
      // Each parameter label is a [start, end) range in the signature label: for "f(a, b)", a is
      // [2, 3] and b is [5, 6].
      parameters.append(QJsonObject{{"label", QJsonArray{int(label.size()), int(label.size() + param->Name.size())}},
                                    {"documentation", param->ShortDescription}});
      label += param->Name;
    }
    label += u')';
    signatures.append(QJsonObject{{"label", label}, {"documentation", f->ShortDescription}, {"parameters", parameters}});
  }
  if (signatures.isEmpty())
    return QJsonValue::Null;
  return QJsonObject{{"signatures", signatures},
                     {"activeSignature", int(signatures.size()) - 1},
                     {"activeParameter", hint.ParamIndex}};
}
