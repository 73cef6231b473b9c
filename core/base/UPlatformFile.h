#pragma once
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

// What the package save needs of the file system beyond QFile: a writers' lock, positioned reads
// and writes, copies in the kernel, durable renames and temporary files that clean up after
// themselves. Every call gives false on failure, with ErrorString() saying why.

// What tells one version of a file from another: compared before a save to notice outside changes.
struct RFileStamp {
  qint64 Size = 0;
  qint64 ModifiedNs = 0;
  quint64 Device = 0, Inode = 0;
  friend bool operator==(const RFileStamp&, const RFileStamp&) = default;
};
std::optional<RFileStamp> FileStamp(const QString& path);

// The file a path names once symbolic links are followed (the path itself when it names none).
QString ResolvedFilePath(const QString& path);

// Why a save may not replace the file `path` names: the system's reason when it cannot be looked
// at (gone, a folder without search permission, a loop of links), "the file is read-only" when
// it has no write permission bit or the user may not write it; empty when it may.
QString ReplaceRefusal(const QString& path);

// An existing file opened for reading. OpenLocked also takes the writers' lock (waiting for the
// writer that holds it) and makes sure the file it locked is still the one the path names, since
// a writer that held the lock replaces the file. The lock ends with the object or the process.
class TPlatformFile {
public:
  TPlatformFile() = default;
  ~TPlatformFile();
  TPlatformFile(const TPlatformFile&) = delete;
  TPlatformFile& operator=(const TPlatformFile&) = delete;

  bool Open(const QString& path);
  bool OpenLocked(const QString& path);
  qint64 Size() const { return FSize; }
  RFileStamp Stamp() const { return FStamp; }
  bool ReadAt(char* data, qint64 size, qint64 at) const;
  QString ErrorString() const { return FError; }

private:
  friend class TReplacementFile;
  bool OpenOnce(const QString& path, bool lock, bool& replaced);
  void Close();

  int FFd = -1;
  qint64 FSize = 0;
  RFileStamp FStamp;
  quint32 FMode = 0, FOwner = 0, FGroup = 0;
  mutable QString FError;
};

// Commit holds SIGINT, SIGTERM and SIGHUP from the rename on: the new file is in place, so the
// save is done and the program should say so. ReleaseSignals lets a held signal through (a program
// that goes on after the save); a command that ends after its save never calls it and exits
// with its own status.
void ReleaseSignals();

// The new version of a file, written beside it under a hidden name of its own
// (".NAME.kmse-XXXXXX") with the old file's mode and, where allowed, owner. Commit flushes it,
// renames it over the target and flushes the folder, so that a crash leaves the old or the new
// file; anything not committed is removed, also when SIGINT, SIGTERM or SIGHUP end the program.
class TReplacementFile {
public:
  TReplacementFile() = default;
  ~TReplacementFile() { Drop(); }
  TReplacementFile(const TReplacementFile&) = delete;
  TReplacementFile& operator=(const TReplacementFile&) = delete;

  bool Create(const QString& target, const TPlatformFile& like);
  bool Write(const char* data, qint64 size, qint64 at);
  // Copies in the kernel where the file system allows it.
  bool CopyFrom(const TPlatformFile& in, qint64 from, qint64 size, qint64 to);
  bool ReadAt(char* data, qint64 size, qint64 at) const;
  bool Flush();
  bool Commit();
  void Drop();
  QString ErrorString() const { return FError; }
  // What Create could not keep of the old file (its owner, when another user's file is saved);
  // empty when all was kept.
  QString Warning() const { return FWarning; }

  // Removes what saves of `target` that died left behind; only files no live save holds.
  static void RemoveStale(const QString& target);

private:
  bool Fail();
  bool CopyByBlocks(int in, qint64 from, qint64 end, qint64 to);

  QByteArray FTarget;
  QByteArray FPath;
  int FFd = -1;
  int FSlot = -1;
  mutable QString FError;
  QString FWarning;
};
