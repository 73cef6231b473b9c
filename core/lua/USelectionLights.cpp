/*
 * Finds where a selected word occurs in the text, for highlighting. ComputeWordMarks jumps from
 * hit to hit with indexOf and lexes only the lines that contain the word. Token matches become
 * kind 0 marks; pieces between delimiters that match become kind 1 marks where no token mark
 * starts. KeepSymbolMarks filters kind 0 marks against a symbol's ranges.
 * TSelectionLights::Refresh caches the word and recomputes only when the word, the whole-word flag
 * or FNeedRefresh call for it.
 */
#include "core/lua/USelectionLights.h"
#include "core/lua/LuaSyntax.h"

#include <QSet>

namespace {

bool IsPieceDelimiter(QChar c)
{
  // The lines given here have no line ends, so CR and LF are not needed in this set.
  return QStringView(u"\"'{}()[],;+-/*<>=. \t").contains(c);
}

void MarkLine(const QString& line, int lineNo, const QString& word, QList<RWordMark>& marks)
{
  const qsizetype first = marks.size();
  TSynLuaSyn lexer; // each line alone: no state carried from the line before
  lexer.SetLine(line, lineNo);
  for (; !lexer.GetEol(); lexer.Next()) {
    const TtkTokenKind kind = lexer.GetTokenKind();
    // Identifiers and keywords only, compared case-sensitively.
    if ((kind == tkIdentifier || kind == tkKey) && lexer.GetTokenView() == word)
      marks.append({0, lineNo, lexer.GetTokenPos()});
  }
  // Looks only at the marks this call added, starting from first.
  auto taken = [&](int column) {
    for (qsizetype i = first; i < marks.size(); ++i)
      if (marks[i].Column == column)
        return true;
    return false;
  };
  qsizetype start = 0;
  // i == line.size() closes the last piece.
  for (qsizetype i = 0; i <= line.size(); ++i)
    if (i == line.size() || IsPieceDelimiter(line[i])) {
      if (QStringView(line).mid(start, i - start) == word && !taken(int(start)))
        marks.append({1, lineNo, int(start)});
      start = i + 1;
    }
}

} // namespace

QList<RWordMark> ComputeWordMarks(QStringView text, const QString& word)
{
  QList<RWordMark> marks;
  if (word.isEmpty())
    return marks;
  int lineNo = 0;
  qsizetype lineStart = 0;
  // lineNo is 0-based and lineStart only moves forward, so the text is scanned once in all.
  for (qsizetype hit = text.indexOf(word); hit >= 0;) {
    // advance the line count to the hit's line
    for (qsizetype nl = text.indexOf(u'\n', lineStart); nl >= 0 && nl < hit; nl = text.indexOf(u'\n', lineStart)) {
      ++lineNo;
      lineStart = nl + 1;
    }
    qsizetype lineEnd = text.indexOf(u'\n', hit);
    if (lineEnd < 0)
      lineEnd = text.size();
    qsizetype contentEnd = lineEnd;
    // Drops the CR of a CR LF end before lexing.
    if (contentEnd > lineStart && text[contentEnd - 1] == u'\r')
      --contentEnd;
    MarkLine(text.mid(lineStart, contentEnd - lineStart).toString(), lineNo, word, marks);
    if (lineEnd >= text.size())
      break;
    // The search goes on after this line, so a line with several hits is marked once.
    hit = text.indexOf(word, lineEnd + 1);
  }
  return marks;
}

qsizetype TextOffsetOf(QStringView text, int line, int column)
{
  qsizetype i = 0;
  // Moves past line line ends as EndsTextLine judges them, then adds column unchecked.
  for (int l = 0; l < line && i < text.size(); ++i)
    if (EndsTextLine(text, i))
      ++l;
  return i + column;
}

QList<RWordMark> KeepSymbolMarks(const QList<RWordMark>& marks, QStringView text, const RSymbolOccurrences& symbol)
{
  QSet<qsizetype> starts;
  for (const RLuaTextRange& r : symbol.Ranges)
    starts.insert(r.Start);
  QList<RWordMark> kept;
  int line = 0;
  qsizetype lineStart = 0;
  for (const RWordMark& m : marks) { // in line order: the line starts are found once
    lineStart = TextOffsetOf(text.mid(lineStart), m.Line - line, 0) + lineStart;
    line = m.Line;
    const qsizetype offset = lineStart + m.Column;
    // Kind 1 marks always stay; a token mark stays when it is at or after KnownUpTo, or starts one
    // of the symbol's ranges.
    if (m.Kind != 0 || offset >= symbol.KnownUpTo || starts.contains(offset))
      kept.append(m);
  }
  return kept;
}

bool TSelectionLights::Refresh(const QString& selected, bool wholeWord, int selectionLine, int selectionColumn,
                               QStringView text)
{
  const QString word = selected.trimmed();
  // The same word selected elsewhere keeps its marks; only the unmarked occurrence moves.
  const bool moved = selectionLine != FSelLine || selectionColumn != FSelColumn;
  FSelLine = selectionLine;
  FSelColumn = selectionColumn;
  // Nothing changed: report a redraw only when the selection moved and there are marks.
  if (!FNeedRefresh && word == FWord && wholeWord == FWholeWord)
    return moved && !FMarks.isEmpty();
  const bool hadMarks = !FMarks.isEmpty();
  FWord = word;
  FWholeWord = wholeWord;
  FMarks.clear();
  // An empty word or a partial selection clears the marks; the caller redraws only if there were
  // marks to erase.
  if (word.isEmpty() || !wholeWord)
    return hadMarks;
  FMarks = ComputeWordMarks(text, word);
  FNeedRefresh = false;
  return true;
}
