#pragma once
#include <QByteArray>
#include <QString>

enum TViewMode { vmText = 0, vmBinary = 1, vmHex = 2, vmUnicode = 3 };

// Lays out the rows of a byte buffer in one of the viewer's modes. Rows are found from any
// row start with bounded work, so a view of any size only lays out the rows it shows:
//  - text: legacy code page, lines broken at CR, LF or CR LF and wrapped at Columns();
//  - binary: rows of Columns() bytes;
//  - hex: offset, bytes in hexadecimal and as characters, as many bytes as fit Columns();
//  - UTF-16: like text over 16-bit units (little-endian unless the data starts with FE FF).
// Lines longer than ChunkBytes are also broken at every multiple of ChunkBytes, which bounds
// the search for the start of a row.
class TByteView {
public:
  static constexpr qint64 ChunkBytes = 65536;

  void SetContent(const QByteArray& bytes) { FData = bytes; }
  const QByteArray& Content() const { return FData; }
  qint64 Size() const { return FData.size(); }
  void SetMode(TViewMode mode) { FMode = mode; }
  TViewMode Mode() const { return FMode; }
  void SetColumns(int columns) { FColumns = columns < 1 ? 1 : columns; }
  int Columns() const { return FColumns; }
  // Bytes per row in the binary and hexadecimal modes; 0 in the text modes.
  int RowBytes() const;

  // The row that starts at offset (a row start below Size()) and, in *next, where the next begins.
  QString RowText(qint64 offset, qint64* next = nullptr) const;
  qint64 NextRow(qint64 offset) const;
  qint64 PreviousRow(qint64 offset) const; // 0 for the first row
  qint64 RowStartAt(qint64 offset) const;  // start of the row holding the byte at offset
  // The top row that shows the last row at the bottom of a page of the given height.
  qint64 LastPageStart(int rows) const;

private:
  bool IsText() const { return FMode == vmText || FMode == vmUnicode; }
  int UnitSize() const { return FMode == vmUnicode ? 2 : 1; }
  bool BigEndian() const;
  uint Unit(qint64 offset) const;
  qint64 LineStart(qint64 offset) const;
  qint64 WalkTextRow(qint64 offset, QString* out) const;
  QString HexRow(qint64 offset, qint64* next) const;
  QString BinaryRow(qint64 offset, qint64* next) const;

  QByteArray FData;
  TViewMode FMode = vmText;
  int FColumns = 65;
};
