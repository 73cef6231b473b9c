/*
 * Keeps an ordered list of library parsers without duplicates and, for the program's set, fills it
 * from the *.xlib files of one folder. ClearParsers deletes the parsers only when the set owns
 * them, and TExtLuaLibs owns its own, so SetFolder and Reload free the old parsers before
 * replacing them. Reload is throttled by a monotonic timer that SetFolder invalidates.
 */
#include "core/libs/UExtLuaLibs.h"
#include "core/base/UErrors.h"
#include "core/libs/UXLibFileParser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

TLuaLibs::~TLuaLibs() { ClearParsers(); }

void TLuaLibs::Add(TAbstractLibParser* parser)
{
  // A linear search, so the same pointer added twice is listed once.
  if (std::find(FParsers.begin(), FParsers.end(), parser) == FParsers.end())
    FParsers.push_back(parser);
}

void TLuaLibs::ClearParsers()
{
  // A set that does not own its parsers only drops the pointers.
  if (GetOwnsParsers())
    for (TAbstractLibParser* p : FParsers)
      delete p;
  FParsers.clear();
}

TExtLuaLibs::TExtLuaLibs() { FOwnsParsers = true; }

void TExtLuaLibs::SetFolder(const QString& path)
{
  FLastLoadTime = QDateTime();
  // An invalid timer makes the next Reload read the new folder even without force.
  FSinceLoad.invalidate();
  ClearParsers();
  FFolder = path;
}

QStringList TExtLuaLibs::LibraryFiles(const QString& folder)
{
  const QDir dir(folder);
  QStringList paths;
  for (const QString& name : dir.entryList({QStringLiteral("*.xlib")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
    paths << dir.filePath(name);
  return paths;
}

std::unique_ptr<TXLibFileParser> TExtLuaLibs::LoadLibraryFile(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw EKmseError(QStringLiteral("Cannot read the library file \"%1\": %2").arg(QDir::toNativeSeparators(path), file.errorString()));
  auto parser = std::make_unique<TXLibFileParser>();
  try {
    parser->Load(file.readAll(), QFileInfo(path).completeBaseName());
  } catch (const EKmseError& e) {
    throw EKmseError(QStringLiteral("Library file \"%1\": %2").arg(QDir::toNativeSeparators(path), e.Message()));
  }
  return parser;
}

void TExtLuaLibs::Reload(bool force)
{
  // 0.00015 days × 86,400,000 ms per day gives 12,960 ms, about 13 seconds.
  constexpr qint64 intervalMs = qint64(ReloadIntervalDays * 24 * 60 * 60 * 1000);
  if (!force && FSinceLoad.isValid() && FSinceLoad.elapsed() < intervalMs)
    return;
  ClearParsers();
  ++FLoadCount;
  // Until a read completes the set may be partial: the next request reads again.
  FSinceLoad.invalidate();
  for (const QString& path : LibraryFiles(FFolder)) {
    std::unique_ptr<TXLibFileParser> parser = LoadLibraryFile(path);
    // A file that yields no items is freed here; the others pass to the set, which then owns them.
    if (parser->Count() > 0)
      FParsers.push_back(parser.release());
  }
  FLastLoadTime = QDateTime::currentDateTime();
  FSinceLoad.start();
}
