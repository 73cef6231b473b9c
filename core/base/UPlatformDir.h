#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <memory>

// Folder listings by the bytes of names, so that names that are no valid text in the locale's
// encoding (game folders copied from Windows) are listed and can be reached again. Only folders
// and files are listed. A linked folder is neither, so that a walk never loops; a linked file is
// the file it names; dangling links and items gone while listed are left out.

// One listed item. Name points into the listing and holds until the next item.
struct RDirItem {
  const char* Name = nullptr; // the name's bytes on disk, NUL-ended; never "." or ".."
  qsizetype NameLength = 0;
  bool IsFolder = false;
  qint64 Size = 0;       // files only
  qint64 ModifiedMs = 0; // files only: last write, ms since the epoch
};

class TPlatformDir {
public:
  TPlatformDir();
  ~TPlatformDir();
  TPlatformDir(const TPlatformDir&) = delete;
  TPlatformDir& operator=(const TPlatformDir&) = delete;

  // path: the folder's bytes, as QFile::encodeName gives them.
  bool Open(const QByteArray& path);
  // False at the end and on a failure; then ErrorString() says why (empty at the end) and
  // FailedName() names the item that could not be read (empty when the folder could not).
  bool Next(RDirItem& item);
  QString ErrorString() const;
  QByteArray FailedName() const;

private:
  struct TState;
  std::unique_ptr<TState> FState;
};
