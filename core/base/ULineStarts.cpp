#include "core/base/ULineStarts.h"

#include <algorithm>

TLineStarts::TLineStarts(const QString& text)
{
  const QChar* data = text.constData();
  const qsizetype size = text.size();
  for (qsizetype i = 0; i < size; ++i) {
    if (data[i].unicode() > u'\r') // most characters: one comparison
      continue;
    if (data[i] == u'\r' && i + 1 < size && data[i + 1] == u'\n')
      ++i;
    if (data[i] == u'\n' || data[i] == u'\r')
      FStarts.push_back(i + 1);
  }
}

int TLineStarts::LineOf(qsizetype offset) const
{
  return qMax(0, int(std::upper_bound(FStarts.begin(), FStarts.end(), offset) - FStarts.begin()) - 1);
}
