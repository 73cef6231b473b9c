#include "core/map/UKRPSave.h"
#include "core/base/UCrc32.h"
#include "core/base/UErrors.h"
#include "core/base/ULegacyCodec.h"
#include "core/base/UPlatformFile.h"
#include "core/map/UKRPNames.h"

#include <QDateTime>
#include <QFile>
#include <algorithm>
#include <array>
#include <functional>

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

using TReadAt = std::function<bool(char* data, qint64 size, qint64 at)>;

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
// The end record is the one whose comment reaches exactly the end of the file. Anything that does
// not add up exactly gives nullopt, with `why` set.
std::optional<RDirectory> ReadDirectory(const TReadAt& read, quint64 fileSize, QString& why)
{
  why = QStringLiteral("damaged package: its directory does not add up (or data lies before the archive)");
  const qint64 tailSize = qint64(std::min<quint64>(fileSize, 22 + 0xFFFF + 20));
  QByteArray tail(tailSize, Qt::Uninitialized);
  if (!read(tail.data(), tailSize, qint64(fileSize) - tailSize))
    return std::nullopt;
  auto endsHere = [&](qint64 at) {
    return Get(tail.constData() + at, 4) == EndSignature && at + 22 + qint64(Get(tail.constData() + at + 20, 2)) == tailSize;
  };
  qint64 end = tailSize - 22;
  while (end >= 0 && !endsHere(end))
    --end;
  if (end < 0)
    return std::nullopt;
  const char* e = tail.constData() + end;
  RDirectory dir;
  dir.Comment = tail.mid(end + 22);
  // Readers that search the end record differently would see another archive.
  bool ambiguous = false;
  for (qint64 at = end - 1; at >= 0 && !ambiguous; --at)
    ambiguous = endsHere(at);
  for (const char* signature : {"PK\x05\x06", "PK\x06\x06", "PK\x06\x07"})
    ambiguous = ambiguous || dir.Comment.contains(signature);
  if (ambiguous) {
    why = QStringLiteral("damaged package: its comment holds a second end record");
    return std::nullopt;
  }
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
  if (dir.Directory + size != directoryEnd || size > quint64(MaxDirectorySize) || count > size / 46)
    return std::nullopt;
  QByteArray central(qint64(size), Qt::Uninitialized);
  if (!read(central.data(), qint64(size), qint64(dir.Directory)))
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
  if (std::adjacent_find(starts.cbegin(), starts.cend()) != starts.cend()) {
    why = QStringLiteral("damaged package: entries overlap");
    return std::nullopt;
  }
  dir.Start = starts.isEmpty() ? dir.Directory : starts.first();
  for (auto& r : dir.Records) {
    const auto next = std::upper_bound(starts.cbegin(), starts.cend(), r.Offset);
    r.End = next == starts.cend() ? dir.Directory : *next;
    if (r.End - r.Offset < 30 || r.CompressedSize > r.End - r.Offset - 30)
      return std::nullopt;
  }
  why.clear();
  return dir;
}

// The local header's fixed part and name; empty unless its data ends within the entry's bytes,
// as the directory says.
QByteArray LocalHead(const TReadAt& read, const RRecord& r)
{
  // One read where the local name is as long as the central one, as it nearly always is.
  QByteArray head(qsizetype(std::min<quint64>(30 + quint64(r.Name.size()), r.End - r.Offset)), Qt::Uninitialized);
  if (!read(head.data(), head.size(), qint64(r.Offset)) || Get(head.constData(), 4) != LocalSignature)
    return {};
  // The compressed size is known to fit (ReadDirectory), so nothing here can overflow.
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

// The name as libzip and the editor list it: an Info-ZIP Unicode path field, when it belongs to
// the stored name, gives the name in UTF-8.
QString DecodedName(const RRecord& r)
{
  for (const QByteArray& block : r.Extras)
    if (block.size() >= 9 && Get(block.constData(), 2) == 0x7075 && block[4] == 1 &&
        Get(block.constData() + 5, 4) == Crc32(r.Name))
      return QString::fromUtf8(block.mid(9));
  return DecodeEntryName(r.Name, r.Flags & 0x800, r.MadeBy >> 8);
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
RRecord NewRecord(const RRecord* old, const RKRPNewEntry& entry, const QByteArray& name)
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
    const bool high = std::any_of(name.cbegin(), name.cend(), [](char c) { return quint8(c) >= 128; });
    r.MadeBy = quint16((high ? 11 : entry.Folder ? 0 : 3) << 8 | 63);
    r.Name = name;
    r.ExternalAttributes = entry.Folder ? 0 : 0100666u << 16;
  }
  if (entry.Folder)
    r.ExternalAttributes = 16;
  const bool deflated = entry.Data.Deflated();
  r.Needed = deflated || entry.Folder ? 20 : 10;
  r.Method = deflated ? 8 : 0;
  std::tie(r.Time, r.Date) = DosNow();
  r.Crc = entry.Data.Crc();
  r.Size = entry.Data.Size();
  r.CompressedSize = entry.Data.StoredSize();
  return r;
}

// A local header holds both sizes in its zip64 field once either needs it.
QByteArray LocalHeader(const RRecord& r)
{
  const bool zip64 = r.Size >= Max32 || r.CompressedSize >= Max32;
  QByteArray extra;
  if (zip64) {
    Put(extra, Zip64Tag, 2);
    Put(extra, 16, 2);
    Put(extra, r.Size, 8);
    Put(extra, r.CompressedSize, 8);
  }
  QByteArray out;
  Put(out, LocalSignature, 4);
  Put(out, zip64 ? std::max<quint16>(r.Needed, 45) : r.Needed, 2);
  Put(out, r.Flags, 2);
  Put(out, r.Method, 2);
  Put(out, r.Time, 2);
  Put(out, r.Date, 2);
  Put(out, r.Crc, 4);
  Put(out, zip64 ? Max32 : r.CompressedSize, 4);
  Put(out, zip64 ? Max32 : r.Size, 4);
  Put(out, quint64(r.Name.size()), 2);
  Put(out, quint64(extra.size()), 2);
  return out + r.Name + extra;
}

// A piece of the new image: a range of the package (From >= 0), a new entry's data, or bytes of our own.
struct RPiece {
  qint64 From = -1;
  qint64 Size = 0;
  QByteArray Bytes;
  const TKRPEntryData* Data = nullptr;
};

class TImage {
public:
  qint64 At = 0;
  QList<RPiece> Pieces;

  // A range that continues the last one makes one piece with it, copied at once.
  void Copy(qint64 from, qint64 size)
  {
    if (!Pieces.isEmpty() && Pieces.last().From >= 0 && Pieces.last().From + Pieces.last().Size == from)
      Pieces.last().Size += size;
    else if (size > 0)
      Pieces.append({from, size, {}});
    At += size;
  }
  void Append(const QByteArray& bytes)
  {
    Pieces.append({-1, bytes.size(), bytes});
    At += bytes.size();
  }
  void Append(const TKRPEntryData& data)
  {
    Pieces.append({-1, qint64(data.StoredSize()), {}, &data});
    At += qint64(data.StoredSize());
  }
};

// An entry of the new image as the directory read back from it must show it.
struct RPlanned {
  RRecord Record;
  QByteArray Head;                  // local header's fixed part and name
  const TKRPEntryData* New = nullptr; // its data is read back too
};

// Reads the new image back as any reader would and checks that every entry is where, and what,
// the writer meant: a writer's fault must end in an error, not in a renamed broken package.
bool ReadsBackAsPlanned(const TReadAt& read, qint64 size, const QList<RPlanned>& planned, const QByteArray& comment)
{
  QString why;
  const auto dir = ReadDirectory(read, quint64(size), why);
  if (!dir || dir->Records.size() != planned.size() || dir->Comment != comment)
    return false;
  for (qsizetype i = 0; i < planned.size(); ++i) {
    const RRecord& a = dir->Records[i];
    const RRecord& b = planned[i].Record;
    if (a.Name != b.Name || a.Offset != b.Offset || a.Crc != b.Crc || a.Size != b.Size ||
        a.CompressedSize != b.CompressedSize || a.Method != b.Method || LocalHead(read, a) != planned[i].Head)
      return false;
    if (const TKRPEntryData* data = planned[i].New) {
      const qint64 at = qint64(a.End - a.CompressedSize), size = qint64(data->StoredSize());
      constexpr qint64 Chunk = 1 << 20;
      QByteArray back(qsizetype(std::min<qint64>(Chunk, size)), Qt::Uninitialized), meant(back.size(), Qt::Uninitialized);
      for (qint64 done = 0; done < size; done += Chunk) {
        const qint64 n = std::min<qint64>(Chunk, size - done);
        if (!read(back.data(), n, at + done) || !data->ReadStored(meant.data(), n, done) ||
            std::memcmp(back.constData(), meant.constData(), size_t(n)) != 0)
          return false;
      }
    }
  }
  return true;
}

// Which entries go and which entry the new one replaces, looked up by name in `names`.
struct RResolved {
  QList<int> Removed;
  int Replaces = -1;
  QByteArray NewName; // when it replaces none
};

RResolved Resolve(const QStringList& names, const RKRPChanges& changes)
{
  RResolved out;
  for (const QString& path : changes.Removed) {
    const int i = FindEntryName(names, path, out.Removed);
    if (i < 0)
      throw EKmseError(QStringLiteral("No entry \"%1\" in the package.").arg(PrintableText(path)));
    out.Removed.append(i);
  }
  if (const auto& entry = changes.Entry) {
    out.Replaces = FindEntryName(names, entry->Path, out.Removed);
    const bool onFolder = entry->Path.endsWith(u'/') || (out.Replaces >= 0 && names[out.Replaces].endsWith(u'/'));
    if (!entry->Folder && onFolder)
      throw EKmseError(QStringLiteral("Cannot write \"%1\": it is a folder.").arg(PrintableText(entry->Path)));
    if (out.Replaces < 0) {
      out.NewName = EncodeLegacyOrThrow(entry->Path);
      CheckNewEntryName(entry->Path, out.NewName);
      CheckNoFileFolderClash(names, entry->Path, out.Removed);
    }
  }
  return out;
}

} // namespace

void SavePackage(const QString& fileName, const RKRPChanges& changes)
{
  auto fail = [&](const QString& why) {
    return EKmseError(QStringLiteral("Cannot write map package \"%1\": %2.").arg(fileName, why));
  };
  const QString target = ResolvedFilePath(fileName);
  TPlatformFile in;
  if (!in.OpenLocked(target))
    throw fail(in.ErrorString());
  TReplacementFile::RemoveStale(target);
  const TReadAt readIn = [&in](char* data, qint64 size, qint64 at) { return in.ReadAt(data, size, at); };
  QString why;
  const auto dir = ReadDirectory(readIn, quint64(in.Size()), why);
  if (!dir)
    throw fail(why);
  QStringList names;
  names.reserve(dir->Records.size());
  for (const RRecord& r : dir->Records)
    names.append(DecodedName(r));
  const RResolved resolved = Resolve(names, changes);
  if (resolved.Removed.isEmpty() && !changes.Entry)
    return;

  TImage image;
  image.Copy(0, qint64(dir->Start));
  QList<RPlanned> planned;
  planned.reserve(dir->Records.size() + 1);
  auto putNew = [&](const RRecord* old, const RKRPNewEntry& entry) {
    RRecord r = NewRecord(old, entry, resolved.NewName);
    r.Offset = quint64(image.At);
    const QByteArray header = LocalHeader(r);
    image.Append(header);
    image.Append(entry.Data);
    planned.append({r, header.left(30 + r.Name.size()), &entry.Data});
  };
  for (qsizetype i = 0; i < dir->Records.size(); ++i) {
    if (resolved.Removed.contains(int(i)))
      continue;
    if (resolved.Replaces == i) {
      putNew(&dir->Records[i], *changes.Entry);
      continue;
    }
    RRecord r = dir->Records[i];
    const QByteArray head = LocalHead(readIn, r);
    if (head.isEmpty())
      throw fail(QStringLiteral("damaged package: the entry \"%1\" does not add up").arg(PrintableText(names[i])));
    r.Offset = quint64(image.At);
    image.Copy(qint64(dir->Records[i].Offset), qint64(r.End - dir->Records[i].Offset));
    planned.append({r, head, nullptr});
  }
  if (changes.Entry && resolved.Replaces < 0)
    putNew(nullptr, *changes.Entry);
  QByteArray central;
  for (const RPlanned& p : planned)
    central += EncodeRecord(p.Record);
  const quint64 directory = quint64(image.At);
  image.Append(central + EncodeEnd(quint64(planned.size()), directory, quint64(central.size()), dir->Comment));

  TReplacementFile out;
  if (!out.Create(target, in))
    throw fail(out.ErrorString());
  qint64 at = 0;
  for (const RPiece& piece : image.Pieces) {
    const bool ok = piece.From >= 0 ? out.CopyFrom(in, piece.From, piece.Size, at)
                     : piece.Data   ? piece.Data->WriteStored(out, at)
                                    : out.Write(piece.Bytes.constData(), piece.Size, at);
    if (!ok)
      throw fail(out.ErrorString());
    at += piece.Size;
  }
  if (!out.Flush())
    throw fail(out.ErrorString());
  const TReadAt readOut = [&out](char* data, qint64 size, qint64 at) { return out.ReadAt(data, size, at); };
  if (!ReadsBackAsPlanned(readOut, image.At, planned, dir->Comment))
    throw fail(QStringLiteral("the new package did not read back as written; the package was left as it was"));
  if (!out.Commit())
    throw fail(out.ErrorString());
}
