/*
 * Builds a package's replacement in a temporary file beside it and renames it over the package on
 * Commit. Drop closes and unlinks anything not committed. Create comes first. Write, CopyFrom and
 * CopyByBlocks write at given offsets into FOut, and each failing path leaves errno telling why.
 */
#include "core/map/UKRPReplacementFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
constexpr qint64 BlockSize = 1 << 20;
}

bool TKRPReplacementFile::Create(const QByteArray& packagePath, const struct stat& package)
{
  Drop();
  FPackage = packagePath;
  // mkostemp fills the six X characters with a unique suffix, so the file lies in the package's
  // folder and the rename stays on one file system.
  FPath = packagePath + ".XXXXXX";
  FOut = mkostemp(FPath.data(), O_CLOEXEC);
  if (FOut < 0) {
    FPath.clear();
    return false;
  }
  if (fchmod(FOut, package.st_mode & 07777) != 0) {
    // errno is saved across Drop, whose close and unlink may overwrite it.
    const int error = errno;
    Drop();
    errno = error;
    return false;
  }
  // Best effort: only root may give the file to another owner.
  [[maybe_unused]] const int owned = fchown(FOut, package.st_uid, package.st_gid);
  return true;
}

bool TKRPReplacementFile::Write(const char* data, qint64 size, qint64 at)
{
  while (size > 0) {
    const ssize_t n = pwrite(FOut, data, size_t(size), at);
    if (n < 0 && errno == EINTR)
      continue;
    // A write that returns zero would loop forever, so it is reported as a full disk.
    if (n <= 0) {
      if (n == 0)
        errno = ENOSPC;
      return false;
    }
    data += n;
    size -= n;
    at += n;
  }
  return true;
}

bool TKRPReplacementFile::CopyFrom(int in, qint64 from, qint64 size, qint64 to)
{
  loff_t inAt = from, outAt = to;
  const qint64 end = from + size;
  while (inAt < end) {
    const ssize_t n = copy_file_range(in, &inAt, FOut, &outAt, size_t(end - inAt), 0);
    // copy_file_range moves inAt and outAt forward itself.
    if (n > 0)
      continue;
    if (n == 0) { // the source ends early
      errno = EIO;
      return false;
    }
    if (errno == EINTR)
      continue;
    // These errors mean the kernel cannot copy between these files; the rest, from inAt on, is
    // read and written in blocks.
    if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
      return false;
    return CopyByBlocks(in, inAt, end, outAt);
  }
  return true;
}

bool TKRPReplacementFile::CopyByBlocks(int in, qint64 from, qint64 end, qint64 to)
{
  std::vector<char> block(static_cast<size_t>(BlockSize));
  while (from < end) {
    const ssize_t n = pread(in, block.data(), size_t(std::min(BlockSize, end - from)), from);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      if (n == 0)
        errno = EIO;
      return false;
    }
    if (!Write(block.data(), n, to))
      return false;
    from += n;
    to += n;
  }
  return true;
}

bool TKRPReplacementFile::Commit()
{
  // FOut becomes -1 before close so that Drop never closes it a second time.
  const int out = std::exchange(FOut, -1);
  if (::close(out) != 0 || ::rename(FPath.constData(), FPackage.constData()) != 0) {
    const int error = errno;
    Drop();
    errno = error;
    return false;
  }
  // Cleared after the rename so that Drop and the destructor do not unlink the package under its
  // new name.
  FPath.clear();
  return true;
}

void TKRPReplacementFile::Drop()
{
  if (FOut >= 0)
    ::close(std::exchange(FOut, -1));
  if (!FPath.isEmpty())
    ::unlink(FPath.constData());
  FPath.clear();
}
