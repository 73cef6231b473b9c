#pragma once
#include "core/lua/USelectionLights.h"

#include <QObject>
#include <functional>
#include <optional>

class QsciScintilla;

// The Lua page's word and bracket highlights. Word marks are indicators under the text
// (silver for code tokens, yellow for the same word in strings and comments), recomputed only
// when the selected text or the document changed. The bracket at the caret and its partner
// (brackets in code only; an unmatched one alone) take the editor's brace styles: red bold on
// silver.
class TLuaHighlights : public QObject {
public:
  static constexpr int IndicatorCode = 20;
  static constexpr int IndicatorText = 21;

  explicit TLuaHighlights(QsciScintilla* editor);

  // Where the name at a text offset occurs as one symbol; none when the offset holds no name
  // the analysis knows (then every code token of the word is marked).
  using TSymbolLookup = std::function<std::optional<RSymbolOccurrences>(qsizetype offset)>;
  void SetSymbolLookup(TSymbolLookup lookup) { FSymbolLookup = std::move(lookup); }

  const TSelectionLights& Lights() const { return FLights; }
  // Positions of the highlighted brackets: both -1 when none; the second -1 for a bracket alone.
  QPair<long, long> Brackets() const { return FBrackets; }

private:
  void UpdateUI(int updated);
  void RefreshWordMarks();
  void RefreshBrackets();
  void StyleTo(long end);
  void SetupStyles();
  bool SelectionIsWholeWord(const QString& word) const;

  QsciScintilla* FEditor;
  TSelectionLights FLights;
  QPair<long, long> FBrackets{-1, -1};
  bool FBracketsStale = true; // the text or the caret moved since they were found
  TSymbolLookup FSymbolLookup;
};
