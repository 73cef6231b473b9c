/*
 * Builds the parameter hint of the call around the caret. Build finds the enclosing call through
 * the lookup and keeps the previous hint's lines while the name stays; otherwise BuildLines makes
 * one call line per function of that name. When the long form is enabled and exactly one function
 * answers, a description block follows. DisplayLines turns the stored lines into markup with the
 * current parameter bold.
 */
#include "core/lua/ULuaFrameEditorCompletionParams.h"
#include "core/settings/UDKConsts.h"

namespace {

const QString ToggleBold = QStringLiteral("\\style{~B}");

QString CallLine(const TXFuncItem& f)
{
  // Each comma closes a quoted element and opens the next, so `a, b` becomes `"(a", ", b)"`: one
  // element per parameter, each after the first carrying its separator.
  const QString params = f.ParamCount() ? f.ParamsText().replace(u',', QStringLiteral("\", \", "))
                                        : DKConsts().SWITHOUT_PARAMS();
  return QStringLiteral("\"(%1)\"").arg(params);
}

QString ParamsLineMarkup(const QString& line, int current)
{
  QStringList elements = ParseCommaText(line);
  // An index past the last element bolds nothing; the marker goes on both sides of the element.
  if (current >= 0 && current < elements.size())
    elements[current] = ToggleBold + elements[current] + ToggleBold;
  return elements.join(QString()); // each element after the first brings its ", "
}

} // namespace

TLuaFrameEditorCompletionParams::TLuaFrameEditorCompletionParams(const RLuaEditSnapshot& snapshot,
                                                                 bool useLongParamsDesc,
                                                                 const TLuaFunctionLookup* lookup)
    : FSnapshot(snapshot), FLookup(lookup), FUseLongParamsDesc(useLongParamsDesc)
{
  if (!FLookup)
    FLookup = &FOwnLookup.emplace(snapshot.Libs, snapshot.ScriptLib);
}

RParamsHint TLuaFrameEditorCompletionParams::Build(const RParamsHint* previous) const
{
  const RLuaEnclosingCall call = FLookup->FindEnclosingCall(FSnapshot.Text, FSnapshot.CaretOffset());
  if (!call.Found)
    return {};
  RParamsHint hint;
  hint.Found = true;
  hint.Name = call.Name;
  hint.ParamIndex = call.ParamIndex;
  if (previous && previous->Found && previous->Name == call.Name) {
    hint.Lines = previous->Lines;
    hint.LongForm = previous->LongForm;
  } else
    hint.Lines = BuildLines(call.Name, &hint.LongForm);
  return hint;
}

QStringList TLuaFrameEditorCompletionParams::BuildLines(const QString& name, bool* longForm) const
{
  QStringList lines;
  const TXFuncItem* last = nullptr;
  for (const TXFuncItem* f : FLookup->FindFunctions(name)) {
    if (auto* own = dynamic_cast<const TXIntFuncItem*>(f); own && !own->Complete)
      continue;
    lines << CallLine(*f);
    last = f;
  }
  *longForm = FUseLongParamsDesc && lines.size() == 1;
  if (*longForm) {
    lines << QString() << last->ShortDescription + QStringLiteral("   ") << QString();
    for (const auto& p : last->Params)
      lines << QStringLiteral("\\style{+I}%1\\style{-I}   ").arg(p->Name)
            << QStringLiteral("  %1   ").arg(p->ShortDescription);
  }
  return lines;
}

QStringList TLuaFrameEditorCompletionParams::DisplayLines(const RParamsHint& hint)
{
  QStringList shown;
  for (int i = 0; i < hint.Lines.size(); ++i) {
    const QString& line = hint.Lines[i];
    if (i == 0 || !hint.LongForm)
      shown << ParamsLineMarkup(line, hint.ParamIndex);
    else if (i == 4 + 2 * hint.ParamIndex)
      shown << ToggleBold + QStringLiteral("  ") + line + ToggleBold;
    else
      shown << QStringLiteral("  ") + line;
  }
  return shown;
}
