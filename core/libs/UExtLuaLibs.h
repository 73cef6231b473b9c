#pragma once
#include "core/libs/UAbstractLibParser.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <memory>
#include <vector>

class TXLibFileParser;

// An ordered set of libraries. The editor builds short-lived sets of the ticked libraries
// that do not own them.
class TLuaLibs {
public:
  TLuaLibs() = default;
  virtual ~TLuaLibs();
  TLuaLibs(const TLuaLibs&) = delete;
  TLuaLibs& operator=(const TLuaLibs&) = delete;

  void Add(TAbstractLibParser* parser); // ignored when that parser is already in the set
  int Count() const { return int(FParsers.size()); }
  TAbstractLibParser* Items(int index) const { return FParsers.at(size_t(index)); }

  virtual bool GetOwnsParsers() const { return FOwnsParsers; }
  virtual void SetOwnsParsers(bool value) { FOwnsParsers = value; }

protected:
  void ClearParsers();

  std::vector<TAbstractLibParser*> FParsers;
  bool FOwnsParsers = false;
};

// The program's set: every definition file (*.xlib) of one folder, read again on request
// when the last read is more than about 13 seconds old.
class TExtLuaLibs : public TLuaLibs {
public:
  TExtLuaLibs();
  void SetOwnsParsers(bool) override {} // always owns

  void SetFolder(const QString& path);
  const QString& Folder() const { return FFolder; }
  // Null until a read of the folder completes.
  const QDateTime& LastLoadTime() const { return FLastLoadTime; }
  // Reads the folder again unless it was read moments ago (force reads it anyway). A file that
  // cannot be read stops the reload with an EKmseError naming it; the libraries before it stay.
  void Reload(bool force);
  // Reads of the folder begun so far: the parsers stay the same objects until it changes.
  int LoadCount() const { return FLoadCount; }

  static constexpr double ReloadIntervalDays = 0.00015;

  // The definition files of a folder, in the order they are loaded.
  static QStringList LibraryFiles(const QString& folder);
  // Reads and parses one definition file; EKmseError names the file when that fails.
  static std::unique_ptr<TXLibFileParser> LoadLibraryFile(const QString& path);

private:
  QString FFolder;
  QDateTime FLastLoadTime;
  int FLoadCount = 0;
  QElapsedTimer FSinceLoad; // interval measured on a monotonic clock: clock changes cannot stall reloads
};
