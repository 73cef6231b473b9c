#include "core/map/UMapManager.h"
#include "core/base/UAtomicFile.h"
#include "core/base/UErrors.h"
#include "core/map/UBoundedReader.h"
#include "core/map/UKRPManager.h"
#include "core/map/UMapManager_TextCodec.h"
#include "core/resources/UResourcesCache.h"
#include "core/settings/UDKConsts.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {

// Writes through a new file that then takes the old one's name, so a failed write keeps the old
// content; the file must exist already.
void WriteDiskFile(const QString& fileName, const QByteArray& data)
{
  if (!QFileInfo(fileName).isFile())
    throw EKmseError(QStringLiteral("Cannot write \"%1\": no such file.").arg(fileName));
  WriteFileAtomically(fileName, data);
}

} // namespace

TMapManager::TMapManager() = default;
TMapManager::~TMapManager() = default;

void TMapManager::Open(const QString& fileName)
{
  FArchive = std::make_unique<TKRPManager>();
  FArchive->Open(fileName);
  Rebuild();
}

TKRPManager& TMapManager::Archive() const
{
  if (!FArchive)
    throw EKmseError(QStringLiteral("No map package is open."));
  return *FArchive;
}

QString TMapManager::ArchiveFileName() const { return FArchive ? FArchive->FileName() : QString(); }
QString TMapManager::MapFolder() const { return FArchive ? FArchive->MapFolder() : QString(); }
QString TMapManager::FindMapXdb() const { return FArchive ? FArchive->FindMapXdb() : QString(); }

// Reads by the entry's own path: a suffix could designate another entry in the package or
// no key of the cache.
std::optional<QByteArray> TMapManager::OpenStream(const QString& path, qsizetype limit) const
{
  const int index = IndexOf(path);
  if (index < 0)
    return std::nullopt;
  const RMapEntry entry = FEntries.At(index);
  switch (entry.Kind) {
  case mekFile:
    return TBoundedReader::File(entry.Source).ReadAll(limit);
  case mekArchive:
    return FArchive ? FArchive->Extract(QLatin1Char('/') + entry.Path, limit) : std::nullopt;
  case mekResource: {
    // Game files are read whole by their name's bytes, then held to the same limit.
    QByteArray data;
    if (!FCache || !FCache->ReadFile(entry.Path, data))
      return std::nullopt;
    if (data.size() > limit)
      throw EKmseError(QStringLiteral("Cannot read \"%1\": larger than %2 MB.").arg(entry.Source).arg(limit / (1024 * 1024)));
    return data;
  }
  case mekNone:
    break;
  }
  return std::nullopt;
}

QString TMapManager::LoadText(const QString& path) const
{
  const auto data = OpenStream(path, MaxTextSize);
  if (!data)
    throw EKmseError(DKConsts().SOPEN_ZIPFILE_ERROR_FMT(path));
  return DecodeMapText(*data);
}

std::unique_ptr<TXmlDocument> TMapManager::LoadXml(const QString& path) const
{
  const auto data = OpenStream(path);
  if (!data)
    return nullptr;
  return TXmlDocument::ParseOrThrow(*data);
}

void TMapManager::Save(const QString& path, const QByteArray& data)
{
  const int index = IndexOf(path);
  // Saving nothing would look like success to the page that asked.
  if (index < 0)
    throw EKmseError(DKConsts().SFILE_NOT_FOUND_FMT(path));
  const RMapEntry entry = FEntries.At(index);
  if (entry.Kind == mekArchive)
    Archive().Write(entry.Path, data); // the stored name, not a suffix that would make a new entry
  else if (entry.Kind == mekResource && FCache)
    FCache->WriteFile(entry.Path, data); // by the name's bytes: it may be no valid UTF-8
  else
    WriteDiskFile(entry.Source, data);
}

void TMapManager::SaveText(const QString& path, const QString& text) { Save(path, EncodeMapText(text)); }

void TMapManager::CreateFolder(const QString& path)
{
  Archive().AddFolder(path);
  Reload();
}

void TMapManager::CreateFile(const QString& path)
{
  Archive().AddEmptyFile(path);
  Reload();
}

void TMapManager::Delete(const QString& path)
{
  Archive().Delete(path);
  Reload();
}

void TMapManager::AddExternalFile(const QString& fileName)
{
  RMapEntry entry;
  entry.Kind = mekFile;
  entry.Source = fileName;
  entry.Path = fileName;
  const int index = FEntries.ExactIndexOf(fileName);
  if (index >= 0)
    FEntries.Replace(index, entry);
  else
    FEntries.Add(entry);
}

void TMapManager::Reload()
{
  if (FArchive)
    FArchive->Reopen();
  // The package may have changed already: its entries are listed whatever the game folder
  // does, and then the game folder's error is reported.
  std::optional<EKmseError> cacheError;
  if (FCache) {
    try {
      FCache->Rebuild();
    } catch (const EKmseError& e) {
      cacheError = e;
    }
  }
  Rebuild();
  if (cacheError)
    throw *cacheError;
}

void TMapManager::Rebuild()
{
  // External files stay: a page open on one must still find it when it saves.
  std::vector<RMapEntry> external;
  for (int i = 0; i < FEntries.Count(); ++i)
    if (FEntries.KindAt(i) == mekFile)
      external.push_back(FEntries.At(i));
  FEntries.Clear();
  FEntries.Reserve((FArchive ? FArchive->Count() : 0) + int(external.size()));
  const QString source = ArchiveFileName();
  if (FArchive)
    for (int i = 0; i < FArchive->Count(); ++i) {
      RMapEntry entry;
      entry.Kind = mekArchive;
      entry.Source = source;
      entry.Packed = true;
      entry.Path = FArchive->ItemName(i);
      FEntries.Add(std::move(entry));
    }
  if (FCache) {
    // A game file replaces the package entry of its path (the first of equal paths). Looked up
    // by hash: a map folder may hold thousands of game files. Game keys are unique, so only the
    // package entries need to be found.
    QHash<QString, int> archived;
    for (int i = FEntries.Count() - 1; i >= 0; --i)
      archived.insert(FEntries.PathAt(i).toCaseFolded(), i);
    for (const QString& key : FCache->ListByPrefix(MapFolder())) {
      const RFileInfo info = FCache->GetFileInfo(key);
      RMapEntry entry;
      entry.Kind = mekResource;
      entry.Source = info.Source;
      entry.Time = info.Time;
      entry.Packed = info.Packed;
      entry.Path = key;
      const auto found = archived.constFind(key.toCaseFolded());
      if (found != archived.cend())
        FEntries.Replace(*found, entry);
      else
        FEntries.Add(entry);
    }
  }
  for (const RMapEntry& entry : external)
    if (!FEntries.Exists(entry.Path))
      FEntries.Add(entry);
}

QByteArray TMapManager::EntryStamp(const QString& path) const
{
  const int index = IndexOf(u'/' + path);
  return index >= 0 && KindAt(index) == mekArchive ? Archive().EntryStamp(path) : QByteArray();
}

bool TMapManager::PackageChangedOnDisk() const { return FArchive && FArchive->ChangedOnDisk(); }
