#include "ui/editors/ULuaFrame_Highlights.h"

#include <Qsci/qscilexerlua.h>
#include <Qsci/qsciscintilla.h>

namespace {
using Sci = QsciScintillaBase;
constexpr long Silver = 0xC0C0C0; // Scintilla colours are 0xBBGGRR
constexpr long Yellow = 0x00FFFF;
constexpr long Red = 0x0000FF;

bool IsBracket(int c)
{
  return c == '(' || c == ')' || c == '{' || c == '}' || c == '[' || c == ']';
}
} // namespace

TLuaHighlights::TLuaHighlights(QsciScintilla* editor) : QObject(editor), FEditor(editor)
{
  for (auto [indicator, colour] : {std::pair{IndicatorCode, Silver}, std::pair{IndicatorText, Yellow}}) {
    editor->SendScintilla(Sci::SCI_INDICSETSTYLE, indicator, long(Sci::INDIC_FULLBOX));
    editor->SendScintilla(Sci::SCI_INDICSETFORE, indicator, colour);
    editor->SendScintilla(Sci::SCI_INDICSETALPHA, indicator, 255L);
    editor->SendScintilla(Sci::SCI_INDICSETOUTLINEALPHA, indicator, 255L);
    editor->SendScintilla(Sci::SCI_INDICSETUNDER, indicator, 1L);
  }
  connect(editor, &QsciScintilla::textChanged, this, [this] {
    FLights.SetNeedRefresh();
    FBracketsStale = true;
  });
  connect(editor, &QsciScintillaBase::SCN_UPDATEUI, this, &TLuaHighlights::UpdateUI);
}

void TLuaHighlights::UpdateUI(int updated)
{
  if (updated & Sci::SC_UPDATE_SELECTION)
    FBracketsStale = true;
  if (!(updated & (Sci::SC_UPDATE_CONTENT | Sci::SC_UPDATE_SELECTION)))
    return;
  RefreshWordMarks();
  // New marks or messages change the content too; the brackets only move with the text or
  // the caret, and finding an unmatched one's partner reads the rest of the script.
  if (FBracketsStale)
    RefreshBrackets();
}

bool TLuaHighlights::SelectionIsWholeWord(const QString& word) const
{
  long caret = FEditor->SendScintilla(Sci::SCI_GETCURRENTPOS);
  long start = FEditor->SendScintilla(Sci::SCI_WORDSTARTPOSITION, caret, 1L);
  long end = FEditor->SendScintilla(Sci::SCI_WORDENDPOSITION, caret, 1L);
  if (start == end && caret > 0) { // not at a word: the one just before the caret
    --caret;
    start = FEditor->SendScintilla(Sci::SCI_WORDSTARTPOSITION, caret, 1L);
    end = FEditor->SendScintilla(Sci::SCI_WORDENDPOSITION, caret, 1L);
  }
  return FEditor->text(int(start), int(end)) == word;
}

void TLuaHighlights::RefreshWordMarks()
{
  const QString selected = FEditor->selectedText();
  const long selStart = FEditor->SendScintilla(Sci::SCI_GETSELECTIONSTART);
  const int line = int(FEditor->SendScintilla(Sci::SCI_LINEFROMPOSITION, selStart));
  const long lineStart = FEditor->SendScintilla(Sci::SCI_POSITIONFROMLINE, long(line));
  const int column = int(FEditor->text(int(lineStart), int(selStart)).size());
  const QString trimmed = selected.trimmed();
  const bool whole = !trimmed.isEmpty() && SelectionIsWholeWord(trimmed);
  // The document is read only when a computation is due.
  const QString text = whole ? FEditor->text() : QString();
  if (!FLights.Refresh(selected, whole, line, column, text))
    return;
  const long length = FEditor->SendScintilla(Sci::SCI_GETLENGTH);
  for (int indicator : {IndicatorCode, IndicatorText}) {
    FEditor->SendScintilla(Sci::SCI_SETINDICATORCURRENT, indicator);
    FEditor->SendScintilla(Sci::SCI_INDICATORCLEARRANGE, 0L, length);
  }
  QList<RWordMark> marks = FLights.Marks();
  if (!marks.isEmpty() && FSymbolLookup)
    if (const auto symbol = FSymbolLookup(TextOffsetOf(text, line, column)))
      marks = KeepSymbolMarks(marks, text, *symbol);
  const long wordBytes = FLights.Word().toUtf8().size();
  for (const RWordMark& m : marks) {
    if (FLights.IsSelection(m))
      continue; // the selected occurrence itself is not marked
    const long start = FEditor->SendScintilla(Sci::SCI_POSITIONFROMLINE, long(m.Line));
    const long pos = FEditor->SendScintilla(Sci::SCI_POSITIONRELATIVE, start, long(m.Column));
    FEditor->SendScintilla(Sci::SCI_SETINDICATORCURRENT, m.Kind == 0 ? IndicatorCode : IndicatorText);
    FEditor->SendScintilla(Sci::SCI_INDICATORFILLRANGE, pos, wordBytes);
  }
}

void TLuaHighlights::SetupStyles()
{
  if (FEditor->SendScintilla(Sci::SCI_STYLEGETBOLD, long(Sci::STYLE_BRACELIGHT)))
    return; // a new lexer resets the styles; set them once after that
  for (long style : {long(Sci::STYLE_BRACELIGHT), long(Sci::STYLE_BRACEBAD)}) {
    FEditor->SendScintilla(Sci::SCI_STYLESETFORE, style, Red);
    FEditor->SendScintilla(Sci::SCI_STYLESETBACK, style, Silver);
    FEditor->SendScintilla(Sci::SCI_STYLESETBOLD, style, 1L);
  }
}

// Styles from where the styles end: colouring from the start would style again all the text
// before the caret, a long script's megabyte at every key.
void TLuaHighlights::StyleTo(long end)
{
  const long styled = FEditor->SendScintilla(Sci::SCI_GETENDSTYLED);
  if (styled < end)
    FEditor->SendScintilla(Sci::SCI_COLOURISE, styled, end);
}

void TLuaHighlights::RefreshBrackets()
{
  FBracketsStale = false;
  QPair<long, long> found{-1, -1};
  const long caret = FEditor->SendScintilla(Sci::SCI_GETCURRENTPOS);
  if (!FEditor->hasSelectedText()) {
    const long length = FEditor->SendScintilla(Sci::SCI_GETLENGTH);
    long pos = -1;
    if (caret < length && IsBracket(int(FEditor->SendScintilla(Sci::SCI_GETCHARAT, caret))))
      pos = caret;
    else if (caret > 0 && IsBracket(int(FEditor->SendScintilla(Sci::SCI_GETCHARAT, caret - 1))))
      pos = caret - 1;
    if (pos >= 0) {
      // The partner must be styled too (its style is compared). Styling the whole rest of a
      // long script after every key would cost more than the key: style what is on screen,
      // and further only when the partner is not found there.
      const long lastLine = FEditor->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE) +
                            FEditor->SendScintilla(Sci::SCI_LINESONSCREEN) + 1;
      const long screenEnd = FEditor->SendScintilla(Sci::SCI_GETLINEENDPOSITION, lastLine);
      StyleTo(qMax(pos + 1, screenEnd));
      // only brackets in code: strings and comments have styles of their own
      if (FEditor->SendScintilla(Sci::SCI_GETSTYLEAT, pos) == QsciLexerLua::Operator) {
        long match = FEditor->SendScintilla(Sci::SCI_BRACEMATCH, pos, 0L);
        if (match < 0 && FEditor->SendScintilla(Sci::SCI_GETENDSTYLED) < length) {
          StyleTo(length);
          match = FEditor->SendScintilla(Sci::SCI_BRACEMATCH, pos, 0L);
        }
        found = {pos, match};
      }
    }
  }
  if (found == FBrackets)
    return;
  FBrackets = found;
  SetupStyles();
  if (found.first >= 0 && found.second < 0)
    FEditor->SendScintilla(Sci::SCI_BRACEBADLIGHT, found.first);
  else
    FEditor->SendScintilla(Sci::SCI_BRACEHIGHLIGHT, found.first, found.second);
}
