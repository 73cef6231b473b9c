#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <future>
#include <mutex>
#include <vector>

enum TGameProfile : std::uint8_t { gpUnknown = 0, gpBase = 1, gpAddon1 = 2, gpAddon2 = 3 };

// Where a game file lives.
struct RFileInfo {
  QString Name;   // file name part
  QString Folder; // key's folder part with a trailing "/", empty at the data folder's top
  bool Packed = false;
  QString Source; // file-system path
  QDateTime Time; // last-write time
};

// Index of the loose files in the game's data folders ("data", and "dataa1" for the first
// add-on), keyed by their path below the data folder with "/" separators, ignoring case.
// Built once in the background; every read waits for a running build.
class TResourcesCache {
public:
  TResourcesCache();
  ~TResourcesCache();
  TResourcesCache(const TResourcesCache&) = delete;
  TResourcesCache& operator=(const TResourcesCache&) = delete;

  static TGameProfile DetectProfile(const QString& gameFolder);

  // Clears, then indexes on one worker thread; returns at once. Failures end it quietly.
  void StartBuild(const QString& gameFolder, TGameProfile profile);
  // Indexes the same folder again on the calling thread; file-system errors raise EKmseError.
  void Rebuild();
  // Clears, then indexes the given folder on the calling thread, as Rebuild does.
  void RebuildFrom(const QString& gameFolder, TGameProfile profile);
  void Clear();
  void WaitForBuild() const;

  QString GameFolder() const { return FGameFolder; } // with a trailing "/"
  TGameProfile Profile() const { return FProfile; }
  bool Ready() const { return FReady; }
  int Count() const { return int(FIndex.size()); }

  int IndexOf(const QString& key) const; // does not wait
  RFileInfo GetFileInfo(const QString& key) const; // "File not found :: KEY" when missing
  // Appends the file's bytes to out; false when the key is missing. A read error raises.
  bool ReadFile(const QString& key, QByteArray& out) const;
  QStringList ListByPrefix(const QString& prefix) const; // index order, case ignored

private:
  // Name and Folder are the two parts of Key, Source is the entry's folder path and its name;
  // the time is read when asked for, so that a scan needs no call per file beyond listing its
  // folder.
  struct TFileEntry {
    QString FoldedKey; // sort and lookup key
    QString Key;
    int Folder = 0;    // into FFolders
    int Order = 0;     // scan order: among copies of a key the last one wins
  };
  QString SourceOf(const TFileEntry& entry) const;
  class TScanner;
  void Build(bool raise);
  void Publish(std::vector<TFileEntry>&& found, QStringList&& folders);

  QString FGameFolder;
  TGameProfile FProfile = gpUnknown;
  std::vector<TFileEntry> FIndex; // sorted by FoldedKey, unique
  QStringList FFolders;           // file-system paths of the scanned folders, with "/"
  std::atomic<bool> FReady{true};
  mutable std::future<void> FBuild;
  mutable std::mutex FWaitLock;
};
