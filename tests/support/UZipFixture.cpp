/*
 * Builds and parses ZIP archives byte by byte in little-endian order. BuildZip writes each entry's
 * optional Before bytes, local header, data and optional data descriptor into one buffer. At the
 * same time it collects central-directory records in a second buffer, then appends that directory
 * and the end record. ReadZipDirectory walks the same structures back from the end record.
 * WriteAll, ReadAll and the Write helpers wrap these for files on disk.
 */
#include "UZipFixture.h"
#include "core/base/UCrc32.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <stdexcept>

namespace {

// Little-endian: 0x1234 appends 0x34 then 0x12; bits above 16 are dropped.
void Put16(QByteArray& out, quint32 v)
{
  out.append(char(v & 0xFF));
  out.append(char((v >> 8) & 0xFF));
}

void Put32(QByteArray& out, quint32 v)
{
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// No bounds check: callers test the length before reading.
quint32 Get16(const QByteArray& b, qsizetype at)
{
  return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8;
}

quint32 Get32(const QByteArray& b, qsizetype at) { return Get16(b, at) | Get16(b, at + 2) << 16; }

} // namespace

QByteArray RawDeflate(const QByteArray& data)
{
  // qCompress: 4-byte length, 2-byte zlib header, raw deflate, 4-byte Adler-32.
  const QByteArray z = qCompress(data, 6);
  // A 30-byte result keeps bytes 6 to 25, the bare deflate stream.
  return z.mid(6, z.size() - 10);
}

QByteArray BuildZip(const QList<RZipFixtureEntry>& entries, const QByteArray& comment)
{
  QByteArray out, central;
  for (const auto& e : entries) {
    const QByteArray packed = e.Deflate ? RawDeflate(e.Data) : e.Data;
    // XOR with a fixed nonzero mask makes every bad CRC differ from the real one, in both headers
    // and in the descriptor.
    const quint32 crc = Crc32(e.Data) ^ (e.BadCrc ? 0x5A5A5A5Au : 0u);
    const quint32 flags = (e.Utf8Flag ? 0x800u : 0u) | (e.DataDescriptor ? 0x8u : 0u);
    const quint32 method = e.Deflate ? 8 : 0;
    out.append(e.Before);
    // Taken after Before, so the central record points at the local header and not at the gap.
    const quint32 offset = quint32(out.size());
    Put32(out, 0x04034b50);
    Put16(out, 20);
    Put16(out, flags);
    Put16(out, method);
    Put32(out, 0x00210000); // 1980-01-01 00:00
    // With a data descriptor the local header leaves the CRC and sizes zero and the real values
    // follow the data; the central record below always carries them.
    Put32(out, e.DataDescriptor ? 0 : crc);
    Put32(out, e.DataDescriptor ? 0 : quint32(packed.size()));
    Put32(out, e.DataDescriptor ? 0 : quint32(e.Data.size()));
    Put16(out, quint32(e.Name.size()));
    Put16(out, 0);
    out.append(e.Name);
    out.append(packed);
    if (e.DataDescriptor) {
      Put32(out, 0x08074b50);
      Put32(out, crc);
      Put32(out, quint32(packed.size()));
      Put32(out, quint32(e.Data.size()));
    }
    Put32(central, 0x02014b50);
    // Host goes in the high byte beside version 20: Host 3 gives 0x0314.
    Put16(central, quint32(e.Host) << 8 | 20);
    Put16(central, 20);
    Put16(central, flags);
    Put16(central, method);
    Put32(central, 0x00210000);
    Put32(central, crc);
    Put32(central, quint32(packed.size()));
    Put32(central, quint32(e.Data.size()));
    Put16(central, quint32(e.Name.size()));
    Put16(central, 0);
    Put16(central, 0);
    Put16(central, 0);
    Put16(central, 0);
    Put32(central, e.Attributes);
    Put32(central, offset);
    central.append(e.Name);
  }
  // Every local entry precedes the directory, so its offset is the buffer length at this point.
  const quint32 centralOffset = quint32(out.size());
  out.append(central);
  // End record: disk numbers zero, the entry count twice, the directory's size and offset, then
  // the comment and its length.
  Put32(out, 0x06054b50);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, quint32(entries.size()));
  Put16(out, quint32(entries.size()));
  Put32(out, quint32(central.size()));
  Put32(out, centralOffset);
  Put16(out, quint32(comment.size()));
  out.append(comment);
  return out;
}

void WriteAll(const QString& fileName, const QByteArray& data)
{
  QDir().mkpath(QFileInfo(fileName).absolutePath());
  QFile file(fileName);
  // A short write throws as well, so a partial fixture is never left behind silently.
  if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
    throw std::runtime_error("cannot write fixture " + fileName.toStdString());
}

QByteArray ReadAll(const QString& fileName)
{
  QFile file(fileName);
  // An unreadable file gives the same empty result as an empty one.
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return file.readAll();
}

void WriteZip(const QString& fileName, const QList<RZipFixtureEntry>& entries) { WriteAll(fileName, BuildZip(entries)); }

void WritePackage(const QString& fileName, const QList<std::pair<QString, QByteArray>>& files)
{
  QList<RZipFixtureEntry> entries;
  for (const auto& [name, data] : files) {
    RZipFixtureEntry e;
    e.Name = name.toUtf8();
    e.Data = data;
    // Empty entries are stored uncompressed; names ending in "/" get attribute value 16, all
    // others 0.
    e.Deflate = !data.isEmpty();
    e.Attributes = name.endsWith(u'/') ? 16 : 0;
    entries.append(e);
  }
  WriteZip(fileName, entries);
}

QList<RZipDirEntry> ReadZipDirectory(const QByteArray& zip)
{
  // The last signature found is taken as the end record, which has 22 fixed bytes before its
  // comment.
  const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
  if (end < 0 || end + 22 > zip.size())
    return {};
  // Total entry count sits at +10 and the directory offset at +16.
  const quint32 count = Get16(zip, end + 10);
  qsizetype at = Get32(zip, end + 16);
  QList<RZipDirEntry> list;
  for (quint32 i = 0; i < count; ++i) {
    // A record running past the end or lacking the central signature discards the whole list.
    if (at + 46 > zip.size() || Get32(zip, at) != 0x02014b50)
      return {};
    RZipDirEntry e;
    e.Host = int(Get16(zip, at + 4) >> 8);
    e.Flags = quint16(Get16(zip, at + 8));
    e.Method = quint16(Get16(zip, at + 10));
    e.Crc = Get32(zip, at + 16);
    e.CompressedSize = Get32(zip, at + 20);
    e.Size = Get32(zip, at + 24);
    const quint32 nameLength = Get16(zip, at + 28), extra = Get16(zip, at + 30), commentLength = Get16(zip, at + 32);
    e.Attributes = Get32(zip, at + 38);
    const qsizetype local = Get32(zip, at + 42);
    e.Name = zip.mid(at + 46, nameLength);
    // Data starts after the 30-byte local header plus that header's own name and extra lengths,
    // which may differ from the central ones; mid clamps a size that runs past the end.
    if (local + 30 <= zip.size()) {
      const qsizetype data = local + 30 + Get16(zip, local + 26) + Get16(zip, local + 28);
      e.CompressedData = zip.mid(data, e.CompressedSize);
    }
    list.append(e);
    // 46 fixed bytes plus the three variable fields lead to the next record.
    at += 46 + nameLength + extra + commentLength;
  }
  return list;
}

QList<RZipDirEntry> ReadZipDirectoryOf(const QString& fileName) { return ReadZipDirectory(ReadAll(fileName)); }
