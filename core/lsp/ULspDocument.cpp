/*
 * Holds a document's text and its line starts, and converts between protocol positions and QString
 * offsets. Each edit rebuilds the line starts and drops the cached analysis, which Analysis makes
 * again when next asked.
 */
#include "core/lsp/ULspDocument.h"
#include "core/lua/ULuaAnalysis.h"

#include <algorithm>

const TLuaAnalysis& TLspDocument::Analysis() const
{
  // Made on the first request and reused until Replace or SetText resets it.
  if (!FAnalysis)
    FAnalysis = std::make_shared<const TLuaAnalysis>(FText);
  return *FAnalysis;
}

qsizetype TLspDocument::LineEnd(int line) const
{
  if (line + 1 >= LineCount())
    return FText.size();
  qsizetype end = FLines.Start(line + 1) - 1;
  if (end > FLines.Start(line) && FText[end] == u'\n' && FText[end - 1] == u'\r')
    --end;
  return end;
}

qsizetype TLspDocument::OffsetOf(RLspPosition position) const
{
  if (position.Line < 0)
    return 0;
  if (position.Line >= LineCount())
    return FText.size();
  const qsizetype start = FLines.Start(position.Line);
  // Clamped to the line, so a column past its end never reaches the break or the next line.
  return std::clamp<qsizetype>(start + qMax(0, position.Character), start, LineEnd(position.Line));
}

RLspPosition TLspDocument::PositionOf(qsizetype offset) const
{
  offset = std::clamp<qsizetype>(offset, 0, FText.size());
  const int line = FLines.LineOf(offset);
  // an offset inside a line break counts as the line's end
  return {line, int(std::min(offset, LineEnd(line)) - FLines.Start(line))};
}

void TLspDocument::Replace(RLspPosition start, RLspPosition end, const QString& text, int version)
{
  qsizetype from = OffsetOf(start);
  qsizetype to = OffsetOf(end);
  if (from > to)
    std::swap(from, to);
  FText.replace(from, to - from, text);
  FVersion = version;
  FLines = TLineStarts(FText);
  FAnalysis.reset();
}

void TLspDocument::SetText(const QString& text, int version)
{
  FText = text;
  FVersion = version;
  FLines = TLineStarts(FText);
  FAnalysis.reset();
}
