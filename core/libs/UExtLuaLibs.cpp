#include "core/libs/UExtLuaLibs.h"
#include "core/base/UErrors.h"
#include "core/libs/UXLibFileParser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>

TLuaLibs::~TLuaLibs() { ClearParsers(); }

void TLuaLibs::Add(TAbstractLibParser* parser)
{
  if (std::find(FParsers.begin(), FParsers.end(), parser) == FParsers.end())
    FParsers.push_back(parser);
}

void TLuaLibs::ClearParsers()
{
  if (GetOwnsParsers())
    for (TAbstractLibParser* p : FParsers)
      delete p;
  FParsers.clear();
}

TExtLuaLibs::TExtLuaLibs() { FOwnsParsers = true; }

void TExtLuaLibs::SetFolder(const QString& path)
{
  FLastLoadTime = QDateTime();
  FSinceLoad.invalidate();
  ClearParsers();
  FFolder = path;
}

void TExtLuaLibs::Reload(bool force)
{
  constexpr qint64 intervalMs = qint64(ReloadIntervalDays * 24 * 60 * 60 * 1000);
  if (!force && FSinceLoad.isValid() && FSinceLoad.elapsed() < intervalMs)
    return;
  ClearParsers();
  // Until a read completes the set may be partial: the next request reads again.
  FSinceLoad.invalidate();
  const QDir dir(FFolder);
  const QStringList files = dir.entryList({QStringLiteral("*.xlib")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  for (const QString& fileName : files) {
    const QString path = dir.filePath(fileName);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
      throw EKmseError(QStringLiteral("Cannot read the library file \"%1\": %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    auto parser = std::make_unique<TXLibFileParser>();
    try {
      parser->Load(file.readAll(), QFileInfo(fileName).completeBaseName());
    } catch (const EKmseError& e) {
      throw EKmseError(QStringLiteral("Library file \"%1\": %2").arg(QDir::toNativeSeparators(path), e.Message()));
    }
    if (parser->Count() > 0)
      FParsers.push_back(parser.release());
  }
  FLastLoadTime = QDateTime::currentDateTime();
  FSinceLoad.start();
}
