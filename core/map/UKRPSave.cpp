#include "core/map/UKRPSave.h"
#include "core/base/UCrc32.h"
#include "core/base/UErrors.h"
#include "core/map/UKRPReplacementFile.h"

#include <QDateTime>
#include <QFile>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr quint32 LocalSignature = 0x04034b50;
constexpr quint32 CentralSignature = 0x02014b50;
constexpr quint32 EndSignature = 0x06054b50;
constexpr quint32 Zip64EndSignature = 0x06064b50;
constexpr quint32 Zip64LocatorSignature = 0x07064b50;
constexpr quint16 Zip64Tag = 0x0001;
constexpr quint32 Max32 = 0xFFFFFFFF;
constexpr quint16 Max16 = 0xFFFF;
constexpr qint64 MaxDirectorySize = 512 * 1024 * 1024;

quint64 Get(const char* p, int bytes)
{
  quint64 v = 0;
  for (int i = bytes - 1; i >= 0; --i)
    v = v << 8 | quint8(p[i]);
  return v;
}

void Put(QByteArray& out, quint64 v, int bytes)
{
  for (int i = 0; i < bytes; ++i)
    out.append(char((v >> (8 * i)) & 0xFF));
}

bool ReadAt(int fd, char* data, qint64 size, qint64 at)
{
  while (size > 0) {
    const ssize_t n = pread(fd, data, size_t(size), at);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    data += n;
    size -= n;
    at += n;
  }
  return true;
}

// One central directory record. The fields that the record kept in its zip64 extra field
// (whatever their value) stay there, so an unchanged entry's record is rewritten byte for byte
// but for its offset.
struct RRecord {
  quint16 MadeBy = 0, Needed = 0, Flags = 0, Method = 0, Time = 0, Date = 0, InternalAttributes = 0;
  quint32 Crc = 0, ExternalAttributes = 0;
  quint64 CompressedSize = 0, Size = 0, Offset = 0;
  bool Zip64Size = false, Zip64CompressedSize = false, Zip64Offset = false;
  QByteArray Name, Comment;
  QList<QByteArray> Extras; // each block with its header; the zip64 block is left out
  int Zip64At = -1;         // where the zip64 block stood among them
  quint64 End = 0;          // where the entry's bytes end: next entry's header or the directory
};

struct RDirectory {
  QList<RRecord> Records;
  quint64 Start = 0;     // the first local header: bytes before it are kept as they are
  quint64 Directory = 0; // the central directory
  QByteArray Comment;
};

// Splits the extra field into blocks and takes the zip64 values out of it.
bool ParseExtras(RRecord& r, const char* p, qint64 size, bool zip64Disk)
{
  qint64 at = 0;
  while (at < size) {
    if (at + 4 > size)
      return false;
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

QByteArray EncodeRecord(const RRecord& r)
{
  const bool size64 = r.Zip64Size || r.Size >= Max32;
  const bool compressed64 = r.Zip64CompressedSize || r.CompressedSize >= Max32;
  const bool offset64 = r.Zip64Offset || r.Offset >= Max32;
  QByteArray zip64;
  if (size64)
    Put(zip64, r.Size, 8);
  if (compressed64)
    Put(zip64, r.CompressedSize, 8);
  if (offset64)
    Put(zip64, r.Offset, 8);
  QList<QByteArray> extras = r.Extras;
  if (r.Zip64At >= 0 || !zip64.isEmpty()) {
    QByteArray block;
    Put(block, Zip64Tag, 2);
    Put(block, quint64(zip64.size()), 2);
    extras.insert(std::max(r.Zip64At, 0), block + zip64);
  }
  const QByteArray extra = extras.join();
  QByteArray out;
  Put(out, CentralSignature, 4);
  Put(out, r.MadeBy, 2);
  Put(out, zip64.isEmpty() ? r.Needed : std::max<quint16>(r.Needed, 45), 2);
  Put(out, r.Flags, 2);
  Put(out, r.Method, 2);
  Put(out, r.Time, 2);
  Put(out, r.Date, 2);
  Put(out, r.Crc, 4);
  Put(out, compressed64 ? Max32 : r.CompressedSize, 4);
  Put(out, size64 ? Max32 : r.Size, 4);
  Put(out, quint64(r.Name.size()), 2);
  Put(out, quint64(extra.size()), 2);
  Put(out, quint64(r.Comment.size()), 2);
  Put(out, 0, 2); // disk
  Put(out, r.InternalAttributes, 2);
  Put(out, r.ExternalAttributes, 4);
  Put(out, offset64 ? Max32 : r.Offset, 4);
  return out + r.Name + extra + r.Comment;
}

QByteArray EncodeEnd(quint64 count, quint64 directory, quint64 size, const QByteArray& comment)
{
  QByteArray out;
  if (count >= Max16 || directory >= Max32 || size >= Max32) {
    const quint64 at = directory + size;
    Put(out, Zip64EndSignature, 4);
    Put(out, 44, 8);
    Put(out, 45, 2);
    Put(out, 45, 2);
    Put(out, 0, 4);
    Put(out, 0, 4);
    Put(out, count, 8);
    Put(out, count, 8);
    Put(out, size, 8);
    Put(out, directory, 8);
    Put(out, Zip64LocatorSignature, 4);
    Put(out, 0, 4);
    Put(out, at, 8);
    Put(out, 1, 4);
  }
  Put(out, EndSignature, 4);
  Put(out, 0, 2);
  Put(out, 0, 2);
  Put(out, std::min<quint64>(count, Max16), 2);
  Put(out, std::min<quint64>(count, Max16), 2);
  Put(out, std::min<quint64>(size, Max32), 4);
  Put(out, std::min<quint64>(directory, Max32), 4);
  Put(out, quint64(comment.size()), 2);
  return out + comment;
}

// The end record (zip64 when present), the central directory, and where each entry's bytes lie.
// Anything that does not add up exactly gives nullopt.
std::optional<RDirectory> ReadDirectory(int fd, quint64 fileSize)
{
  const qint64 tailSize = qint64(std::min<quint64>(fileSize, 22 + 0xFFFF + 20));
  QByteArray tail(tailSize, Qt::Uninitialized);
  if (!ReadAt(fd, tail.data(), tailSize, qint64(fileSize) - tailSize))
    return std::nullopt;
  qint64 end = tailSize - 22;
  while (end >= 0 && !(Get(tail.constData() + end, 4) == EndSignature &&
                       end + 22 + qint64(Get(tail.constData() + end + 20, 2)) == tailSize))
    --end;
  if (end < 0)
    return std::nullopt;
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
    if (Get(e - 16, 4) != 0 || at + 56 > directoryEnd - 20 || !ReadAt(fd, z, 56, qint64(at)) ||
        Get(z, 4) != Zip64EndSignature || Get(z + 16, 4) != 0 || Get(z + 20, 4) != 0 || Get(z + 24, 8) != Get(z + 32, 8))
      return std::nullopt;
    count = Get(z + 32, 8);
    size = Get(z + 40, 8);
    dir.Directory = Get(z + 48, 8);
    directoryEnd = at;
  } else if (count == Max16 || size == Max32 || dir.Directory == Max32) {
    return std::nullopt;
  }
  // Offsets counted from prefixed data (the directory lies elsewhere than it says) are left to libzip.
  if (dir.Directory + size != directoryEnd || size > quint64(MaxDirectorySize) || count > size / 46)
    return std::nullopt;
  QByteArray central(qint64(size), Qt::Uninitialized);
  if (!ReadAt(fd, central.data(), qint64(size), qint64(dir.Directory)))
    return std::nullopt;
  qint64 at = 0;
  dir.Records.reserve(qsizetype(count));
  for (quint64 i = 0; i < count; ++i) {
    qint64 used = 0;
    auto record = ParseRecord(central.constData() + at, central.size() - at, used);
    if (!record || record->Offset >= dir.Directory)
      return std::nullopt;
    dir.Records.append(std::move(*record));
    at += used;
  }
  if (at != central.size())
    return std::nullopt;

  // Each entry runs to the next local header in the file, or to the directory.
  QList<quint64> starts;
  starts.reserve(dir.Records.size());
  for (const auto& r : dir.Records)
    starts.append(r.Offset);
  std::sort(starts.begin(), starts.end());
  dir.Start = starts.isEmpty() ? dir.Directory : starts.first();
  for (auto& r : dir.Records) {
    const auto next = std::upper_bound(starts.cbegin(), starts.cend(), r.Offset);
    r.End = next == starts.cend() ? dir.Directory : *next;
    if (r.End - r.Offset < 30 || r.CompressedSize > r.End - r.Offset - 30)
      return std::nullopt;
  }
  return dir;
}

// Inside a run copied as one piece every byte keeps its place relative to the others; where a
// piece begins or ends, the entry must be what the directory says: a local header whose data
// ends within the entry's bytes.
bool HoldsTogether(int fd, const RRecord& r)
{
  char local[30];
  if (!ReadAt(fd, local, 30, qint64(r.Offset)) || Get(local, 4) != LocalSignature)
    return false;
  // The compressed size is known to fit (ReadDirectory), so nothing here can overflow.
  const quint64 dataEnd =
      r.Offset + 30 + Get(local + 26, 2) + Get(local + 28, 2) + r.CompressedSize + (Get(local + 6, 2) & 8 ? 12 : 0);
  return dataEnd <= r.End;
}

// DOS date and time of now, local time as ZIP tools write it.
std::pair<quint16, quint16> DosNow()
{
  const QDateTime now = QDateTime::currentDateTime();
  const QDate d = now.date();
  const QTime t = now.time();
  return {quint16(t.hour() << 11 | t.minute() << 5 | t.second() / 2),
          quint16(std::max(d.year() - 1980, 0) << 9 | d.month() << 5 | d.day())};
}

// A replaced entry keeps its name, host, attributes, comment and the extra fields that do not
// describe its old data or times.
RRecord NewRecord(const RRecord* old, const RKRPNewEntry& entry)
{
  RRecord r;
  if (old) {
    r.MadeBy = old->MadeBy;
    r.Name = old->Name;
    r.Comment = old->Comment;
    r.Flags = old->Flags & 0x800; // UTF-8 name
    r.ExternalAttributes = old->ExternalAttributes;
    for (const QByteArray& block : old->Extras)
      if (!QList<quint64>{0x9901, 0x5455, 0x000a}.contains(Get(block.constData(), 2)))
        r.Extras.append(block);
  } else {
    r.MadeBy = quint16(entry.Host << 8 | 63);
    r.Name = entry.Name;
    r.ExternalAttributes = entry.Folder ? 0 : 0100666u << 16;
  }
  if (entry.Folder)
    r.ExternalAttributes = 16;
  const bool deflated = !entry.Deflated.isEmpty();
  r.Needed = deflated || entry.Folder ? 20 : 10;
  r.Method = deflated ? 8 : 0;
  std::tie(r.Time, r.Date) = DosNow();
  r.Crc = Crc32(entry.Data);
  r.Size = quint64(entry.Data.size());
  r.CompressedSize = quint64(deflated ? entry.Deflated.size() : entry.Data.size());
  return r;
}

QByteArray LocalHeader(const RRecord& r)
{
  QByteArray out;
  Put(out, LocalSignature, 4);
  Put(out, r.Needed, 2);
  Put(out, r.Flags, 2);
  Put(out, r.Method, 2);
  Put(out, r.Time, 2);
  Put(out, r.Date, 2);
  Put(out, r.Crc, 4);
  Put(out, r.CompressedSize, 4);
  Put(out, r.Size, 4);
  Put(out, quint64(r.Name.size()), 2);
  Put(out, 0, 2);
  return out + r.Name;
}

// A piece of the new image: a range of the package (From >= 0) or bytes of our own.
struct RPiece {
  qint64 From = -1;
  qint64 Size = 0;
  QByteArray Bytes;
};

class TImage {
public:
  qint64 At = 0;
  QList<RPiece> Pieces;

  // Gives whether the range continues the last piece.
  bool Copy(qint64 from, qint64 size)
  {
    const bool continues = !Pieces.isEmpty() && Pieces.last().From >= 0 && Pieces.last().From + Pieces.last().Size == from;
    if (continues)
      Pieces.last().Size += size;
    else if (size > 0)
      Pieces.append({from, size, {}});
    At += size;
    return continues;
  }
  void Append(const QByteArray& bytes)
  {
    Pieces.append({-1, bytes.size(), bytes});
    At += bytes.size();
  }
};

[[noreturn]] void Fail(const QString& fileName)
{
  throw EKmseError(QStringLiteral("Cannot write map package \"%1\": %2.").arg(fileName, QString::fromLocal8Bit(strerror(errno))));
}

} // namespace

QByteArray DeflateIfSmaller(const QByteArray& data)
{
  if (data.isEmpty())
    return {};
  // qCompress adds a 4-byte length and the 6 bytes of the zlib wrapper to the raw stream.
  const QByteArray z = qCompress(data, 6);
  if (z.size() - 10 >= data.size())
    return {};
  return z.mid(6, z.size() - 10);
}

bool SavePackageByCopying(const QString& fileName, const QByteArrayList& rawNames, const RKRPChanges& changes)
{
  const QByteArray path = QFile::encodeName(fileName);
  const int in = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  if (in < 0)
    Fail(fileName);
  struct Closer {
    int Fd;
    ~Closer() { ::close(Fd); }
  } closer{in};
  struct stat package {};
  if (fstat(in, &package) != 0)
    Fail(fileName);
  const auto dir = ReadDirectory(in, quint64(package.st_size));
  if (!dir || dir->Records.size() != rawNames.size())
    return false;
  for (qsizetype i = 0; i < rawNames.size(); ++i)
    if (dir->Records[i].Name != rawNames[i])
      return false;

  TImage image;
  image.Copy(0, qint64(dir->Start));
  QByteArray central;
  quint64 count = 0;
  auto putNew = [&](const RRecord* old, const RKRPNewEntry& entry) {
    RRecord r = NewRecord(old, entry);
    r.Offset = quint64(image.At);
    image.Append(LocalHeader(r));
    image.Append(entry.Deflated.isEmpty() ? entry.Data : entry.Deflated);
    central += EncodeRecord(r);
  };
  QList<const RRecord*> edges; // entries where a copied piece begins or ends
  const RRecord* previous = nullptr;
  for (qsizetype i = 0; i < dir->Records.size(); ++i) {
    if (changes.Removed.contains(int(i)))
      continue;
    ++count;
    if (changes.Entry && changes.Entry->Replaces == i) {
      putNew(&dir->Records[i], *changes.Entry);
      continue;
    }
    RRecord r = dir->Records[i];
    const quint64 offset = quint64(image.At);
    if (!image.Copy(qint64(r.Offset), qint64(r.End - r.Offset)))
      edges << previous << &dir->Records[i];
    previous = &dir->Records[i];
    r.Offset = offset;
    central += EncodeRecord(r);
  }
  edges << previous;
  for (const RRecord* r : edges)
    if (r && !HoldsTogether(in, *r))
      return false;
  if (changes.Entry && changes.Entry->Replaces < 0) {
    ++count;
    putNew(nullptr, *changes.Entry);
  }
  const quint64 directory = quint64(image.At);
  image.Append(central + EncodeEnd(count, directory, quint64(central.size()), dir->Comment));

  TKRPReplacementFile out;
  if (!out.Create(path, package))
    Fail(fileName);
  qint64 at = 0;
  for (const RPiece& piece : image.Pieces) {
    const bool ok = piece.From >= 0 ? out.CopyFrom(in, piece.From, piece.Size, at)
                                    : out.Write(piece.Bytes.constData(), piece.Size, at);
    if (!ok)
      Fail(fileName);
    at += piece.Size;
  }
  if (!out.Commit())
    Fail(fileName);
  return true;
}
