// Folder listings on Qt's file classes only (KMSE_PORTABLE). Same contract as the POSIX ones,
// except that names are what Qt makes of them: a system without POSIX keeps names as text, and
// on POSIX Qt leaves out names that are no valid text. Qt tells no reasons for failures.
#include "core/base/UPlatformDir.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

struct TPlatformDir::TState {
  std::unique_ptr<QDirIterator> Items;
  QByteArray Name;
  QString Error;
};

TPlatformDir::TPlatformDir() : FState(std::make_unique<TState>()) {}

TPlatformDir::~TPlatformDir() = default;

bool TPlatformDir::Open(const QByteArray& path)
{
  FState = std::make_unique<TState>();
  const QFileInfo folder(QFile::decodeName(path));
  if (!folder.exists())
    FState->Error = QStringLiteral("No such file or directory");
  else if (!folder.isDir())
    FState->Error = QStringLiteral("Not a directory");
  else if (!folder.isReadable())
    FState->Error = QStringLiteral("Permission denied");
  else
    FState->Items = std::make_unique<QDirIterator>(
        folder.filePath(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  return FState->Items != nullptr;
}

bool TPlatformDir::Next(RDirItem& item)
{
  TState& state = *FState;
  while (state.Items && state.Items->hasNext()) {
    const QFileInfo info = state.Items->nextFileInfo();
    const bool linked = info.isSymLink() || info.isJunction();
    item = {};
    if (info.isDir()) {
      if (linked)
        continue;
      item.IsFolder = true;
    } else if (info.isFile()) { // a dangling link is neither
      item.Size = info.size();
      item.ModifiedMs = info.lastModified().toMSecsSinceEpoch();
    } else
      continue;
    state.Name = QFile::encodeName(info.fileName());
    item.Name = state.Name.constData();
    item.NameLength = state.Name.size();
    return true;
  }
  return false;
}

QString TPlatformDir::ErrorString() const { return FState->Error; }

QByteArray TPlatformDir::FailedName() const { return {}; }
