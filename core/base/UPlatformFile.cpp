#include "core/base/UPlatformFile.h"
#include "core/base/UErrors.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr qint64 BlockSize = 1 << 20;
constexpr char TemporaryMark[] = ".kmse-";
constexpr qsizetype MaxNameBytes = 255;

QString ErrnoText() { return QString::fromLocal8Bit(strerror(errno)); }

RFileStamp StampOf(const struct stat& st)
{
  return {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, quint64(st.st_dev), quint64(st.st_ino)};
}

bool ReadFully(int fd, char* data, qint64 size, qint64 at)
{
  while (size > 0) {
    const ssize_t n = pread(fd, data, size_t(size), at);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      if (n == 0)
        errno = EIO; // the file ends early
      return false;
    }
    data += n;
    size -= n;
    at += n;
  }
  return true;
}

// The hidden temporary name's prefix for a target: ".NAME.kmse-", NAME cut so that the whole
// name with its six random letters fits a file name.
QByteArray TemporaryPrefix(const QByteArray& target)
{
  const qsizetype slash = target.lastIndexOf('/');
  const QByteArray folder = target.left(slash + 1), name = target.mid(slash + 1);
  const qsizetype room = MaxNameBytes - 1 - qsizetype(sizeof TemporaryMark - 1) - 6;
  return folder + '.' + name.left(room) + TemporaryMark;
}

// Temporary files the signal handler removes: fixed buffers, since a handler may not allocate.
constexpr int SlotCount = 8;
std::array<std::array<char, 4096>, SlotCount> GSlotPaths;
volatile sig_atomic_t GSlotUsed[SlotCount] = {};
std::mutex GSlotLock;

// Set from the rename on: the save is done, so a signal then waits for ReleaseSignals.
volatile sig_atomic_t GHolding = 0;
volatile sig_atomic_t GPending = 0;

void RemoveOnSignal(int signal)
{
  if (GHolding) {
    GPending = signal;
    return;
  }
  for (int i = 0; i < SlotCount; ++i)
    if (GSlotUsed[i])
      ::unlink(GSlotPaths[i].data());
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

void InstallSignalCleanup()
{
  static std::once_flag once;
  std::call_once(once, [] {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
      struct sigaction old {};
      // A program that handles or ignores the signal itself keeps doing so.
      if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_DFL && !(old.sa_flags & SA_SIGINFO)) {
        struct sigaction act {};
        act.sa_handler = RemoveOnSignal;
        sigemptyset(&act.sa_mask);
        sigaction(signal, &act, nullptr);
      }
    }
  });
}

int TakeSlot(const QByteArray& path)
{
  if (path.size() >= qsizetype(GSlotPaths[0].size()))
    return -1;
  InstallSignalCleanup();
  const std::lock_guard guard(GSlotLock);
  for (int i = 0; i < SlotCount; ++i)
    if (!GSlotUsed[i]) {
      std::copy_n(path.constData(), path.size() + 1, GSlotPaths[i].data());
      GSlotUsed[i] = 1;
      return i;
    }
  return -1;
}

void FreeSlot(int slot)
{
  if (slot >= 0)
    GSlotUsed[slot] = 0;
}

// A user's login name, else the number.
QString UserName(uid_t uid)
{
  const passwd* user = getpwuid(uid);
  return user ? QString::fromLocal8Bit(user->pw_name) : QString::number(uid);
}

} // namespace

std::optional<RFileStamp> FileStamp(const QString& path)
{
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0)
    return std::nullopt;
  return StampOf(st);
}

QString ResolvedFilePath(const QString& path)
{
  const QString resolved = QFileInfo(path).canonicalFilePath();
  return resolved.isEmpty() ? path : resolved;
}

QString ReplaceRefusal(const QString& path)
{
  const QByteArray name = QFile::encodeName(path);
  struct stat st {};
  if (::stat(name.constData(), &st) != 0)
    return ErrnoText();
  if (S_ISDIR(st.st_mode))
    return QStringLiteral("it is a folder");
  // The write bits count even for a user the system would let write anyway.
  if (!(st.st_mode & 0222) || ::access(name.constData(), W_OK) != 0)
    return errno == EROFS ? ErrnoText() : QStringLiteral("the file is read-only");
  return {};
}

TPlatformFile::~TPlatformFile() { Close(); }

void TPlatformFile::Close()
{
  if (FFd >= 0)
    ::close(std::exchange(FFd, -1));
}

bool TPlatformFile::Open(const QString& path)
{
  bool replaced = false;
  return OpenOnce(path, false, replaced);
}

bool TPlatformFile::OpenLocked(const QString& path)
{
  for (;;) {
    bool replaced = false;
    if (OpenOnce(path, true, replaced))
      return true;
    if (!replaced)
      return false;
  }
}

bool TPlatformFile::OpenOnce(const QString& path, bool lock, bool& replaced)
{
  Close();
  const QByteArray name = QFile::encodeName(path);
  // Not waiting on a FIFO of that name: anything but a regular file is refused below.
  FFd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat st {};
  if (FFd < 0 || fstat(FFd, &st) != 0) {
    FError = ErrnoText();
    Close();
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    FError = S_ISDIR(st.st_mode) ? QStringLiteral("it is a folder") : QStringLiteral("it is not a regular file");
    Close();
    return false;
  }
  if (lock) {
    int result;
    while ((result = flock(FFd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    struct stat now {};
    if (result != 0 || fstat(FFd, &st) != 0) {
      FError = ErrnoText();
      Close();
      return false;
    }
    // The writer we waited for may have put a new file in its place.
    if (::stat(name.constData(), &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino) {
      replaced = true;
      Close();
      return false;
    }
  }
  FSize = qint64(st.st_size);
  FStamp = StampOf(st);
  FMode = quint32(st.st_mode & 07777);
  FOwner = quint32(st.st_uid);
  FGroup = quint32(st.st_gid);
  return true;
}

bool TPlatformFile::ReadAt(char* data, qint64 size, qint64 at) const
{
  if (ReadFully(FFd, data, size, at))
    return true;
  FError = ErrnoText();
  return false;
}

bool TReplacementFile::Fail()
{
  FError = ErrnoText();
  const int error = errno;
  Drop();
  errno = error;
  return false;
}

bool TReplacementFile::Create(const QString& target, const TPlatformFile& like)
{
  Drop();
  FTarget = QFile::encodeName(target);
  FPath = TemporaryPrefix(FTarget) + "XXXXXX";
  FFd = mkostemp(FPath.data(), O_CLOEXEC);
  if (FFd < 0) {
    FPath.clear();
    return Fail();
  }
  FSlot = TakeSlot(FPath);
  // Locked while it lives, so that another save's clean-up leaves it alone.
  if (flock(FFd, LOCK_EX | LOCK_NB) != 0)
    return Fail();
  // Only root may give the file away; a member of the package's group may still keep that.
  FWarning.clear();
  if (fchown(FFd, uid_t(like.FOwner), gid_t(like.FGroup)) != 0) {
    const bool groupKept = fchown(FFd, uid_t(-1), gid_t(like.FGroup)) == 0;
    if (uid_t(like.FOwner) != geteuid())
      FWarning = QStringLiteral("the file belonged to %1 and now belongs to %2%3")
                     .arg(UserName(like.FOwner), UserName(geteuid()),
                          groupKept ? QString() : QStringLiteral(", its group changed too"));
  }
  if (fchmod(FFd, mode_t(like.FMode)) != 0)
    return Fail();
  return true;
}

bool TReplacementFile::Write(const char* data, qint64 size, qint64 at)
{
  while (size > 0) {
    const ssize_t n = pwrite(FFd, data, size_t(size), at);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      if (n == 0)
        errno = ENOSPC;
      return Fail();
    }
    data += n;
    size -= n;
    at += n;
  }
  return true;
}

bool TReplacementFile::CopyFrom(const TPlatformFile& in, qint64 from, qint64 size, qint64 to)
{
  loff_t inAt = from, outAt = to;
  const qint64 end = from + size;
  // In pieces, each handed to the disk as soon as it is copied, so that the flush before the
  // rename finds most of the writing done instead of starting it.
  constexpr qint64 Piece = 16 << 20;
  while (inAt < end) {
    const loff_t pieceAt = outAt;
    const ssize_t n = copy_file_range(in.FFd, &inAt, FFd, &outAt, size_t(std::min(Piece, end - inAt)), 0);
    if (n > 0) {
      sync_file_range(FFd, pieceAt, n, SYNC_FILE_RANGE_WRITE);
      continue;
    }
    if (n == 0) { // the source ends early
      errno = EIO;
      return Fail();
    }
    if (errno == EINTR)
      continue;
    if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
      return Fail();
    return CopyByBlocks(in.FFd, inAt, end, outAt);
  }
  return true;
}

bool TReplacementFile::CopyByBlocks(int in, qint64 from, qint64 end, qint64 to)
{
  std::vector<char> block(static_cast<size_t>(BlockSize));
  while (from < end) {
    const qint64 n = std::min(BlockSize, end - from);
    if (!ReadFully(in, block.data(), n, from))
      return Fail();
    if (!Write(block.data(), n, to))
      return false;
    from += n;
    to += n;
  }
  return true;
}

bool TReplacementFile::ReadAt(char* data, qint64 size, qint64 at) const
{
  if (ReadFully(FFd, data, size, at))
    return true;
  FError = ErrnoText();
  return false;
}

bool TReplacementFile::Flush()
{
  return fsync(FFd) == 0 || Fail();
}

void ReleaseSignals()
{
  GHolding = 0;
  if (const int signal = GPending) {
    GPending = 0;
    ::raise(signal);
  }
}

bool TReplacementFile::Commit()
{
  GHolding = 1;
  if (::rename(FPath.constData(), FTarget.constData()) != 0) {
    Fail();
    ReleaseSignals();
    return false;
  }
  FreeSlot(std::exchange(FSlot, -1));
  FPath.clear();
  ::close(std::exchange(FFd, -1));
  // The rename should reach the disk too. Should the folder fail to flush, the change is still
  // made, and a power cut could only bring back the old package, whole: no error to report.
  const qsizetype slash = FTarget.lastIndexOf('/');
  const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : FTarget.left(slash);
  const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    ::close(dir);
  }
  return true;
}

void TReplacementFile::Drop()
{
  if (!FPath.isEmpty())
    ::unlink(FPath.constData());
  FreeSlot(std::exchange(FSlot, -1));
  FPath.clear();
  if (FFd >= 0)
    ::close(std::exchange(FFd, -1));
}

void TReplacementFile::RemoveStale(const QString& target)
{
  const QByteArray prefix = TemporaryPrefix(QFile::encodeName(target));
  const qsizetype slash = prefix.lastIndexOf('/');
  const QByteArray folder = slash < 0 ? QByteArray(".") : prefix.left(slash + 1), start = prefix.mid(slash + 1);
  DIR* dir = opendir(folder.constData());
  if (!dir)
    return;
  while (const dirent* e = readdir(dir)) {
    const QByteArray name(e->d_name);
    if (name.size() != start.size() + 6 || !name.startsWith(start))
      continue;
    const QByteArray path = (slash < 0 ? QByteArray() : folder) + name;
    struct stat st {};
    // Only regular files: opening a FIFO of that name without O_NONBLOCK would wait for
    // a writer that never comes, with the writers' lock held.
    if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
      continue;
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
      continue;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0)
      ::unlink(path.constData());
    ::close(fd);
  }
  closedir(dir);
}
