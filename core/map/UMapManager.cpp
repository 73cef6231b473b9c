#include "core/map/UMapManager.h"
#include "core/base/UErrors.h"
#include "core/map/UKRPManager.h"
#include "core/resources/UResourcesCache.h"

TMapManager::TMapManager() = default;
TMapManager::~TMapManager() = default;
void TMapManager::Open(const QString&) {}
QString TMapManager::ArchiveFileName() const { return {}; }
QString TMapManager::MapFolder() const { return {}; }
QString TMapManager::FindMapXdb() const { return {}; }
std::optional<QByteArray> TMapManager::OpenStream(const QString&) const { return std::nullopt; }
QString TMapManager::LoadText(const QString&) const { return {}; }
std::unique_ptr<TXmlDocument> TMapManager::LoadXml(const QString&) const { return nullptr; }
void TMapManager::Save(const QString&, const QByteArray&) {}
void TMapManager::SaveText(const QString&, const QString&) {}
void TMapManager::CreateFolder(const QString&) {}
void TMapManager::CreateFile(const QString&) {}
void TMapManager::Delete(const QString&) {}
void TMapManager::AddExternalFile(const QString&) {}
void TMapManager::Reload() {}
void TMapManager::Rebuild() {}
