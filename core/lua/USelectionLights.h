#pragma once
#include "core/lua/ULuaAnalysis.h"

#include <QList>
#include <QString>
#include <QStringView>

// The marks of the word the user selected: every identifier or keyword token equal to it
// (kind 0), and every other occurrence as a whole piece of plain text, as in strings and
// comments (kind 1). Only lines that contain the word are looked at.
struct RWordMark {
  int Kind = 0;   // 0 code token, 1 plain text
  int Line = 0;   // 0-based
  int Column = 0; // 0-based, in the line

  bool operator==(const RWordMark&) const = default;
};

QList<RWordMark> ComputeWordMarks(QStringView text, const QString& word);

// Where the selected name's own symbol occurs, from a script analysis: a code mark of the same
// word elsewhere names another variable (a global beside a local) and is dropped. The analysis
// of a broken script stops at knownUpTo; marks from there on stay.
struct RSymbolOccurrences {
  std::vector<RLuaTextRange> Ranges;
  qsizetype KnownUpTo = 0;
};
QList<RWordMark> KeepSymbolMarks(const QList<RWordMark>& marks, QStringView text, const RSymbolOccurrences& symbol);
// The text offset of a 0-based line and column; CR LF, CR and LF end lines, as in the editor.
qsizetype TextOffsetOf(QStringView text, int line, int column);
// Whether the character at i ends a line (the LF of a CR LF does, its CR not).
inline bool EndsTextLine(QStringView text, qsizetype i)
{
  return text[i] == u'\n' || (text[i] == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n'));
}

// Keeps the marks between selection changes: they are computed again only when the selected
// text or the document changed.
class TSelectionLights {
public:
  // selected: the selection's text; wholeWord: the editor found it to be the word at the caret;
  // text is read only when a computation is due. True when the marks may have changed.
  bool Refresh(const QString& selected, bool wholeWord, int selectionLine, int selectionColumn, QStringView text);
  void SetNeedRefresh() { FNeedRefresh = true; }

  const QList<RWordMark>& Marks() const { return FMarks; }
  const QString& Word() const { return FWord; }
  // The mark of the selected occurrence itself, which is not shown.
  bool IsSelection(const RWordMark& mark) const { return mark.Line == FSelLine && mark.Column == FSelColumn; }

private:
  QList<RWordMark> FMarks;
  QString FWord;
  int FSelLine = -1;
  int FSelColumn = -1;
  bool FWholeWord = false;
  bool FNeedRefresh = true;
};
