/*
 * Reads and replaces files named by the raw bytes of their path, using POSIX calls instead of Qt's
 * file classes. Reading gathers the whole file in 64 KiB pieces. Replacing writes the new content
 * to a sibling file with a random suffix, copies the old file's permission bits, flushes it and
 * renames it over the target. It then flushes the containing folder. Every failure throws
 * EKmseError built by Fail, which pairs the decoded file name with the system's error text.
 */
#include "core/base/UNativeFile.h"
#include "core/base/UErrors.h"
#include "core/base/ULegacyCodec.h"

#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(const char* what, const QByteArray& path, int error)
{
  throw EKmseError(QStringLiteral("Cannot %1 \"%2\": %3.")
                       .arg(QLatin1String(what), DecodeFileName(path), QString::fromLocal8Bit(std::strerror(error))));
}

// Writes everything, through short writes and interruptions.
bool WriteAll(int fd, const QByteArray& data)
{
  // Loops until every byte is written: a short write advances `done` and the rest is tried again.
  qsizetype done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
    if (n < 0 && errno == EINTR)
      continue;
    // A zero-byte write would otherwise loop forever, so it counts as failure just like an error.
    if (n <= 0)
      return false;
    done += n;
  }
  return true;
}

} // namespace

QByteArray ReadNativeFile(const QByteArray& path)
{
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    Fail("read", path, errno);
  QByteArray data;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      // errno is saved before close, which may overwrite it.
      const int error = errno;
      ::close(fd);
      Fail("read", path, error);
    }
    if (n == 0)
      break;
    data.append(buffer, n);
  }
  ::close(fd);
  return data;
}

namespace {

// The rename should reach the disk too; a folder that cannot be flushed still holds the change.
void FlushFolderOf(const QByteArray& path)
{
  const qsizetype slash = path.lastIndexOf('/');
  // For "a/b.txt" this gives "a", for "/b.txt" it gives "/", and for "b.txt" it gives the current
  // folder ".".
  const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
  const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

void Replace(const QByteArray& path, const QByteArray& data, bool mustExist)
{
  struct stat st;
  const bool exists = ::stat(path.constData(), &st) == 0;
  // Any existing item that is not a regular file is refused, always with EISDIR's text.
  if (exists && !S_ISREG(st.st_mode))
    Fail("write", path, EISDIR);
  // WriteNativeFile refuses a missing target with ENOENT's text; for either caller, a stat error
  // other than ENOENT fails with that error.
  if (!exists && (mustExist || errno != ENOENT))
    Fail("write", path, errno);
  // A new file gets what the umask allows, as any file the user makes.
  QByteArray temp;
  int fd = -1;
  // O_EXCL never reuses an existing name: EEXIST draws a new base-36 suffix, up to 100 times,
  // while any other error stops at once.
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temp = path + ".kmse-" + QByteArray::number(QRandomGenerator::global()->generate(), 36);
    fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST)
      break;
  }
  if (fd < 0)
    Fail("write", path, errno);
  // The mode is copied only onto a replacement of an existing file; the steps short-circuit, so
  // errno on the next line belongs to the first one that failed.
  bool ok = WriteAll(fd, data) && (!exists || ::fchmod(fd, st.st_mode & 07777) == 0) && ::fsync(fd) == 0;
  int error = errno;
  // A failing close counts only when nothing failed earlier, so the first error is the one
  // reported.
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(temp.constData(), path.constData()) != 0) {
    ok = false;
    error = errno;
  }
  // On any failure the temporary file is removed and the target keeps its old content.
  if (!ok) {
    ::unlink(temp.constData());
    Fail("write", path, error);
  }
  FlushFolderOf(path);
}

} // namespace

void WriteNativeFile(const QByteArray& path, const QByteArray& data) { Replace(path, data, true); }

void ReplaceNativeFile(const QByteArray& path, const QByteArray& data) { Replace(path, data, false); }
