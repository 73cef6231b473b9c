#include "core/lsp/ULspDocument.h"
#include "core/lua/ULuaAnalysis.h"

#include <algorithm>

const TLuaAnalysis& TLspDocument::Analysis() const
{
  if (!FAnalysis)
    FAnalysis = std::make_shared<const TLuaAnalysis>(FText);
  return *FAnalysis;
}

void TLspDocument::IndexLines()
{
  FAnalysis.reset();
  FLineStarts.assign(1, 0);
  const QChar* data = FText.constData();
  const qsizetype size = FText.size();
  for (qsizetype i = 0; i < size; ++i) {
    if (data[i] == u'\r' && i + 1 < size && data[i + 1] == u'\n')
      ++i;
    if (data[i] == u'\n' || data[i] == u'\r')
      FLineStarts.push_back(i + 1);
  }
}

qsizetype TLspDocument::LineEnd(int line) const
{
  if (line + 1 >= LineCount())
    return FText.size();
  qsizetype end = FLineStarts[size_t(line) + 1] - 1;
  if (end > FLineStarts[size_t(line)] && FText[end] == u'\n' && FText[end - 1] == u'\r')
    --end;
  return end;
}

qsizetype TLspDocument::OffsetOf(RLspPosition position) const
{
  if (position.Line < 0)
    return 0;
  if (position.Line >= LineCount())
    return FText.size();
  const qsizetype start = FLineStarts[size_t(position.Line)];
  return std::clamp<qsizetype>(start + qMax(0, position.Character), start, LineEnd(position.Line));
}

RLspPosition TLspDocument::PositionOf(qsizetype offset) const
{
  offset = std::clamp<qsizetype>(offset, 0, FText.size());
  const auto it = std::upper_bound(FLineStarts.begin(), FLineStarts.end(), offset) - 1;
  const int line = int(it - FLineStarts.begin());
  // an offset inside a line break counts as the line's end
  return {line, int(std::min(offset, LineEnd(line)) - *it)};
}

void TLspDocument::Replace(RLspPosition start, RLspPosition end, const QString& text, int version)
{
  qsizetype from = OffsetOf(start);
  qsizetype to = OffsetOf(end);
  if (from > to)
    std::swap(from, to);
  FText.replace(from, to - from, text);
  FVersion = version;
  IndexLines();
}

void TLspDocument::SetText(const QString& text, int version)
{
  FText = text;
  FVersion = version;
  IndexLines();
}
