#include "core/map/UKRPManager.h"
#include "core/base/UErrors.h"

TKRPManager::TKRPManager() = default;
TKRPManager::~TKRPManager() { Close(); }
void TKRPManager::Open(const QString& fileName) { FFileName = fileName; }
void TKRPManager::Reopen() {}
int TKRPManager::IndexOf(const QString&) const { return -1; }
std::optional<QByteArray> TKRPManager::Extract(const QString&) const { return std::nullopt; }
QString TKRPManager::FindMapXdb() const { return {}; }
void TKRPManager::Write(const QString&, const QByteArray&) {}
void TKRPManager::AddFolder(const QString&) {}
void TKRPManager::Delete(const QString&) {}
void TKRPManager::Close() {}
void TKRPManager::ReadNames() {}
int TKRPManager::IndexOfName(const QString&) const { return -1; }
zip* TKRPManager::OpenForWriting() const { return nullptr; }
void TKRPManager::Commit(zip*) {}
