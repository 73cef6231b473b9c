#include "core/map/UKRPManager.h"
#include "core/base/UErrors.h"
#include "core/base/ULegacyCodec.h"
#include "core/map/UKRPNames.h"
#include "core/map/UKRPSave.h"

#include <QFile>
#include <QFileInfo>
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
    throw EKmseError(QStringLiteral("Cannot open map package \"%1\": not a ZIP archive.").arg(fileName));
  PinTimeZone();
  int code = 0;
  FArchive = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &code);
  if (!FArchive) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    throw EKmseError(QStringLiteral("Cannot open map package \"%1\": %2.").arg(fileName, text));
  }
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
  auto fail = [&](const QString& why) {
    return EKmseError(QStringLiteral("Cannot read \"%1\" from \"%2\": %3.").arg(FNames[index], FFileName, why));
  };
  const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen_index(FArchive, zip_uint64_t(index), 0), zip_fclose);
  if (!file)
    throw fail(ZipError(FArchive));
  std::vector<char> buffer(256 * 1024);
  for (;;) {
    const zip_int64_t n = zip_fread(file.get(), buffer.data(), buffer.size());
    if (n < 0)
      throw fail(QString::fromLocal8Bit(zip_file_strerror(file.get())));
    if (n == 0)
      return true;
    sink(buffer.data(), qsizetype(n));
  }
}

std::optional<QByteArray> TKRPManager::Extract(const QString& path, qsizetype limit) const
{
  QByteArray data;
  const bool found = ExtractTo(path, [&](const char* bytes, qsizetype size) {
    if (data.size() + size > limit)
      throw EKmseError(QStringLiteral("Cannot read \"%1\" from \"%2\": larger than %3 MB.")
                           .arg(ItemName(IndexOf(path)), FFileName).arg(limit / (1024 * 1024)));
    data.append(bytes, size);
  });
  if (!found)
    return std::nullopt;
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
  Save({{}, RKRPNewEntry{path, false, data, DeflateIfSmaller(data)}});
}

void TKRPManager::AddFolder(const QString& path)
{
  Save({{}, RKRPNewEntry{path, true, {}, {}}});
}

void TKRPManager::Delete(const QString& path) { Save({{path}, std::nullopt}); }
