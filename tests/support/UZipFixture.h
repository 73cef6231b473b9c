#pragma once
#include "core/base/UCrc32.h"
#include <QByteArray>
#include <QList>
#include <QString>

// ZIP files written and read byte by byte, so that tests control (and can check) names, flags,
// hosts, attributes and compressed data exactly.
struct RZipFixtureEntry {
  QByteArray Name;           // raw bytes as stored
  QByteArray Data;           // uncompressed content
  bool Deflate = true;       // deflate (when it helps nothing, still deflated: tests decide)
  bool Utf8Flag = false;     // general-purpose bit 11
  int Host = 3;              // version-made-by high byte (0 MS-DOS, 3 Unix, 11 NTFS as legacy tools write it)
  quint32 Attributes = 0;    // external file attributes
  bool DataDescriptor = false; // sizes and CRC after the data (bit 3)
  bool BadCrc = false;       // store a wrong CRC
  QByteArray Before = {};    // bytes before the local header (prefixed data, gaps); offsets stay absolute
};

QByteArray BuildZip(const QList<RZipFixtureEntry>& entries, const QByteArray& comment = {});
void WriteZip(const QString& fileName, const QList<RZipFixtureEntry>& entries);
// A plain package: name -> content, deflated, Unix host, in the order given.
void WritePackage(const QString& fileName, const QList<std::pair<QString, QByteArray>>& files);

// One central-directory record as read back from a file.
struct RZipDirEntry {
  QByteArray Name;
  quint16 Flags = 0;
  int Host = 0;
  quint16 Method = 0;
  quint32 Crc = 0;
  quint32 Attributes = 0;
  qint64 CompressedSize = 0;
  qint64 Size = 0;
  QByteArray CompressedData; // the bytes following the local header
};
// Empty list when the bytes hold no readable end record (no zip64 support: fixtures are small).
QList<RZipDirEntry> ReadZipDirectory(const QByteArray& zip);
QList<RZipDirEntry> ReadZipDirectoryOf(const QString& fileName);

QByteArray RawDeflate(const QByteArray& data);
QByteArray ReadAll(const QString& fileName);
void WriteAll(const QString& fileName, const QByteArray& data);
