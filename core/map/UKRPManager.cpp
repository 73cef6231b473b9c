#include "core/map/UKRPManager.h"
#include "core/map/UKRPOpenError.h"
#include "core/base/UErrors.h"
#include "core/base/ULegacyCodec.h"
#include "core/map/UKRPNames.h"
#include "core/map/UKRPSave.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>
#include <zip.h>

namespace {

constexpr zip_uint32_t DirectoryAttribute = 16;

// libzip leaves a name flagged as UTF-8 unchanged under the strict rule and converts any other
// one from CP437, which changes its bytes.
QString DecodeEntryName(zip_t* archive, zip_uint64_t index)
{
  const char* raw = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
  if (!raw)
    return {};
  const char* strict = zip_get_name(archive, index, ZIP_FL_ENC_STRICT);
  zip_uint8_t host = ZIP_OPSYS_DEFAULT;
  zip_file_get_external_attributes(archive, index, 0, &host, nullptr);
  return DecodeEntryName(QByteArray(raw), strict && qstrcmp(raw, strict) == 0, host);
}

QString ZipError(zip_t* archive) { return QString::fromLocal8Bit(zip_strerror(archive)); }

// zip_open by name takes the size from one look at the path and reads through another: a
// writer renaming a new package over it in between makes the two disagree. One open file
// serves both, so a reader always sees one whole version.
zip_t* OpenArchive(const QString& fileName)
{
  FILE* file = std::fopen(QFile::encodeName(fileName).constData(), "rbe");
  if (!file)
    throw EKmseError(QStringLiteral("Cannot open map package \"%1\": %2.").arg(fileName, QString::fromLocal8Bit(std::strerror(errno))));
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_filep_create(file, 0, -1, &error);
  if (!source) {
    std::fclose(file);
    const int code = zip_error_code_zip(&error);
    zip_error_fini(&error);
    throw EKmseError(PackageOpenError(fileName, code));
  }
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (!archive) {
    zip_source_free(source); // closes the file
    const int code = zip_error_code_zip(&error);
    zip_error_fini(&error);
    throw EKmseError(PackageOpenError(fileName, code));
  }
  zip_error_fini(&error);
  return archive;
}

using ZipFile = std::unique_ptr<zip_file_t, int (*)(zip_file_t*)>;

EKmseError ReadError(const QString& entry, const QString& package, const QString& why)
{
  return EKmseError(QStringLiteral("Cannot read \"%1\" from \"%2\": %3.").arg(entry, package, why));
}

ZipFile OpenEntry(zip_t* archive, int index, const QString& entry, const QString& package)
{
  ZipFile file(zip_fopen_index(archive, zip_uint64_t(index), 0), zip_fclose);
  if (!file)
    throw ReadError(entry, package, ZipError(archive));
  return file;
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
  FMapFolder.clear();
}

void TKRPManager::Open(const QString& fileName)
{
  Close();
  FFileName = fileName;
  const QFileInfo info(fileName);
  if (!info.isFile()) {
    const QString why = info.isDir() ? QStringLiteral("it is a folder") : info.exists() ? QStringLiteral("not a regular file") : QStringLiteral("no such file");
    throw EKmseError(QStringLiteral("Cannot open map package \"%1\": %2.").arg(fileName, why));
  }
  if (info.size() == 0)
    throw EKmseError(PackageOpenError(fileName, ZIP_ER_NOZIP));
  PinTimeZone();
  FArchive = OpenArchive(fileName);
  FStamp = FileStamp(ResolvedFilePath(fileName));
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
  for (zip_int64_t i = 0; i < count; ++i) {
    FNames.append(DecodeEntryName(FArchive, zip_uint64_t(i)));
  }
}

int TKRPManager::IndexOf(const QString& path) const
{
  if (path.isEmpty())
    return -1;
  if (path.startsWith(u'/'))
    return FindEntryName(FNames, path.mid(1));
  const QString folded = FoldEntryName(path);
  for (int i = 0; i < FNames.size(); ++i)
    if (FoldEntryName(FNames[i]).endsWith(folded))
      return i;
  return -1;
}

bool TKRPManager::ExtractTo(const QString& path, const std::function<void(const char*, qsizetype)>& sink) const
{
  const int index = IndexOf(path);
  if (index < 0)
    return false;
  ExtractAtTo(index, sink);
  return true;
}

void TKRPManager::ExtractAtTo(int index, const std::function<void(const char*, qsizetype)>& sink) const
{
  const ZipFile file = OpenEntry(FArchive, index, FNames[index], FFileName);
  // A small entry gets a buffer of its stated size (and a byte to see the end): clearing a
  // large one for each of many tiny entries cost more than reading them.
  zip_uint64_t size = 256 * 1024;
  zip_stat_t stat;
  if (zip_stat_index(FArchive, zip_uint64_t(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE))
    size = std::min(size, stat.size + 1);
  std::vector<char> buffer(size);
  for (;;) {
    const zip_int64_t n = zip_fread(file.get(), buffer.data(), buffer.size());
    if (n < 0)
      throw ReadError(FNames[index], FFileName, QString::fromLocal8Bit(zip_file_strerror(file.get())));
    if (n == 0)
      return;
    sink(buffer.data(), qsizetype(n));
  }
}

std::optional<QByteArray> TKRPManager::Extract(const QString& path, qsizetype limit) const
{
  const int index = IndexOf(path);
  if (index < 0)
    return std::nullopt;
  return ExtractAt(index, limit);
}

QByteArray TKRPManager::ExtractAt(int index, qsizetype limit) const
{
  const auto tooLarge = [&] { return ReadError(FNames[index], FFileName, QStringLiteral("larger than %1 MB").arg(limit / (1024 * 1024))); };
  // Read straight into a buffer of the stated size. An entry that says it is too large is
  // refused unread; else the stated size is a hint only (a damaged header may lie, so no more
  // than a modest size is taken on its word), the reads decide.
  QByteArray data;
  zip_stat_t stat;
  const bool stated = zip_stat_index(FArchive, zip_uint64_t(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE);
  if (stated && stat.size > zip_uint64_t(limit))
    throw tooLarge();
  const ZipFile file = OpenEntry(FArchive, index, FNames[index], FFileName);
  if (stated && stat.size <= zip_uint64_t(qMin<qsizetype>(limit, 64 * 1024 * 1024)))
    data.resize(qsizetype(stat.size));
  qsizetype got = 0;
  char buffer[64 * 1024];
  for (;;) {
    char* into = got < data.size() ? data.data() + got : buffer;
    const zip_uint64_t room = got < data.size() ? zip_uint64_t(data.size() - got) : sizeof buffer;
    const zip_int64_t n = zip_fread(file.get(), into, room);
    if (n < 0)
      throw ReadError(FNames[index], FFileName, QString::fromLocal8Bit(zip_file_strerror(file.get())));
    if (got + n > limit)
      throw tooLarge();
    if (n == 0)
      break;
    if (into == buffer)
      data.append(buffer, qsizetype(n));
    got += qsizetype(n);
  }
  data.truncate(got);
  return data;
}

bool TKRPManager::ChangedOnDisk() const
{
  return FArchive && FileStamp(ResolvedFilePath(FFileName)) != FStamp;
}

QByteArray TKRPManager::EntryStamp(const QString& path) const
{
  const int index = IndexOf(u'/' + path);
  zip_stat_t st;
  if (index < 0 || zip_stat_index(FArchive, zip_uint64_t(index), 0, &st) != 0)
    return {};
  return QByteArray::number(st.crc) + u':' + QByteArray::number(st.size) + u':' + QByteArray::number(st.comp_size);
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

void TKRPManager::Save(const RKRPChanges& changes)
{
  CheckWritable();
  try {
    SavePackage(FFileName, changes);
  } catch (const EKmseError&) {
    Reopen(); // someone else may have changed the package meanwhile
    throw;
  }
  Reopen();
}

void TKRPManager::Write(const QString& path, const QByteArray& data)
{
  Save({{}, RKRPNewEntry{path, false, TKRPEntryData(data)}});
}

void TKRPManager::WriteFile(const QString& path, const QString& fileName)
{
  CheckWritable();
  Save({{}, RKRPNewEntry{path, false, TKRPEntryData::FromFile(fileName, FFileName)}});
}

void TKRPManager::Rename(const QString& path, const QString& newPath)
{
  const std::optional<QByteArray> data = Extract(u'/' + path);
  if (!data)
    throw EKmseError(QStringLiteral("No entry \"%1\" in the package.").arg(PrintableText(path)));
  Save({{path}, RKRPNewEntry{newPath, false, TKRPEntryData(*data)}});
}

void TKRPManager::AddFolder(const QString& path)
{
  Save({{}, RKRPNewEntry{path, true, {}}});
}

void TKRPManager::Delete(const QString& path) { Save({{path}, std::nullopt}); }
