#include "core/map/UKRPSave.h"
#include "core/base/UCrc32.h"
#include "core/base/UErrors.h"
#include "core/base/ULegacyCodec.h"
#include "core/base/UPlatformFile.h"
#include "core/map/UKRPDirectory.h"
#include "core/map/UKRPNames.h"

#include <QDateTime>
#include <QFile>
#include <algorithm>
#include <array>
#include <functional>

namespace {

void Put(QByteArray& out, quint64 v, int bytes)
{
  for (int i = 0; i < bytes; ++i)
    out.append(char((v >> (8 * i)) & 0xFF));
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

// What of the new image is read back beyond its directory: the local header of each new entry
// and of the first entry of each run copied in one piece (the rest of a run lies where the
// directory says once its start does), and a new entry's data.
struct RCheck {
  qsizetype Index = 0;                // in the new directory
  QByteArray Head;                    // local header's fixed part and name
  const TKRPEntryData* New = nullptr; // its data is read back too
};

// Reads the new image back as any reader would and checks that every entry is where, and what,
// the writer meant: a writer's fault must end in an error, not in a renamed broken package.
bool ReadsBackAsPlanned(const TReadAt& read, qint64 size, const QList<RRecord>& planned, const QList<RCheck>& checks,
                        const QByteArray& comment)
{
  QString why;
  qsizetype i = 0;
  bool same = true;
  const auto dir = ReadDirectory(read, quint64(size), why, [&](RRecord&& a) {
    if (i >= planned.size()) {
      same = false;
      return;
    }
    const RRecord& b = planned[i++];
    same = same && a.Name == b.Name && a.Offset == b.Offset && a.Crc == b.Crc && a.Size == b.Size &&
           a.CompressedSize == b.CompressedSize && a.Method == b.Method;
  });
  if (!dir || !same || i != planned.size() || dir->Comment != comment || !dir->Unwritable.isEmpty())
    return false;
  for (const RCheck& check : checks) {
    RRecord a = planned[check.Index];
    a.End = dir->EntryEnd(a.Offset);
    if (LocalHead(read, a) != check.Head)
      return false;
    if (const TKRPEntryData* data = check.New) {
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
    out.Replaces = CheckEntryTarget(names, entry->Path, entry->Folder, out.Removed);
    if (out.Replaces < 0)
      out.NewName = EncodeLegacyOrThrow(entry->Path);
  }
  return out;
}

} // namespace

QString SavePackage(const QString& fileName, const RKRPChanges& changes)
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
  QList<RRecord> records;
  QStringList names;
  const auto dir = ReadDirectory(readIn, quint64(in.Size()), why, [&](RRecord&& r) {
    names.append(DecodedName(r));
    records.append(std::move(r));
  }, [&](qsizetype count, qsizetype) {
    names.reserve(count);
    records.reserve(count);
  });
  if (!dir)
    throw fail(why);
  if (!dir->Unwritable.isEmpty())
    throw fail(dir->Unwritable);
  const RResolved resolved = Resolve(names, changes);
  names = QStringList();
  if (resolved.Removed.isEmpty() && !changes.Entry)
    return {};

  // The new directory takes the old one's place in `records`: removed entries leave, the replaced
  // one changes, a new one goes last.
  TImage image;
  QList<RCheck> checks;
  qsizetype kept = 0;
  auto putNew = [&](const RRecord* old, const RKRPNewEntry& entry) {
    RRecord r = NewRecord(old, entry, resolved.NewName);
    r.Offset = quint64(image.At);
    const QByteArray header = LocalHeader(r);
    image.Append(header);
    image.Append(entry.Data);
    checks.append({kept, header.left(30 + r.Name.size()), &entry.Data});
    if (kept == records.size())
      records.append(std::move(r));
    else
      records[kept] = std::move(r);
    ++kept;
  };
  const qsizetype count = records.size();
  for (qsizetype i = 0; i < count; ++i) {
    if (resolved.Removed.contains(int(i)))
      continue;
    if (resolved.Replaces == i) {
      putNew(&records[i], *changes.Entry);
      continue;
    }
    RRecord& r = records[i];
    r.End = dir->EntryEnd(r.Offset);
    // Copied as they lie, local headers and all: the directory alone tells whether the entry's
    // bytes can hold its data. Only the header that starts a run is read, to be found again in
    // the new file.
    const auto damaged = [&] {
      return fail(QStringLiteral("damaged package: the entry \"%1\" does not add up").arg(PrintableText(DecodedName(r))));
    };
    if (r.End < r.Offset + 30 || r.CompressedSize > r.End - r.Offset - 30)
      throw damaged();
    const quint64 from = r.Offset;
    const qsizetype pieces = image.Pieces.size();
    image.Copy(qint64(from), qint64(r.End - from));
    if (image.Pieces.size() != pieces) {
      const QByteArray head = LocalHead(readIn, r);
      if (head.isEmpty())
        throw damaged();
      checks.append({kept, head, nullptr});
    }
    r.Offset = quint64(image.At - qint64(r.End - from));
    if (kept != i)
      records[kept] = std::move(r);
    ++kept;
  }
  records.resize(kept);
  if (changes.Entry && resolved.Replaces < 0)
    putNew(nullptr, *changes.Entry);
  QByteArray central;
  for (const RRecord& r : records)
    central += EncodeRecord(r);
  const quint64 directory = quint64(image.At);
  central += EncodeEnd(quint64(records.size()), directory, quint64(central.size()), dir->Comment);
  image.Append(central);
  central = QByteArray();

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
  if (!ReadsBackAsPlanned(readOut, image.At, records, checks, dir->Comment))
    throw fail(QStringLiteral("the new package did not read back as written; the package was left as it was"));
  const QString warning = out.Warning();
  if (!out.Commit())
    throw fail(out.ErrorString());
  return warning.isEmpty() ? warning : QStringLiteral("Map package \"%1\": %2.").arg(fileName, warning);
}
