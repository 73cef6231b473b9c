// The platform layer on Qt's file classes only (KMSE_PORTABLE): what a system without POSIX
// calls builds. Same contract as the POSIX one, with these differences: the writers' lock is a
// lock file beside the package (QLockFile, stale when its process is gone); the new package is
// written as a hidden scratch file and handed to QSaveFile, whose commit is the atomic,
// flushed rename; there is no kernel copy, no owner kept (the mode is) and no clean-up on
// signals (RemoveStale does it at the next save). Folders are listed with QDirIterator. The objects' FFd is a handle into a table of
// this file's own, so that both layers share one header.
#include "core/base/UPlatformFile.h"
#include "core/base/UErrors.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr qint64 BlockSize = 1 << 20;
constexpr char TemporaryMark[] = ".kmse-";
constexpr qsizetype MaxNameLength = 255;

struct ROpenFile {
  std::unique_ptr<QFile> File;
  std::unique_ptr<QLockFile> Lock;
};

std::mutex GHandlesLock;
std::map<int, ROpenFile> GHandles;
int GNextHandle = 0;

int AddHandle(ROpenFile file)
{
  const std::lock_guard guard(GHandlesLock);
  GHandles.emplace(GNextHandle, std::move(file));
  return GNextHandle++;
}

QFile* FileOf(int handle)
{
  const std::lock_guard guard(GHandlesLock);
  const auto it = GHandles.find(handle);
  return it == GHandles.end() ? nullptr : it->second.File.get();
}

void RemoveHandle(int handle)
{
  ROpenFile gone;
  {
    const std::lock_guard guard(GHandlesLock);
    const auto it = GHandles.find(handle);
    if (it == GHandles.end())
      return;
    gone = std::move(it->second);
    GHandles.erase(it);
  }
  // closes the file and releases the lock outside the table's lock
}

bool ReadFully(QFile& file, char* data, qint64 size, qint64 at, QString& error)
{
  if (!file.seek(at)) {
    error = file.errorString();
    return false;
  }
  while (size > 0) {
    const qint64 n = file.read(data, size);
    if (n <= 0) {
      error = n == 0 ? QStringLiteral("the file ends early") : file.errorString();
      return false;
    }
    data += n;
    size -= n;
  }
  return true;
}

// ".NAME.kmse-" in the target's folder, NAME cut so that the name with six more letters fits.
QString TemporaryPrefix(const QString& target)
{
  const QFileInfo info(target);
  const qsizetype room = MaxNameLength - 1 - qsizetype(sizeof TemporaryMark - 1) - 6;
  return info.dir().filePath(u'.' + info.fileName().left(room) + QLatin1String(TemporaryMark));
}

QString LockName(const QString& target)
{
  return TemporaryPrefix(target) + QStringLiteral("lock");
}

// Only a lock whose process is gone is stale, however long a save takes. A writer killed between
// creating the lock file and writing its process into it leaves a file that names no process;
// one that stays so for a while is taken as left over.
bool TakeLock(QLockFile& lock, const QString& name)
{
  constexpr qint64 UnreadableForMs = 5000;
  lock.setStaleLockTime(0);
  for (;;) {
    if (lock.tryLock(200))
      return true;
    if (lock.error() != QLockFile::LockFailedError)
      return false;
    qint64 pid = 0;
    QString host, application;
    const QFileInfo info(name);
    if (!lock.getLockInfo(&pid, &host, &application) && info.exists() &&
        info.lastModified().msecsTo(QDateTime::currentDateTime()) > UnreadableForMs)
      lock.removeStaleLockFile();
  }
}

RFileStamp StampOf(const QFileInfo& info)
{
  return {info.size(), info.lastModified().toMSecsSinceEpoch() * 1000000, 0, 0};
}

} // namespace

std::optional<RFileStamp> FileStamp(const QString& path)
{
  const QFileInfo info(path);
  if (!info.exists())
    return std::nullopt;
  return StampOf(info);
}

QString ResolvedFilePath(const QString& path)
{
  const QString resolved = QFileInfo(path).canonicalFilePath();
  return resolved.isEmpty() ? path : resolved;
}

QString ReplaceRefusal(const QString& path)
{
  const QFileInfo info(path);
  if (!info.exists())
    return QString::fromLocal8Bit(std::strerror(ENOENT));
  if (info.isDir())
    return QStringLiteral("it is a folder");
  const auto writeBits = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
  if (!info.isWritable() || !(info.permissions() & writeBits))
    return QStringLiteral("the file is read-only");
  return {};
}

TPlatformFile::~TPlatformFile() { Close(); }

void TPlatformFile::Close()
{
  if (FFd >= 0)
    RemoveHandle(std::exchange(FFd, -1));
}

bool TPlatformFile::Open(const QString& path)
{
  bool replaced = false;
  return OpenOnce(path, false, replaced);
}

bool TPlatformFile::OpenLocked(const QString& path)
{
  bool replaced = false;
  return OpenOnce(path, true, replaced);
}

// The lock is taken before the file is opened, so the file opened is the one the last writer
// left: nothing is ever replaced under it.
bool TPlatformFile::OpenOnce(const QString& path, bool lock, bool& replaced)
{
  Close();
  replaced = false;
  ROpenFile open;
  if (lock) {
    open.Lock = std::make_unique<QLockFile>(LockName(path));
    if (!TakeLock(*open.Lock, LockName(path))) {
      FError = QStringLiteral("cannot take the lock file %1").arg(open.Lock->error());
      return false;
    }
  }
  const QFileInfo info(path);
  if (info.isDir()) {
    FError = QStringLiteral("it is a folder");
    return false;
  }
  if (info.exists() && !info.isFile()) {
    FError = QStringLiteral("it is not a regular file");
    return false;
  }
  open.File = std::make_unique<QFile>(path);
  if (!open.File->open(QIODevice::ReadOnly)) {
    FError = open.File->errorString();
    return false;
  }
  FSize = open.File->size();
  FStamp = StampOf(info);
  FMode = quint32(open.File->permissions().toInt());
  FFd = AddHandle(std::move(open));
  return true;
}

bool TPlatformFile::ReadAt(char* data, qint64 size, qint64 at) const
{
  QFile* file = FileOf(FFd);
  return file && ReadFully(*file, data, size, at, FError);
}

bool TReplacementFile::Fail()
{
  const QString error = FError;
  Drop();
  FError = error;
  return false;
}

bool TReplacementFile::Create(const QString& target, const TPlatformFile& like)
{
  Drop();
  FTarget = QFile::encodeName(target);
  auto scratch = std::make_unique<QTemporaryFile>(TemporaryPrefix(target) + QStringLiteral("XXXXXX"));
  if (!scratch->open()) {
    FError = scratch->errorString();
    return false;
  }
  if (!scratch->setPermissions(QFileDevice::Permissions::fromInt(int(like.FMode)))) {
    FError = scratch->errorString();
    return false;
  }
  FPath = QFile::encodeName(scratch->fileName());
  FFd = AddHandle({std::move(scratch), nullptr});
  return true;
}

bool TReplacementFile::Write(const char* data, qint64 size, qint64 at)
{
  QFile* file = FileOf(FFd);
  if (!file || !file->seek(at) || file->write(data, size) != size) {
    FError = file ? file->errorString() : QStringLiteral("no file");
    return Fail();
  }
  return true;
}

bool TReplacementFile::CopyFrom(const TPlatformFile& in, qint64 from, qint64 size, qint64 to)
{
  std::vector<char> block(static_cast<size_t>(std::min(BlockSize, size)));
  while (size > 0) {
    const qint64 n = std::min(BlockSize, size);
    if (!in.ReadAt(block.data(), n, from)) {
      FError = in.ErrorString();
      return Fail();
    }
    if (!Write(block.data(), n, to))
      return false;
    from += n;
    to += n;
    size -= n;
  }
  return true;
}

bool TReplacementFile::ReadAt(char* data, qint64 size, qint64 at) const
{
  QFile* file = FileOf(FFd);
  return file && ReadFully(*file, data, size, at, FError);
}

bool TReplacementFile::Flush()
{
  QFile* file = FileOf(FFd);
  if (!file || !file->flush()) {
    FError = file ? file->errorString() : QStringLiteral("no file");
    return Fail();
  }
  return true;
}

void ReleaseSignals() {} // nothing is held: signals are not handled here

// QSaveFile writes its own file beside the target, flushes it and renames it over the target
// in one step, which is what Qt offers for an atomic replace.
bool TReplacementFile::Commit()
{
  QFile* scratch = FileOf(FFd);
  QSaveFile out(QFile::decodeName(FTarget));
  if (!scratch || !out.open(QIODevice::WriteOnly)) {
    FError = out.errorString();
    return Fail();
  }
  out.setPermissions(scratch->permissions());
  std::vector<char> block(static_cast<size_t>(BlockSize));
  const qint64 size = scratch->size();
  for (qint64 at = 0; at < size;) {
    const qint64 n = std::min(BlockSize, size - at);
    if (!ReadFully(*scratch, block.data(), n, at, FError))
      return Fail();
    if (out.write(block.data(), n) != n) {
      FError = out.errorString();
      return Fail();
    }
    at += n;
  }
  if (!out.commit()) {
    FError = out.errorString();
    return Fail();
  }
  Drop();
  return true;
}

void TReplacementFile::Drop()
{
  if (FFd >= 0)
    RemoveHandle(std::exchange(FFd, -1)); // the scratch file goes with its QTemporaryFile
  FPath.clear();
}

void TReplacementFile::RemoveStale(const QString& target)
{
  // Called under the writers' lock: no live save has a scratch file now.
  const QFileInfo prefix(TemporaryPrefix(target));
  const QString start = prefix.fileName();
  QDirIterator it(prefix.path(), QDir::Files | QDir::Hidden | QDir::System);
  while (it.hasNext()) {
    const QFileInfo found(it.next());
    if (found.fileName().size() == start.size() + 6 && found.fileName().startsWith(start) &&
        found.isFile() && !found.isSymLink())
      QFile::remove(found.filePath());
  }
  // QLockFile guards the removal of a stale lock with a lock of its own beside it; a writer killed
  // in that moment leaves it behind. Taken and let go here, it goes unless its process still runs.
  QLockFile guard(LockName(target) + QStringLiteral(".rmlock"));
  if (guard.tryLock(0))
    guard.unlock();
}
