#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <atomic>
#include <cstdint>
#include <future>
#include <mutex>
#include <vector>

enum TGameProfile : std::uint8_t { gpUnknown = 0, gpBase = 1, gpAddon1 = 2, gpAddon2 = 3 };

// Where a game file lives, as the index saw it.
struct RFileInfo {
  QString Name;   // file name part
  QString Folder; // key's folder part with a trailing "/", empty at the data folder's top
  bool Packed = false;
  QString Source; // file-system path, for display: names decoded as the keys are
  QDateTime Time; // last-write time when indexed
  qint64 Size = 0; // when indexed
  QByteArray NativeSource; // the path's bytes on disk
};

// Index of the loose files in the game's data folders ("data", and "dataa1" for the first
// add-on), keyed by their path below the data folder with "/" separators, ignoring case.
// Built once in the background; every read waits for a running build. Names on disk are
// bytes: keys decode them as UTF-8 when they are valid UTF-8, else in the legacy code page
// (folders copied from Windows), and the files are reached by the bytes themselves.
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
  int Count() const { return int(FIndex.Entries.size()); }

  int IndexOf(const QString& key) const; // does not wait
  // "File not found :: KEY" when missing; does not look at the disk again.
  RFileInfo GetFileInfo(const QString& key) const;
  // Appends the file's bytes to out; false when the key is missing. A read error (the file
  // vanished since indexing) raises EKmseError naming the file.
  bool ReadFile(const QString& key, QByteArray& out) const;
  // Replaces the content of the existing file through a new file renamed over it, so a failed
  // write keeps the old content. A missing key or file raises.
  void WriteFile(const QString& key, const QByteArray& data) const;
  QStringList ListByPrefix(const QString& prefix) const; // index order, case ignored

private:
  // A key is its folder's key prefix and the file's name: the names of a scan sit one after
  // another in one buffer, so that a scan does little heap work and touches little memory per
  // file. Source is the folder's path and the name's bytes on disk.
  struct TFileEntry {
    int Folder = 0;     // into TIndex::Folders: the key prefix
    quint32 Name = 0;   // into TIndex::Names
    quint32 Folded = 0; // into TIndex::Names: the name case-folded (the name itself when equal)
    // Where the file lives: the key's own folder and name unless a later copy of the key won.
    int SourceFolder = 0;
    quint32 SourceName = 0; // into TIndex::NativeNames
    qint64 Time = 0;        // last write, ms since the epoch
    qint64 Size = 0;
    quint16 NameLength = 0; // a file name has at most 255 bytes
    quint16 FoldedLength = 0;
    quint16 SourceNameLength = 0;
  };
  struct TFolder {
    QByteArray Native; // file-system path as bytes, with "/"
    QString Path;   // the same decoded, for messages and RFileInfo::Source
    QString Key;    // key prefix: trimmed names, with "/"; empty at the data root
    QString Folded; // Key case-folded
  };
  // A folded key in its two parts: the folder's and the name's.
  struct TFoldedKey {
    QStringView Head, Tail;
    int Compare(TFoldedKey other) const; // code unit order of the joined texts
    bool StartsWith(QStringView text) const;
  };
  struct TIndex {
    std::vector<TFileEntry> Entries; // sorted by folded key, unique once published
    QString Names;
    QByteArray NativeNames;
    std::vector<TFolder> Folders;
    QStringView NameOf(const TFileEntry& e) const { return QStringView(Names).mid(e.Name, e.NameLength); }
    QByteArray SourceNameOf(const TFileEntry& e) const
    {
      return NativeNames.mid(e.SourceName, e.SourceNameLength);
    }
    TFoldedKey FoldedOf(const TFileEntry& e) const
    {
      return {Folders[size_t(e.Folder)].Folded, QStringView(Names).mid(e.Folded, e.FoldedLength)};
    }
  };
  QString KeyOf(const TFileEntry& entry) const;
  QByteArray NativeSourceOf(const TFileEntry& entry) const;
  const TFileEntry* Find(const QString& key) const; // waits for a running build
  class TScanner;
  void Build(bool raise);
  // Keeps the scan as the index; one not in key order is sorted first and keeps one entry per key.
  void Publish(TIndex&& found, bool inKeyOrder);
  // The first entry whose folded key is not below `folded`.
  std::vector<TFileEntry>::const_iterator LowerBound(QStringView folded) const;

  QString FGameFolder;
  TGameProfile FProfile = gpUnknown;
  TIndex FIndex;
  std::atomic<bool> FReady{true};
  mutable std::future<void> FBuild;
  mutable std::mutex FWaitLock;
};
