/*
 * Turns a byte buffer into display rows in one of several modes and moves between rows by byte
 * offset. In hex mode each row shows an offset, hex pairs and characters. In binary mode each row
 * shows one character per byte. In text mode the bytes are read as single legacy code-page bytes
 * or as 16-bit Unicode units. Text rows end at a line break, wrap at FColumns and never cross a
 * ChunkBytes boundary, so a backward search for a line start stays within one chunk. RowStartAt
 * walks forward from that line start, and PreviousRow and LastPageStart rely on it.
 */
#include "core/base/UUnkFrame_ByteView.h"
#include "core/base/ULegacyCodec.h"

#include <array>

namespace {

constexpr int TabWidth = 8;
constexpr int OffsetDigits = 8;

// How each byte shows in the legacy code page; control characters and characters without a
// glyph of their own (the soft hyphen, undefined bytes) show as ".".
const std::array<QChar, 256>& ByteChars()
{
  static int codePage = 0;
  static std::array<QChar, 256> chars;
  // The 256-entry table is rebuilt only when the legacy code page has changed since the last call.
  if (codePage != LegacyCodePage()) {
    codePage = LegacyCodePage();
    for (int b = 0; b < 256; ++b) {
      const QString s = DecodeLegacy(QByteArray(1, char(b)), codePage);
      // A byte is shown only if it decodes to exactly one printable character that is not the
      // replacement character.
      const bool shown = s.size() == 1 && s[0].isPrint() && s[0] != QChar::ReplacementCharacter;
      chars[size_t(b)] = shown ? s[0] : QChar(u'.');
    }
  }
  return chars;
}

QChar UnitChar(uint unit)
{
  const QChar c(char16_t(unit & 0xFFFF));
  // Surrogates pass through unchanged, so a pair of adjacent units still forms its character in
  // the row text.
  return c.isPrint() || c.isSurrogate() ? c : QChar(u'.');
}

} // namespace

int TByteView::RowBytes() const
{
  switch (FMode) {
  case vmBinary: return FColumns;
  case vmHex: {
    // offset, two spaces, "hh " per byte, a space, a character per byte
    const int fit = (FColumns - OffsetDigits - 3) / 4;
    // A row takes 11 + 4n columns. With 80 columns, (80 - 11) / 4 = 17, which rounds down to 16
    // bytes per row; the result is always a multiple of 4 between 4 and 64.
    return qBound(4, fit / 4 * 4, 64);
  }
  default: return 0;
  }
}

bool TByteView::BigEndian() const
{
  // Unicode is read big-endian only when the data starts FE FF; any other start is read
  // little-endian.
  return FData.size() >= 2 && uchar(FData[0]) == 0xFE && uchar(FData[1]) == 0xFF;
}

uint TByteView::Unit(qint64 offset) const
{
  const uchar* p = reinterpret_cast<const uchar*>(FData.constData()) + offset;
  if (FMode != vmUnicode)
    return p[0];
  if (offset + 1 >= FData.size())
    return '.'; // odd last byte
  return BigEndian() ? uint(p[0]) << 8 | p[1] : uint(p[1]) << 8 | p[0];
}

// Start of the text line holding the unit at offset, never before the offset's chunk.
qint64 TByteView::LineStart(qint64 offset) const
{
  const int u = UnitSize();
  const qint64 floor = offset - offset % ChunkBytes;
  for (qint64 k = offset - u; k >= floor; k -= u) {
    const uint c = Unit(k);
    // A CR followed by LF does not end the line here; the LF after it does, so CRLF counts as a
    // single break.
    if (c == '\n' || (c == '\r' && Unit(k + u) != '\n'))
      return k + u;
  }
  return floor;
}

// One text row from offset: returns where the next row begins, and appends the row's text
// to *out when given.
qint64 TByteView::WalkTextRow(qint64 offset, QString* out) const
{
  const int u = UnitSize();
  const qint64 size = FData.size();
  // The row may not run past the end of the chunk that holds `offset`.
  const qint64 end = std::min(size, (offset / ChunkBytes + 1) * ChunkBytes);
  const auto& chars = ByteChars();
  int col = 0;
  qint64 i = offset;
  if (FMode == vmUnicode && i == 0 && size >= 2 && Unit(0) == 0xFEFF)
    i = 2; // the byte-order mark
  while (i < end) {
    // An odd trailing byte in Unicode mode advances by one byte.
    const int w = i + u <= size ? u : 1;
    const uint c = Unit(i);
    if (c == '\n' || c == '\r') {
      i += w;
      // The LF of a CRLF is consumed only if it lies inside the chunk.
      if (c == '\r' && i + u <= end && Unit(i) == '\n')
        i += u;
      break;
    }
    // A tab fills up to the next multiple of 8 columns; at column 3 it takes 5.
    int cols = c == '\t' ? TabWidth - col % TabWidth : 1;
    // A character that does not fit moves to the next row. When it is wider than a whole row at
    // column 0, it is clipped to FColumns so the row still advances.
    if (col + cols > FColumns) {
      if (col > 0)
        break;
      cols = FColumns;
    }
    if (out) {
      if (c == '\t')
        out->append(QString(cols, u' '));
      else
        out->append(FMode == vmUnicode ? UnitChar(c) : chars[c]);
    }
    col += cols;
    i += w;
  }
  return i;
}

QString TByteView::HexRow(qint64 offset, qint64* next) const
{
  const int rowBytes = RowBytes();
  const int n = int(std::min<qint64>(rowBytes, FData.size() - offset));
  const auto& chars = ByteChars();
  static const char digits[] = "0123456789ABCDEF";
  QString row = QString::number(offset, 16).toUpper().rightJustified(OffsetDigits, u'0');
  row.reserve(row.size() + 3 + 4 * rowBytes);
  row.append(u' ');
  // Missing bytes on a short last row are padded with spaces, keeping the character column
  // aligned.
  for (int j = 0; j < rowBytes; ++j) {
    row.append(u' ');
    if (j < n) {
      const uchar b = uchar(FData[offset + j]);
      row.append(QChar(digits[b >> 4])).append(QChar(digits[b & 15]));
    } else {
      row.append(QStringLiteral("  "));
    }
  }
  row.append(QStringLiteral("  "));
  for (int j = 0; j < n; ++j)
    row.append(chars[uchar(FData[offset + j])]);
  if (next)
    *next = offset + n;
  return row;
}

QString TByteView::BinaryRow(qint64 offset, qint64* next) const
{
  const int n = int(std::min<qint64>(RowBytes(), FData.size() - offset));
  const auto& chars = ByteChars();
  QString row(n, Qt::Uninitialized);
  for (int j = 0; j < n; ++j)
    row[j] = chars[uchar(FData[offset + j])];
  if (next)
    *next = offset + n;
  return row;
}

QString TByteView::RowText(qint64 offset, qint64* next) const
{
  // An offset outside the data gives an empty row, with the next row set to the data size.
  if (offset < 0 || offset >= FData.size()) {
    if (next)
      *next = FData.size();
    return {};
  }
  switch (FMode) {
  case vmHex: return HexRow(offset, next);
  case vmBinary: return BinaryRow(offset, next);
  default: {
    QString row;
    const qint64 n = WalkTextRow(offset, &row);
    if (next)
      *next = n;
    return row;
  }
  }
}

qint64 TByteView::NextRow(qint64 offset) const
{
  if (offset < 0 || offset >= FData.size())
    return FData.size();
  if (!IsText())
    return std::min<qint64>(offset + RowBytes(), FData.size());
  return WalkTextRow(offset, nullptr);
}

qint64 TByteView::RowStartAt(qint64 offset) const
{
  const qint64 size = FData.size();
  if (size == 0 || offset <= 0)
    return 0;
  offset = std::min(offset, size - 1);
  // With 16 bytes per row, offset 37 rounds down to row start 32.
  if (!IsText())
    return offset - offset % RowBytes();
  offset -= offset % UnitSize();
  qint64 row = LineStart(offset);
  for (;;) {
    const qint64 next = NextRow(row);
    // The walk stops at the row that contains `offset`, or when a row makes no progress.
    if (next > offset || next <= row)
      return row;
    row = next;
  }
}

qint64 TByteView::PreviousRow(qint64 offset) const
{
  if (offset <= 0)
    return 0;
  if (!IsText())
    return std::max<qint64>(0, RowStartAt(offset) - RowBytes());
  // In text mode the previous row is the row holding the unit just before `offset`.
  return RowStartAt(offset - UnitSize());
}

qint64 TByteView::LastPageStart(int rows) const
{
  if (FData.isEmpty())
    return 0;
  qint64 top = RowStartAt(FData.size() - 1);
  // Steps back from the last row rows - 1 times, stopping early at the start of the data.
  for (int i = 1; i < rows && top > 0; ++i)
    top = PreviousRow(top);
  return top;
}
