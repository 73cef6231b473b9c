#include "core/base/ULineStarts.h"

#include <algorithm>
#include <cstring>

namespace {

// Whether one of the eight characters at `s` is CR, LF or another below 14: four in each
// 64-bit word, a lane below 14 being one that borrows without its top bit set before.
bool MayBreak(const char16_t* s)
{
  quint64 a, b;
  std::memcpy(&a, s, 8);
  std::memcpy(&b, s + 4, 8);
  constexpr quint64 Low = 0x000E000E000E000EULL, Top = 0x8000800080008000ULL;
  return (((a - Low) & ~a) | ((b - Low) & ~b)) & Top;
}

} // namespace

TLineStarts::TLineStarts(const QString& text)
{
  const char16_t* data = reinterpret_cast<const char16_t*>(text.utf16());
  const qsizetype size = text.size();
  qsizetype i = 0;
  while (i < size) {
    // Lines are long next to the characters that may end them: those are passed eight at a time.
    while (i + 8 <= size && !MayBreak(data + i))
      i += 8;
    for (const qsizetype end = std::min(size, i + 8); i < end; ++i) {
      if (data[i] == u'\r' && i + 1 < size && data[i + 1] == u'\n')
        ++i;
      if (data[i] == u'\n' || data[i] == u'\r')
        FStarts.push_back(i + 1);
    }
  }
}

int TLineStarts::LineOf(qsizetype offset) const
{
  return qMax(0, int(std::upper_bound(FStarts.begin(), FStarts.end(), offset) - FStarts.begin()) - 1);
}
