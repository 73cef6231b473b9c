#include "core/resources/UResourcesCache.h"
#include "core/base/UErrors.h"

TResourcesCache::TResourcesCache() = default;
TResourcesCache::~TResourcesCache() { Clear(); }

TGameProfile TResourcesCache::DetectProfile(const QString&) { return gpUnknown; }
void TResourcesCache::StartBuild(const QString& gameFolder, TGameProfile profile)
{
  Clear();
  FGameFolder = gameFolder;
  FProfile = profile;
}
void TResourcesCache::Rebuild() {}
void TResourcesCache::Clear()
{
  WaitForBuild();
  FGameFolder.clear();
  FProfile = gpUnknown;
  FIndex.clear();
}
void TResourcesCache::WaitForBuild() const {}
int TResourcesCache::IndexOf(const QString&) const { return -1; }
RFileInfo TResourcesCache::GetFileInfo(const QString& key) const
{
  throw EKmseError(QStringLiteral("File not found :: ") + key);
}
bool TResourcesCache::ReadFile(const QString&, QByteArray&) const { return false; }
QStringList TResourcesCache::ListByPrefix(const QString&) const { return {}; }
void TResourcesCache::Build(bool) {}
void TResourcesCache::Publish(std::vector<TFileEntry>&&) {}
