#include "core/map/UKRPManager.h"
#include "core/map/UKRPOpenError.h"
#include "core/base/UErrors.h"
#include "core/base/ULegacyCodec.h"
#include "core/map/UKRPFileSource.h"
#include "core/map/UKRPSave.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <mutex>
#include <utility>
#include <zip.h>

namespace {

constexpr qsizetype MaxEntrySize = 1024 * 1024 * 1024; // what one entry may hold in memory
constexpr zip_uint32_t DirectoryAttribute = 16;

bool HasHighBytes(const QByteArray& bytes)
{
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 128)
      return true;
  return false;
}

// Bit 11 set means UTF-8; otherwise the host that wrote the name decides: MS-DOS wrote the OEM
// code page, every other host the legacy (ANSI) one.
QString DecodeEntryName(zip_t* archive, zip_uint64_t index)
{
  const char* raw = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
  if (!raw)
    return {};
  const QByteArray bytes(raw);
  if (!HasHighBytes(bytes))
    return QString::fromLatin1(bytes);
  // libzip leaves a name flagged as UTF-8 unchanged under the strict rule and converts any
  // other one from CP437, which changes its bytes.
  const char* strict = zip_get_name(archive, index, ZIP_FL_ENC_STRICT);
  if (strict && bytes == strict)
    return QString::fromUtf8(bytes);
  zip_uint8_t host = ZIP_OPSYS_DEFAULT;
  zip_file_get_external_attributes(archive, index, 0, &host, nullptr);
  return DecodeLegacy(bytes, host == ZIP_OPSYS_DOS ? OemCodePage : LegacyCodePage());
}

bool SameNameAscii(const QString& a, const QString& b)
{
  if (a.size() != b.size())
    return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    char16_t x = a[i].unicode(), y = b[i].unicode();
    if (x >= 'A' && x <= 'Z')
      x += 'a' - 'A';
    if (y >= 'A' && y <= 'Z')
      y += 'a' - 'A';
    if (x != y)
      return false;
  }
  return true;
}

// A new entry's name must stay inside the package when someone extracts it.
void CheckNewName(const QString& name)
{
  const QStringList parts = name.split(u'/');
  bool bad = name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\') ||
             (name.size() > 1 && name[1] == u':') || name.contains(QChar(0));
  for (qsizetype i = 0; i < parts.size() && !bad; ++i)
    bad = parts[i] == u".." || parts[i] == u"." || (parts[i].isEmpty() && i + 1 < parts.size());
  if (bad)
    throw EKmseError(QStringLiteral("Invalid entry name \"%1\".").arg(name));
}

QString ZipError(zip_t* archive) { return QString::fromLocal8Bit(zip_strerror(archive)); }

// The smallest valid ZIP archive: an end-of-central-directory record and nothing else.
QByteArray EmptyArchive()
{
  QByteArray bytes(22, '\0');
  bytes[0] = 'P';
  bytes[1] = 'K';
  bytes[2] = 5;
  bytes[3] = 6;
  return bytes;
}

// libzip converts every entry's DOS time with mktime, and glibc re-reads the time zone file on
// each call while TZ is unset: a package of 20,000 entries cost 20,000 stat calls. Naming the
// same zone file explicitly keeps local time as it was and lets glibc read the file once.
void PinTimeZone()
{
  static std::once_flag once;
  std::call_once(once, [] {
    if (!qEnvironmentVariableIsSet("TZ") && QFileInfo::exists(QStringLiteral("/etc/localtime")))
      qputenv("TZ", ":/etc/localtime");
  });
}

} // namespace

TKRPManager::TKRPManager() = default;

TKRPManager::~TKRPManager() { Close(); }

void TKRPManager::Close()
{
  if (FArchive)
    zip_discard(FArchive);
  FArchive = nullptr;
  FNames.clear();
  FRawNames.clear();
  FMapFolder.clear();
}

void TKRPManager::Open(const QString& fileName)
{
  Close();
  FFileName = fileName;
  const QFileInfo info(fileName);
  if (!info.isFile())
    throw EKmseError(QStringLiteral("Cannot open map package \"%1\": no such file.").arg(fileName));
  if (info.size() == 0)
    throw EKmseError(PackageOpenError(fileName, ZIP_ER_NOZIP));
  PinTimeZone();
  int code = 0;
  FArchive = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &code);
  if (!FArchive)
    throw EKmseError(PackageOpenError(fileName, code));
  ReadNames();
  const QString descriptor = FindMapXdb();
  FMapFolder = descriptor.left(descriptor.lastIndexOf(u'/') + 1);
}

void TKRPManager::Reopen()
{
  if (!FFileName.isEmpty())
    Open(FFileName);
}

void TKRPManager::ReadNames()
{
  const zip_int64_t count = zip_get_num_entries(FArchive, 0);
  FNames.reserve(count);
  FRawNames.reserve(count);
  for (zip_int64_t i = 0; i < count; ++i) {
    FNames.append(DecodeEntryName(FArchive, zip_uint64_t(i)));
    FRawNames.append(zip_get_name(FArchive, zip_uint64_t(i), ZIP_FL_ENC_RAW));
  }
}

int TKRPManager::IndexOf(const QString& path) const
{
  if (path.isEmpty())
    return -1;
  if (path.startsWith(u'/')) {
    const QString name = path.mid(1);
    for (int i = 0; i < FNames.size(); ++i)
      if (FNames[i].compare(name, Qt::CaseInsensitive) == 0)
        return i;
    return -1;
  }
  for (int i = 0; i < FNames.size(); ++i)
    if (FNames[i].endsWith(path, Qt::CaseInsensitive))
      return i;
  return -1;
}

int TKRPManager::IndexOfName(const QString& name) const
{
  for (int i = 0; i < FNames.size(); ++i)
    if (SameNameAscii(FNames[i], name))
      return i;
  return -1;
}

std::optional<QByteArray> TKRPManager::Extract(const QString& path) const
{
  const int index = IndexOf(path);
  if (index < 0)
    return std::nullopt;
  return ExtractAt(index);
}

QByteArray TKRPManager::ExtractAt(int index) const
{
  auto fail = [&](const QString& why) {
    return EKmseError(QStringLiteral("Cannot read \"%1\" from \"%2\": %3.").arg(FNames[index], FFileName, why));
  };
  zip_file_t* file = zip_fopen_index(FArchive, zip_uint64_t(index), 0);
  if (!file)
    throw fail(ZipError(FArchive));
  // Read straight into a buffer of the stated size; the stated size is a hint only (a damaged
  // header may lie, so no more than a modest size is taken on its word), the reads decide.
  QByteArray data;
  zip_stat_t stat;
  if (zip_stat_index(FArchive, zip_uint64_t(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) &&
      stat.size <= zip_uint64_t(64 * 1024 * 1024))
    data.resize(qsizetype(stat.size));
  qsizetype got = 0;
  char buffer[64 * 1024];
  for (;;) {
    char* into = got < data.size() ? data.data() + got : buffer;
    const zip_uint64_t room = got < data.size() ? zip_uint64_t(data.size() - got) : sizeof buffer;
    const zip_int64_t n = zip_fread(file, into, room);
    if (n < 0 || got + n > MaxEntrySize) {
      const QString why = n < 0 ? QString::fromLocal8Bit(zip_file_strerror(file)) : QStringLiteral("entry too large");
      zip_fclose(file);
      throw fail(why);
    }
    if (n == 0)
      break;
    if (into == buffer)
      data.append(buffer, qsizetype(n));
    got += qsizetype(n);
  }
  data.truncate(got);
  if (zip_fclose(file) != 0)
    throw fail(ZipError(FArchive));
  return data;
}

QString TKRPManager::FindMapXdb() const
{
  for (const char* root : {"Maps/SingleMissions/", "Maps/Multiplayer/"})
    for (const QString& name : FNames)
      if (name.startsWith(QLatin1String(root), Qt::CaseInsensitive) &&
          name.endsWith(QLatin1String("/map.xdb"), Qt::CaseInsensitive))
        return name;
  return {};
}

void TKRPManager::CheckWritable() const
{
  if (!FArchive)
    throw EKmseError(QStringLiteral("No map package is open."));
  const QFileInfo info(FFileName);
  // The write bits count even for a user the system would let write anyway.
  const auto writeBits = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
  if (!info.isWritable() || !(info.permissions() & writeBits))
    throw EKmseError(QStringLiteral("Cannot write map package \"%1\": the file is read-only.").arg(FFileName));
}

zip_t* TKRPManager::OpenForWriting() const
{
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = CreatePackageFileSource(FFileName, &error);
  zip_t* archive = source ? zip_open_from_source(source, 0, &error) : nullptr;
  if (!archive) {
    zip_source_free(source);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    throw EKmseError(QStringLiteral("Cannot write map package \"%1\": %2.").arg(FFileName, text));
  }
  zip_error_fini(&error);
  return archive;
}

namespace {

// Frees what libzip has not taken over when an edit fails half-way.
struct TSourceGuard {
  zip_source_t* Source;
  bool Taken = false;
  ~TSourceGuard()
  {
    if (Source && !Taken)
      zip_source_free(Source);
  }
};

struct TArchiveGuard {
  zip_t* Archive;
  ~TArchiveGuard()
  {
    if (Archive)
      zip_discard(Archive);
  }
  zip_t* Release() { return std::exchange(Archive, nullptr); }
};

// Puts the entry in place of the one it replaces (keeping its name, place and host) or adds it
// under its raw name and host. Gives the entry's index or -1.
zip_int64_t PutEntry(zip_t* archive, const RKRPNewEntry& entry, TSourceGuard& source)
{
  zip_int64_t index = entry.Replaces;
  zip_uint8_t host = zip_uint8_t(entry.Host);
  zip_uint32_t attributes = 0;
  if (index >= 0) {
    if (zip_file_replace(archive, zip_uint64_t(index), source.Source, 0) != 0)
      return -1;
  } else {
    index = zip_file_add(archive, entry.Name.constData(), source.Source, ZIP_FL_ENC_CP437);
    if (index < 0)
      return -1;
  }
  source.Taken = true;
  zip_file_get_external_attributes(archive, zip_uint64_t(index), 0, entry.Replaces >= 0 ? &host : nullptr, &attributes);
  if (entry.Folder)
    attributes = DirectoryAttribute;
  const bool deflate = !entry.Deflated.isEmpty();
  if (zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, host, attributes) != 0 ||
      zip_set_file_compression(archive, zip_uint64_t(index), deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, deflate ? 6 : 0) != 0)
    return -1;
  return index;
}

// A new entry's raw name and host: a name with high bytes gets host 11 so that readers take it
// as ANSI rather than OEM.
RKRPNewEntry NewEntry(int existing, const QString& name, bool folder)
{
  RKRPNewEntry entry;
  entry.Replaces = existing;
  entry.Folder = folder;
  if (existing < 0) {
    CheckNewName(name);
    entry.Name = EncodeLegacyOrThrow(name);
    entry.Host = HasHighBytes(entry.Name) ? ZIP_OPSYS_MVS /* 11 */ : folder ? ZIP_OPSYS_DOS : ZIP_OPSYS_DEFAULT;
  }
  return entry;
}

} // namespace

void TKRPManager::Save(const RKRPChanges& changes)
{
  CheckWritable();
  if (!SavePackageByCopying(FFileName, FRawNames, changes))
    SaveThroughLibzip(changes);
  Reopen();
}

// For layouts the copying save does not handle.
void TKRPManager::SaveThroughLibzip(const RKRPChanges& changes)
{
  TArchiveGuard archive{OpenForWriting()};
  for (int i : changes.Removed)
    if (zip_delete(archive.Archive, zip_uint64_t(i)) != 0)
      throw EKmseError(QStringLiteral("Cannot delete \"%1\" from \"%2\": %3.").arg(FNames[i], FFileName, ZipError(archive.Archive)));
  if (const auto& entry = changes.Entry) {
    const QByteArray& data = entry->Data;
    TSourceGuard source{zip_source_buffer(archive.Archive, data.constData(), zip_uint64_t(data.size()), 0)};
    if (!source.Source || PutEntry(archive.Archive, *entry, source) < 0)
      throw EKmseError(QStringLiteral("Cannot write \"%1\" into \"%2\": %3.")
                           .arg(entry->Replaces >= 0 ? FNames[entry->Replaces] : DecodeLegacy(entry->Name, LegacyCodePage()),
                                FFileName, ZipError(archive.Archive)));
  } else if (changes.Removed.size() == FNames.size()) {
    // libzip removes an archive left without entries; the package must stay, empty.
    QSaveFile file(FFileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(EmptyArchive()) < 0 || !file.commit())
      throw EKmseError(QStringLiteral("Cannot write map package \"%1\": %2.").arg(FFileName, file.errorString()));
    return;
  }
  if (zip_close(archive.Archive) != 0)
    throw EKmseError(QStringLiteral("Cannot write map package \"%1\": %2.").arg(FFileName, ZipError(archive.Archive)));
  archive.Release();
}

void TKRPManager::Write(const QString& path, const QByteArray& data)
{
  RKRPNewEntry entry = NewEntry(IndexOfName(path), path, false);
  entry.Data = data;
  entry.Deflated = DeflateIfSmaller(data);
  Save({{}, entry});
}

void TKRPManager::AddFolder(const QString& path) { Save({{}, NewEntry(IndexOfName(path), path, true)}); }

void TKRPManager::Delete(const QString& path)
{
  RKRPChanges changes;
  for (int i = 0; i < FNames.size(); ++i)
    if (FNames[i].compare(path, Qt::CaseInsensitive) == 0)
      changes.Removed.append(i);
  if (!changes.Removed.isEmpty())
    Save(changes);
}
