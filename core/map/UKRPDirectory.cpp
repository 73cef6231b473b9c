#include "core/map/UKRPDirectory.h"
#include "core/base/UCrc32.h"
#include "core/map/UKRPNames.h"

#include <algorithm>

namespace {

constexpr qint64 MaxDirectorySize = 512 * 1024 * 1024;

// Splits the extra field into blocks and takes the zip64 values out of it.
bool ParseExtras(RRecord& r, const char* p, qint64 size, bool zip64Disk)
{
  qint64 at = 0;
  while (at < size) {
    if (at + 4 > size) { // padding too short for a block: kept as it is
      r.Extras.append(QByteArray(p + at, size - at));
      break;
    }
    const quint16 tag = quint16(Get(p + at, 2));
    const qint64 length = qint64(Get(p + at + 2, 2));
    if (at + 4 + length > size)
      return false;
    if (tag != Zip64Tag) {
      r.Extras.append(QByteArray(p + at, 4 + length));
    } else {
      r.Zip64At = int(r.Extras.size());
      const char* value = p + at + 4;
      const char* end = value + length;
      for (auto [present, field] : {std::pair{r.Zip64Size, &r.Size}, std::pair{r.Zip64CompressedSize, &r.CompressedSize},
                                    std::pair{r.Zip64Offset, &r.Offset}}) {
        if (!present)
          continue;
        if (value + 8 > end)
          return false;
        *field = Get(value, 8);
        value += 8;
      }
      // Trailing bytes (a disk number among them) would be lost on rewriting.
      if (value != end || zip64Disk)
        return false;
    }
    at += 4 + length;
  }
  return true;
}

std::optional<RRecord> ParseRecord(const char* p, qint64 available, qint64& used)
{
  if (available < 46 || Get(p, 4) != CentralSignature)
    return std::nullopt;
  RRecord r;
  r.MadeBy = quint16(Get(p + 4, 2));
  r.Needed = quint16(Get(p + 6, 2));
  r.Flags = quint16(Get(p + 8, 2));
  r.Method = quint16(Get(p + 10, 2));
  r.Time = quint16(Get(p + 12, 2));
  r.Date = quint16(Get(p + 14, 2));
  r.Crc = quint32(Get(p + 16, 4));
  r.CompressedSize = Get(p + 20, 4);
  r.Size = Get(p + 24, 4);
  const qint64 nameLength = qint64(Get(p + 28, 2)), extraLength = qint64(Get(p + 30, 2)),
               commentLength = qint64(Get(p + 32, 2));
  const quint64 disk = Get(p + 34, 2);
  r.InternalAttributes = quint16(Get(p + 36, 2));
  r.ExternalAttributes = quint32(Get(p + 38, 4));
  r.Offset = Get(p + 42, 4);
  used = 46 + nameLength + extraLength + commentLength;
  if (used > available || (disk != 0 && disk != Max16))
    return std::nullopt;
  r.Zip64Size = r.Size == Max32;
  r.Zip64CompressedSize = r.CompressedSize == Max32;
  r.Zip64Offset = r.Offset == Max32;
  r.Name = QByteArray(p + 46, nameLength);
  r.Comment = QByteArray(p + 46 + nameLength + extraLength, commentLength);
  if (!ParseExtras(r, p + 46 + nameLength, extraLength, disk == Max16))
    return std::nullopt;
  if ((r.Zip64Size || r.Zip64CompressedSize || r.Zip64Offset) && r.Zip64At < 0)
    return std::nullopt;
  return r;
}

} // namespace

quint64 RDirectory::EntryEnd(quint64 offset) const
{
  const auto next = std::upper_bound(Starts.cbegin(), Starts.cend(), offset);
  return next == Starts.cend() ? Directory : *next;
}

namespace {

// The directory that the end record at `end` of `tail` (the file's last bytes) describes; with
// `shifted`, offsets that all lie short by as much as the directory does are taken as shifted.
// `started` tells whether records went to `take` before a failure.
std::optional<RDirectory> DirectoryAt(const TReadAt& read, quint64 fileSize, const QByteArray& tail, qint64 end,
                                      bool shifted, const std::function<void(RRecord&&)>& take,
                                      const TExpectRecords& expect, bool& started)
{
  const qint64 tailSize = tail.size();
  const char* e = tail.constData() + end;
  RDirectory dir;
  dir.Comment = tail.mid(end + 22);
  if (Get(e + 4, 2) != 0 || Get(e + 6, 2) != 0 || Get(e + 8, 2) != Get(e + 10, 2))
    return std::nullopt;
  quint64 count = Get(e + 10, 2), size = Get(e + 12, 4);
  dir.Directory = Get(e + 16, 4);
  quint64 directoryEnd = fileSize - quint64(tailSize - end);
  if (end >= 20 && Get(e - 20, 4) == Zip64LocatorSignature) {
    const quint64 at = Get(e - 12, 8);
    char z[56];
    if (Get(e - 16, 4) != 0 || at + 56 > directoryEnd - 20 || !read(z, 56, qint64(at)) || Get(z, 4) != Zip64EndSignature ||
        Get(z + 16, 4) != 0 || Get(z + 20, 4) != 0 || Get(z + 24, 8) != Get(z + 32, 8))
      return std::nullopt;
    count = Get(z + 32, 8);
    size = Get(z + 40, 8);
    dir.Directory = Get(z + 48, 8);
    directoryEnd = at;
  } else if (count == Max16 || size == Max32 || dir.Directory == Max32) {
    return std::nullopt;
  }
  if (size > quint64(MaxDirectorySize) || count > size / 46 || size > directoryEnd || dir.Directory > directoryEnd - size)
    return std::nullopt;
  // Bytes put before the archive without correcting its offsets: every offset lies short by as
  // much as the directory does.
  const quint64 shift = directoryEnd - size - dir.Directory;
  if (shift > 0 && !shifted)
    return std::nullopt;
  dir.Directory += shift;
  // Read a window at a time, never the whole directory at once: a package of a hundred thousand
  // entries has a directory of some ten megabytes.
  constexpr qint64 Window = 1 << 20, MaxRecord = 46 + 3 * 0xFFFF;
  QByteArray window;
  qint64 windowAt = 0; // where the window begins in the directory
  started = true;
  dir.Starts.reserve(qsizetype(count));
  if (expect)
    expect(qsizetype(count), qsizetype(size));
  const qint64 total = qint64(size);
  qint64 at = 0;
  for (quint64 i = 0; i < count; ++i) {
    if (at + std::min(total - at, MaxRecord) > windowAt + window.size()) {
      window.resize(qsizetype(std::min(total - at, Window + MaxRecord)));
      windowAt = at;
      if (!read(window.data(), window.size(), qint64(dir.Directory) + at))
        return std::nullopt;
    }
    qint64 used = 0;
    auto record = ParseRecord(window.constData() + (at - windowAt), windowAt + window.size() - at, used);
    if (!record || record->Offset + shift >= dir.Directory)
      return std::nullopt;
    record->Offset += shift;
    dir.Starts.append(record->Offset);
    take(std::move(*record));
    at += used;
  }
  if (at != total)
    return std::nullopt;
  if (!std::is_sorted(dir.Starts.cbegin(), dir.Starts.cend())) // as they nearly always are
    std::sort(dir.Starts.begin(), dir.Starts.end());
  if (std::adjacent_find(dir.Starts.cbegin(), dir.Starts.cend()) != dir.Starts.cend())
    dir.Unwritable = QStringLiteral("damaged package: entries overlap");
  dir.Start = dir.Starts.isEmpty() ? dir.Directory : dir.Starts.first();
  if (shift > 0 || dir.Start > 0)
    dir.Unwritable = QStringLiteral("data lies before the archive (a program or another file joined in front "
                                    "of it); such packages are read but not written");
  return dir;
}

} // namespace

std::optional<RDirectory> ReadDirectory(const TReadAt& read, quint64 fileSize, QString& why,
                                        const std::function<void(RRecord&&)>& take, const TExpectRecords& expect)
{
  why = QStringLiteral("damaged package: its directory does not add up");
  const qint64 tailSize = qint64(std::min<quint64>(fileSize, 22 + 0xFFFF + 20));
  QByteArray tail(tailSize, Qt::Uninitialized);
  if (!read(tail.data(), tailSize, qint64(fileSize) - tailSize))
    return std::nullopt;
  // End records whose comment reaches exactly the end of the file, the last first.
  QList<qint64> ends;
  for (qint64 at = tailSize - 22; at >= 0; --at)
    if (Get(tail.constData() + at, 4) == EndSignature && at + 22 + qint64(Get(tail.constData() + at + 20, 2)) == tailSize)
      ends.append(at);
  // The first that adds up as it stands, else the first that does once shifted.
  for (bool shifted : {false, true})
    for (qint64 end : ends) {
      bool started = false;
      auto dir = DirectoryAt(read, fileSize, tail, end, shifted, take, expect, started);
      if (!dir && started)
        return std::nullopt; // a directory that breaks off: damaged
      if (dir) {
        // Readers that search the end record differently would see another archive.
        for (const char* signature : {"PK\x05\x06", "PK\x06\x06", "PK\x06\x07"})
          if (ends.size() > 1 || dir->Comment.contains(signature))
            dir->Unwritable = QStringLiteral("damaged package: its comment holds a second end record");
        why.clear();
        return dir;
      }
    }
  return std::nullopt;
}

QByteArray LocalHead(const TReadAt& read, const RRecord& r)
{
  if (r.End < r.Offset + 30 || r.CompressedSize > r.End - r.Offset - 30)
    return {};
  // One read where the local name is as long as the central one, as it nearly always is.
  QByteArray head(qsizetype(std::min<quint64>(30 + quint64(r.Name.size()), r.End - r.Offset)), Qt::Uninitialized);
  if (!read(head.data(), head.size(), qint64(r.Offset)) || Get(head.constData(), 4) != LocalSignature)
    return {};
  const quint64 nameLength = Get(head.constData() + 26, 2);
  const quint64 dataEnd = r.Offset + 30 + nameLength + Get(head.constData() + 28, 2) + r.CompressedSize +
                          (Get(head.constData() + 6, 2) & 8 ? 12 : 0);
  if (dataEnd > r.End)
    return {};
  if (quint64(head.size()) != 30 + nameLength) {
    head.resize(qsizetype(30 + nameLength));
    if (!read(head.data(), head.size(), qint64(r.Offset)))
      return {};
  }
  return head;
}

namespace {
constexpr quint16 UnicodePathTag = 0x7075;
}

QString DecodedName(const RRecord& r)
{
  for (const QByteArray& block : r.Extras)
    if (block.size() >= 9 && Get(block.constData(), 2) == UnicodePathTag && block[4] == 1 &&
        Get(block.constData() + 5, 4) == Crc32(r.Name))
      return QString::fromUtf8(block.mid(9));
  return DecodeEntryName(r.Name, r.Flags & 0x800, r.MadeBy >> 8);
}

qint64 DataStart(const TReadAt& read, const RRecord& r)
{
  char head[30];
  if (!read(head, 30, qint64(r.Offset)) || Get(head, 4) != LocalSignature)
    return -1;
  return qint64(r.Offset + 30 + Get(head + 26, 2) + Get(head + 28, 2));
}

bool PlainName(const RRecord& r)
{
  for (const char c : r.Name)
    if (quint8(c) >= 128)
      return false;
  for (const QByteArray& block : r.Extras)
    if (block.size() >= 2 && Get(block.constData(), 2) == UnicodePathTag)
      return false;
  return true;
}
