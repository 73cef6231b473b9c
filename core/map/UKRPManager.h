#pragma once
#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>
#include "core/base/UPlatformFile.h"
#include <functional>
#include <memory>
#include <optional>

struct RKRPChanges;
class TKRPReadAhead;

// The map package (a ZIP archive): the one object that touches the package file. Every change
// is written at once (to a new file in the same folder that then takes the package's name) and
// the entry list is re-read from the file.
class TKRPManager {
public:
  TKRPManager();
  ~TKRPManager();
  TKRPManager(const TKRPManager&) = delete;
  TKRPManager& operator=(const TKRPManager&) = delete;

  // Raises EKmseError naming the file when it cannot be read as a ZIP archive.
  void Open(const QString& fileName);
  void Reopen();

  QString FileName() const { return FFileName; }
  int Count() const { return int(FEntries.size()); }
  QString ItemName(int index) const;
  // "/path" asks for the whole name (spelled exactly, else with case folded), any other path for
  // the first name ending with it, case folded. -1 when nothing matches, the path is empty or nothing is open.
  int IndexOf(const QString& path) const;
  // The entry's bytes; nullopt when no entry matches. Damaged data, or more than `limit` bytes,
  // raises EKmseError.
  std::optional<QByteArray> Extract(const QString& path, qsizetype limit = MaxEntrySize) const;
  // Hands the entry's bytes to `sink` piece by piece, never holding them whole; false when no
  // entry matches. Damaged data raises EKmseError, possibly after some pieces.
  bool ExtractTo(const QString& path, const std::function<void(const char*, qsizetype)>& sink) const;
  // The bytes of the entry at that index (0 <= index < Count()); as Extract. An entry whose
  // stated size is over `limit` is refused before anything is inflated.
  QByteArray ExtractAt(int index, qsizetype limit = MaxEntrySize, TKRPReadAhead* readAhead = nullptr) const;
  // As ExtractTo, for the entry at that index. A walk over many entries may pass what it keeps
  // between them, to ExtractAt as well (see TKRPReadAhead).
  void ExtractAtTo(int index, const std::function<void(const char*, qsizetype)>& sink,
                   TKRPReadAhead* readAhead = nullptr) const;
  static constexpr qsizetype MaxEntrySize = 1024 * 1024 * 1024; // what one entry may hold in memory
  QString FindMapXdb() const;
  QString MapFolder() const { return FMapFolder; }
  // Whether the package file is no longer the one last read (size, time, inode): another
  // program saved it.
  bool ChangedOnDisk() const;
  // What tells one version of the entry "/path" designates from another (CRC and sizes); empty
  // when there is none.
  QByteArray EntryStamp(const QString& path) const;

  // Replace the entry that "/path" designates in the package as it is on disk when saving (it
  // keeps its stored name and place) or append a new one, and save. On failure the package file
  // is left as it was and the list is read again.
  void Write(const QString& path, const QByteArray& data);
  // As Write, with the bytes of the file `fileName`, streamed: never held whole.
  void WriteFile(const QString& path, const QString& fileName);
  // Stores the entry "/path" designates as `newPath` and removes it, in one save.
  void Rename(const QString& path, const QString& newPath);
  void AddFolder(const QString& path); // path ends with "/"
  void AddEmptyFile(const QString& path) { Write(path, QByteArray()); }
  void Delete(const QString& path);    // the one entry "/path" designates

  // What the last save could not keep of the package file (its owner, when it belongs to another
  // user); empty when all was kept. For the status bar or stderr.
  QString SaveWarning() const { return FSaveWarning; }

  // For a command that ends after its save: a signal that arrives once the package is replaced
  // waits for the exit instead of ending the run (with a failure status) after the change is made.
  void HoldSignalsAfterSaves() { FHoldSignals = true; }

private:
  // What reading an entry needs of its directory record.
  struct REntry {
    quint64 Offset = 0, CompressedSize = 0, Size = 0;
    quint32 Crc = 0;
    quint16 Method = 0, Flags = 0;
    quint32 NameAt = 0;  // in FNameBytes; the name runs to the next entry's
    qint32 Decoded = -1; // in FDecoded, for a name that does not read as its bytes
  };

  // Hands `f` the name at that index as a QLatin1StringView or a QStringView.
  template <class F>
  decltype(auto) WithName(int index, F&& f) const;
  QStringList Names() const;

  void Close();
  void CheckWritable() const;
  void Save(const RKRPChanges& changes);

  std::unique_ptr<TPlatformFile> FFile; // held open for reading while the package is
  QString FFileName;
  // Names kept as one block: a large package's names need not be as many strings, and finding
  // one entry compares bytes without decoding the others.
  QByteArray FNameBytes; // the names that read as their ASCII bytes, one after another
  QStringList FDecoded;  // the others
  QList<REntry> FEntries;
  QString FMapFolder;
  std::optional<RFileStamp> FStamp;
  bool FHoldSignals = false;
  QString FSaveWarning;
};
