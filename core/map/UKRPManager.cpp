/*
 * Holds a ZIP package's central directory in memory, serves entries from it, and saves every
 * change through SavePackage. Open reads the directory with ReadDirectory. It keeps each entry's
 * offset, sizes, CRC, method and flags in FEntries, and stores its name either as ASCII bytes in
 * the shared FNameBytes block or as a decoded string in FDecoded. WithName hands either form to a
 * generic lambda, so lookups compare without building QStrings. Extraction reads the local header
 * to find the data, inflates or copies it through a sink, and checks size and CRC against the
 * directory. Each change closes the package, saves it, and opens it again, so the entry list
 * follows the file.
 */
#include "core/map/UKRPManager.h"
#include "core/base/UErrors.h"
#include "core/map/UKRPDirectory.h"
#include "core/map/UKRPNames.h"
#include "core/map/UKRPOpenError.h"
#include "core/map/UKRPReadAhead.h"
#include "core/map/UKRPSave.h"

#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <tuple>
#include <vector>
#include <zlib.h>

namespace {

// 256 KiB is the most either extraction buffer holds.
constexpr qint64 Chunk = 256 * 1024;

EKmseError ReadError(const QString& entry, const QString& package, const QString& why)
{
  return EKmseError(QStringLiteral("Cannot read \"%1\" from \"%2\": %3.").arg(PrintableText(entry), package, why));
}

// False when a name of ASCII bytes surely does not end with `tail` once case is folded, by a
// cheap comparison from the end; a character beyond ASCII in the tail leaves it to the full one.
bool MayEndWith(QLatin1StringView name, QStringView tail)
{
  if (name.size() < tail.size())
    return false;
  const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
  const char* n = name.data() + name.size();
  // Comparison runs backwards from both ends; e.g. name "Maps/a/MAP.XDB" and tail "map.xdb" match
  // after folding A-Z, while tail "x.txt" stops at 't' against 'b'.
  for (qsizetype i = tail.size() - 1; i >= 0; --i) {
    const char16_t c = tail[i].unicode(), b = char16_t(quint8(*--n));
    if (c >= 128)
      return true;
    if (lower(c) != lower(b))
      return false;
  }
  return true;
}

// A decoded name has no cheap test, so the full comparison always decides.
bool MayEndWith(QStringView, QStringView) { return true; }

} // namespace

TKRPManager::TKRPManager() = default;

template <class F>
decltype(auto) TKRPManager::WithName(int index, F&& f) const
{
  const REntry& e = FEntries.at(index);
  if (e.Decoded >= 0)
    return f(QStringView(FDecoded.at(e.Decoded)));
  // A plain name runs from its NameAt to the next entry's NameAt, or to the end of the block for
  // the last entry. A decoded entry records the block size at its turn and appends nothing, so the
  // spans of plain names stay exact.
  const quint32 end = index + 1 < FEntries.size() ? FEntries[index + 1].NameAt : quint32(FNameBytes.size());
  return f(QLatin1StringView(FNameBytes.constData() + e.NameAt, qsizetype(end - e.NameAt)));
}

QString TKRPManager::ItemName(int index) const
{
  return WithName(index, [](auto name) { return name.toString(); });
}

QStringList TKRPManager::Names() const
{
  QStringList names;
  names.reserve(Count());
  for (int i = 0; i < Count(); ++i)
    names.append(ItemName(i));
  return names;
}

TKRPManager::~TKRPManager() { Close(); }

void TKRPManager::Close()
{
  // FFileName is kept, so Reopen can open the same package after a Close.
  FFile.reset();
  FNameBytes.clear();
  FDecoded.clear();
  FEntries.clear();
  FMapFolder.clear();
}

void TKRPManager::Open(const QString& fileName)
{
  Close();
  FFileName = fileName;
  auto file = std::make_unique<TPlatformFile>();
  if (!file->Open(fileName)) {
    // Bytes of a path that are no text in the system's encoding were lost before it got here.
    const bool mangled = fileName.contains(QChar::ReplacementCharacter) && !QFileInfo::exists(fileName);
    throw EKmseError(QStringLiteral("Cannot open map package \"%1\": %2.")
                         .arg(fileName, mangled ? QStringLiteral("its path holds bytes that are not valid UTF-8 (the system's "
                                                                 "encoding), so it cannot be opened by that name")
                                                : file->ErrorString()));
  }
  // The reader captures the local `file` pointer by reference and is only used before that pointer
  // moves into FFile.
  const TReadAt read = [&file](char* data, qint64 size, qint64 at) { return file->ReadAt(data, size, at); };
  QString why;
  QByteArray nameBytes;
  QStringList decoded;
  QList<REntry> entries;
  // An empty file yields no directory and is refused like an unreadable one.
  const auto dir = file->Size() == 0 ? std::nullopt : ReadDirectory(read, quint64(file->Size()), why, [&](RRecord&& r) {
    // Records arrive in directory order; a plain name appends its bytes, and any other name
    // appends a decoded string whose index goes into Decoded.
    const bool plain = PlainName(r);
    entries.append({r.Offset, r.CompressedSize, r.Size, r.Crc, r.Method, r.Flags, quint32(nameBytes.size()),
                    plain ? -1 : qint32(decoded.size())});
    if (plain)
      nameBytes.append(r.Name);
    else
      decoded.append(DecodedName(r));
  }, [&](qsizetype count, qsizetype size) {
    entries.reserve(count);
    // E.g. 1000 records in 60000 directory bytes reserve 60000 − 46000 = 14000 name bytes.
    nameBytes.reserve(size - 46 * count); // the names fill what the records' fixed parts leave
  });
  // Members are set only after the whole directory has been read, so a failed Open leaves the
  // manager closed with FFileName still set.
  if (!dir)
    throw EKmseError(PackageOpenError(fileName));
  nameBytes.squeeze();
  FNameBytes = std::move(nameBytes);
  FDecoded = std::move(decoded);
  FEntries = std::move(entries);
  FStamp = file->Stamp();
  FFile = std::move(file);
  const QString descriptor = FindMapXdb();
  // With no descriptor, lastIndexOf gives -1 and the folder is empty;
  // "Maps/SingleMissions/A/map.xdb" gives "Maps/SingleMissions/A/".
  FMapFolder = descriptor.left(descriptor.lastIndexOf(u'/') + 1);
}

void TKRPManager::Reopen()
{
  if (!FFileName.isEmpty())
    Open(FFileName);
}

int TKRPManager::IndexOf(const QString& path) const
{
  if (path.isEmpty())
    return -1;
  // As FindEntryName: the name spelled exactly so, else the first equal once case is folded.
  if (path.startsWith(u'/')) {
    const QStringView name = QStringView(path).mid(1);
    // All entries are checked for the exact spelling before any folded match, so with "A.txt" and
    // "a.txt" both present, "/a.txt" finds the second. Lengths are compared first as a cheap
    // rejection.
    for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, EntryNameCase})
      for (int i = 0; i < Count(); ++i)
        if (WithName(i, [&](auto stored) {
              return stored.size() == name.size() && MayEndWith(stored, name) && stored.compare(name, cs) == 0;
            }))
          return i;
    return -1;
  }
  for (int i = 0; i < Count(); ++i)
    if (WithName(i, [&](auto stored) { return MayEndWith(stored, path) && stored.endsWith(path, EntryNameCase); }))
      return i;
  return -1;
}

void TKRPManager::ExtractAtTo(int index, const std::function<void(const char*, qsizetype)>& sink,
                              TKRPReadAhead* readAhead) const
{
  const REntry& e = FEntries.at(index);
  // Each failure becomes an EKmseError naming the entry and the package.
  const auto failure = [&](const QString& why) { return ReadError(ItemName(index), FFileName, why); };
  // Bit 0 of the flags marks encryption; only stored (0) and Deflate (8) methods can be read.
  if (e.Flags & 1)
    throw failure(QStringLiteral("the entry is encrypted"));
  if (e.Method != 0 && e.Method != 8)
    throw failure(QStringLiteral("compression method %1 is not supported").arg(e.Method));
  TKRPReadAhead single; // an entry read alone gets a window, an inflater and buffers of its own
  TKRPReadAhead& ahead = readAhead ? *readAhead : single;
  const auto readAt = [&](char* data, qint64 size, qint64 at) { return ahead.ReadAt(*FFile, data, size, at); };
  RRecord r;
  r.Offset = e.Offset;
  // A negative start, or data that would run past the end of the file, is refused before anything
  // is read.
  const qint64 start = DataStart(readAt, r);
  if (start < 0 || quint64(start) + e.CompressedSize > quint64(FFile->Size()))
    throw failure(QStringLiteral("damaged data: its local header does not add up"));
  const bool deflated = e.Method == 8;
  z_stream* z = deflated ? ahead.Inflater() : nullptr;
  if (deflated && !z)
    throw EKmseError(QStringLiteral("Out of memory."));
  // Buffers no larger than the entry (a walk over many tiny entries would otherwise spend its
  // time clearing them), with room for zlib's fast loop, which wants 258 bytes.
  const size_t inSize = size_t(std::min<quint64>(quint64(Chunk), std::max<quint64>(e.CompressedSize, 1)));
  // E.g. an entry of 100 bytes compressed to 40 gets a 40-byte input buffer and max(min(262144,
  // 101), 1024) = 1024 output bytes.
  const size_t outSize = deflated ? std::max<size_t>(size_t(std::min<quint64>(quint64(Chunk), e.Size + 1)), 1024) : 0;
  char* in = nullptr;
  char* out = nullptr;
  std::tie(in, out) = ahead.Buffers(inSize, outSize);
  quint32 crc = 0;
  quint64 made = 0;
  // Every piece is counted and CRC'd before it is handed on, and output past the directory's size
  // throws at once, so a damaged entry cannot grow beyond it in the sink.
  auto give = [&](const char* data, qint64 size) {
    crc = quint32(crc32_z(crc, reinterpret_cast<const Bytef*>(data), size_t(size)));
    made += quint64(size);
    if (made > e.Size)
      throw failure(QStringLiteral("damaged data: longer than its directory says"));
    if (size > 0)
      sink(data, qsizetype(size));
  };
  // A stored entry counts as ended from the start, so it gets no inflate tail.
  bool ended = !deflated;
  for (quint64 done = 0; done < e.CompressedSize;) {
    const qint64 n = qint64(std::min<quint64>(inSize, e.CompressedSize - done));
    if (!readAt(in, n, start + qint64(done)))
      throw failure(FFile->ErrorString());
    done += quint64(n);
    if (!deflated) {
      give(in, n);
      continue;
    }
    if (ended)
      break; // bytes after the end of the stream change nothing
    z->next_in = reinterpret_cast<Bytef*>(in);
    z->avail_in = uInt(n);
    // Inflate runs until this chunk is used up or the stream ends; Z_BUF_ERROR with input still
    // left means no progress, which is treated as damage after any output is passed on.
    while (z->avail_in > 0 && !ended) {
      z->next_out = reinterpret_cast<Bytef*>(out);
      z->avail_out = uInt(outSize);
      const int result = inflate(z, Z_NO_FLUSH);
      if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
        throw failure(QStringLiteral("damaged data: %1").arg(QString::fromLatin1(z->msg ? z->msg : "not a Deflate stream")));
      give(out, qint64(outSize) - z->avail_out);
      ended = result == Z_STREAM_END;
      if (result == Z_BUF_ERROR)
        throw failure(QStringLiteral("damaged data: not a Deflate stream"));
    }
  }
  if (deflated) { // what the stream still holds once all input is in
    while (!ended) {
      z->next_out = reinterpret_cast<Bytef*>(out);
      z->avail_out = uInt(outSize);
      const int result = inflate(z, Z_FINISH);
      // Z_BUF_ERROR with a full output buffer only means more output is waiting; any other result
      // short of the end means the input ran out first.
      if (result != Z_STREAM_END && !(result == Z_BUF_ERROR && z->avail_out == 0))
        throw failure(QStringLiteral("damaged data: its stream ends early"));
      give(out, qint64(outSize) - z->avail_out);
      ended = result == Z_STREAM_END;
    }
  }
  // This final check catches output that is too short as well as corrupted bytes.
  if (made != e.Size || crc != e.Crc)
    throw failure(QStringLiteral("damaged data: CRC error"));
}

bool TKRPManager::ExtractTo(const QString& path, const std::function<void(const char*, qsizetype)>& sink) const
{
  const int index = IndexOf(path);
  if (index < 0)
    return false;
  ExtractAtTo(index, sink);
  return true;
}

std::optional<QByteArray> TKRPManager::Extract(const QString& path, qsizetype limit) const
{
  const int index = IndexOf(path);
  if (index < 0)
    return std::nullopt;
  return ExtractAt(index, limit);
}

QByteArray TKRPManager::ExtractAt(int index, qsizetype limit, TKRPReadAhead* readAhead) const
{
  const REntry& e = FEntries.at(index);
  // The size is checked before anything is read; the message turns the limit into MB, e.g. 1 GiB
  // gives 1024.
  if (e.Size > quint64(limit))
    throw ReadError(ItemName(index), FFileName, QStringLiteral("larger than %1 MB").arg(limit / (1024 * 1024)));
  QByteArray data;
  data.reserve(qsizetype(e.Size)); // within the limit, and the reads stop at it
  ExtractAtTo(index, [&data](const char* bytes, qsizetype size) { data.append(bytes, size); }, readAhead);
  return data;
}

bool TKRPManager::ChangedOnDisk() const
{
  // With nothing open, the package counts as unchanged.
  return FFile && FileStamp(ResolvedFilePath(FFileName)) != FStamp;
}

QByteArray TKRPManager::EntryStamp(const QString& path) const
{
  // The lookup uses the exact-name rule; e.g. CRC 305419896, size 10 and compressed size 12 give
  // "305419896:10:12".
  const int index = IndexOf(u'/' + path);
  if (index < 0)
    return {};
  const REntry& e = FEntries[index];
  return QByteArray::number(e.Crc) + u':' + QByteArray::number(e.Size) + u':' + QByteArray::number(e.CompressedSize);
}

QString TKRPManager::FindMapXdb() const
{
  // SingleMissions is searched before Multiplayer, and within each root the first match in
  // directory order wins.
  for (const char* root : {"Maps/SingleMissions/", "Maps/Multiplayer/"})
    for (int i = 0; i < Count(); ++i)
      if (WithName(i, [root](auto name) {
            return name.startsWith(QLatin1StringView(root), Qt::CaseInsensitive) &&
                   name.endsWith(QLatin1StringView("/map.xdb"), Qt::CaseInsensitive);
          }))
        return ItemName(i);
  return {};
}

void TKRPManager::CheckWritable() const
{
  if (!FFile)
    throw EKmseError(QStringLiteral("No map package is open."));
  // A non-empty text is the reason the package cannot be replaced.
  const QString refusal = ReplaceRefusal(FFileName);
  if (!refusal.isEmpty())
    throw EKmseError(QStringLiteral("Cannot write map package \"%1\": %2.").arg(FFileName, refusal));
}

void TKRPManager::Save(const RKRPChanges& changes)
{
  CheckWritable();
  FSaveWarning.clear();
  Close(); // the list is read afresh anyway; a large one need not be held twice meanwhile
  try {
    FSaveWarning = SavePackage(FFileName, changes);
  } catch (const EKmseError&) {
    Reopen(); // someone else may have changed the package meanwhile
    throw;
  }
  // Unless signals are held, ReleaseSignals runs when this scope ends, after Reopen, even when
  // Reopen throws; `this` only serves as a non-null marker.
  const std::unique_ptr<void, void (*)(void*)> release(FHoldSignals ? nullptr : this, [](void*) { ReleaseSignals(); });
  Reopen();
}

void TKRPManager::Write(const QString& path, const QByteArray& data)
{
  Save({{}, RKRPNewEntry{path, false, TKRPEntryData(data)}});
}

void TKRPManager::WriteFile(const QString& path, const QString& fileName)
{
  CheckWritable();
  // Before any byte is read: a refused name should not cost a copy of the file first. The save
  // checks again against the package as it is then.
  CheckEntryTarget(Names(), path, false);
  // FromFile streams the file into a scratch file beside the package before Save runs its own
  // checks.
  Save({{}, RKRPNewEntry{path, false, TKRPEntryData::FromFile(fileName, FFileName)}});
}

void TKRPManager::Rename(const QString& path, const QString& newPath)
{
  // The whole entry is read into memory, up to MaxEntrySize, then written under the new name while
  // the old one is removed in the same save.
  const std::optional<QByteArray> data = Extract(u'/' + path);
  if (!data)
    throw EKmseError(QStringLiteral("No entry \"%1\" in the package.").arg(PrintableText(path)));
  Save({{path}, RKRPNewEntry{newPath, false, TKRPEntryData(*data)}});
}

void TKRPManager::AddFolder(const QString& path)
{
  // A folder is a new entry with no data.
  Save({{}, RKRPNewEntry{path, true, {}}});
}

// The change list only removes; no entry is added.
void TKRPManager::Delete(const QString& path) { Save({{path}, std::nullopt}); }
