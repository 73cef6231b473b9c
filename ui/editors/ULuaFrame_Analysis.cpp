// The Lua page's analysis of its script and what the lint knows of the libraries.
#include "ui/editors/ULuaFrame.h"
#include "core/libs/UExtLuaLibs.h"
#include "core/lua/ULuaAnalysis.h"
#include "core/lua/ULuaLibsIndex.h"
#include "core/lua/ULuaLint.h"
#include "ui/editors/UScintillaText.h"

#include <Qsci/qsciscintilla.h>

std::shared_ptr<const TLuaAnalysis> TLuaFrame::Analysis()
{
  const QString text = ScintillaText(synedtScript);
  if (const auto& checked = FMessages.Analysis(); checked && checked->Text() == text)
    return checked; // the lint's, of the text the page checked last
  if (!FAnalysis || FAnalysis->Text() != text)
    FAnalysis = std::make_shared<const TLuaAnalysis>(text);
  return FAnalysis;
}

const TLuaLibs* TLuaFrame::TickedLibs()
{
  FTickedLibs = FLibsModel.CheckedIndex();
  return &FTickedLibs->Libs();
}

std::shared_ptr<const TLuaLintNames> TLuaFrame::LintNames()
{
  const std::shared_ptr<const TLuaLibsIndex> ticked = FLibsModel.CheckedIndex();
  if (ticked != FLintLibs || !FLintNames) {
    FLintLibs = ticked;
    FLintNames = std::make_shared<const TLuaLintNames>(ticked->Libs(), FLibsModel.Libs());
  }
  return FLintNames;
}
