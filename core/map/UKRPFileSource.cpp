/*
 * Adapts the package file to libzip's callback source interface. CreatePackageFileSource opens the
 * file read-only, records its stat, and registers Callback, which forwards every libzip command to
 * TPackageFileSource::Command. Reads come from a one-MiB block fetched with pread and track
 * FReadPos separately from the write side. A save runs BEGIN_WRITE, or the cloning form that first
 * copies the original's first `len` bytes; WRITE and SEEK_WRITE calls are then gathered in a
 * buffer and flushed in runs to the replacement file, ending in COMMIT_WRITE or ROLLBACK_WRITE.
 * libzip's FREE command deletes the object.
 */
#include "core/map/UKRPFileSource.h"
#include "core/map/UKRPReplacementFile.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>
#include <zip.h>

namespace {

constexpr qint64 BlockSize = 1 << 20;

class TPackageFileSource {
public:
  // The error record is initialised before anything can fail into it; the destructor finishes it.
  TPackageFileSource(const QString& fileName) : FPath(QFile::encodeName(fileName)) { zip_error_init(&FError); }
  ~TPackageFileSource()
  {
    // Destruction drops any replacement file that is still pending before the descriptor closes.
    DropTemporary();
    if (FIn >= 0)
      ::close(FIn);
    zip_error_fini(&FError);
  }

  bool OpenOriginal()
  {
    // O_CLOEXEC keeps the descriptor out of child processes; the fstat result serves STAT and is
    // handed to Create for the new file.
    FIn = ::open(FPath.constData(), O_RDONLY | O_CLOEXEC);
    if (FIn < 0 || fstat(FIn, &FStat) != 0)
      return Fail(ZIP_ER_OPEN);
    return true;
  }

  // Success returns 0 or a byte count. Failure returns -1 after setting FError, which libzip then
  // fetches through ZIP_SOURCE_ERROR.
  zip_int64_t Command(void* data, zip_uint64_t len, zip_source_cmd_t cmd)
  {
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
      FReadPos = 0;
      return 0;
    case ZIP_SOURCE_READ:
      return Read(static_cast<char*>(data), len);
    case ZIP_SOURCE_CLOSE:
      return 0;
    case ZIP_SOURCE_STAT: {
      auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &FError);
      if (!st)
        return -1;
      zip_stat_init(st);
      // Size and time are those taken at open and are not refreshed by writes.
      st->size = zip_uint64_t(FStat.st_size);
      st->mtime = FStat.st_mtime;
      st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&FError, data, len);
    case ZIP_SOURCE_SEEK: {
      // zip_source_seek_compute_offset decodes the offset and whence libzip passes, rejects a
      // result outside 0 to the file size, and sets FError when it does.
      const zip_int64_t at = zip_source_seek_compute_offset(zip_uint64_t(FReadPos), zip_uint64_t(FStat.st_size), data, len, &FError);
      if (at < 0)
        return -1;
      FReadPos = at;
      return 0;
    }
    case ZIP_SOURCE_TELL:
      return FReadPos;
    case ZIP_SOURCE_BEGIN_WRITE:
      return BeginWrite(0) ? 0 : -1;
    case ZIP_SOURCE_BEGIN_WRITE_CLONING:
      // In the cloning form, `len` is how many leading bytes of the original the new file keeps.
      return BeginWrite(qint64(len)) ? 0 : -1;
    case ZIP_SOURCE_WRITE:
      return Write(static_cast<const char*>(data), qint64(len));
    case ZIP_SOURCE_SEEK_WRITE: {
      // The write end is the further of what has been flushed and what sits in the buffer, so a
      // seek from the end counts unflushed bytes.
      const qint64 end = std::max(FWriteEnd, FBufferStart + FBufferUsed);
      const zip_int64_t at = zip_source_seek_compute_offset(zip_uint64_t(FWritePos), zip_uint64_t(end), data, len, &FError);
      if (at < 0)
        return -1;
      FWritePos = at;
      return 0;
    }
    case ZIP_SOURCE_TELL_WRITE:
      return FWritePos;
    case ZIP_SOURCE_COMMIT_WRITE:
      return Commit() ? 0 : -1;
    case ZIP_SOURCE_ROLLBACK_WRITE:
      DropTemporary();
      return 0;
    case ZIP_SOURCE_REMOVE: // the package is never deleted: an emptied one is written as such
      zip_error_set(&FError, ZIP_ER_REMOVE, EPERM);
      return -1;
    case ZIP_SOURCE_ACCEPT_EMPTY:
      return 0;
    case ZIP_SOURCE_FREE:
      // libzip owns the object from creation; deleting it here also drops a pending replacement
      // and closes the descriptor.
      delete this;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      // This list names the same commands the switch handles; -1 ends the argument list.
      return zip_source_make_command_bitmap(
          ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
          ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_BEGIN_WRITE_CLONING,
          ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_COMMIT_WRITE,
          ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_REMOVE, ZIP_SOURCE_ACCEPT_EMPTY, -1);
    default:
      zip_error_set(&FError, ZIP_ER_OPNOTSUPP, 0);
      return -1;
    }
  }

private:
  // The default `system` reads errno at the call, so Fail must be called before anything else can
  // change errno.
  bool Fail(int code, int system = errno)
  {
    zip_error_set(&FError, code, system);
    return false;
  }

  // Served from a block read ahead: libzip asks for a few kilobytes at a time.
  zip_int64_t Read(char* data, zip_uint64_t len)
  {
    qint64 done = 0;
    // A position outside the held block refills the block from FReadPos, retrying pread on EINTR.
    // A short read leaves a smaller block, and a zero read ends the loop, so at end of file fewer
    // than `len` bytes return. Example: a 1 MiB block at 0, FReadPos 1048570 and len 8192 copies 6
    // bytes, then reads a new block from 1048576.
    while (done < qint64(len)) {
      if (FReadPos < FReadBlockStart || FReadPos >= FReadBlockStart + FReadBlockSize) {
        // After the first call this only keeps the size, so no new allocation is made.
        FReadBlock.resize(BlockSize);
        ssize_t n;
        do
          n = pread(FIn, FReadBlock.data(), size_t(BlockSize), FReadPos);
        while (n < 0 && errno == EINTR);
        FReadBlockStart = FReadPos;
        // A failed read leaves an empty block, so the next call reads again instead of serving
        // stale bytes.
        FReadBlockSize = std::max<ssize_t>(n, 0);
        if (n < 0) {
          Fail(ZIP_ER_READ);
          return -1;
        }
        if (n == 0)
          break;
      }
      const qint64 offset = FReadPos - FReadBlockStart;
      const qint64 n = std::min<qint64>(qint64(len) - done, FReadBlockSize - offset);
      std::copy_n(FReadBlock.data() + offset, n, data + done);
      FReadPos += n;
      done += n;
    }
    return done;
  }

  bool BeginWrite(qint64 keep)
  {
    if (!FNew.Create(FPath, FStat))
      return Fail(ZIP_ER_TMPOPEN);
    FBuffer.resize(BlockSize);
    FBufferUsed = 0;
    if (keep > 0 && !FNew.CopyFrom(FIn, 0, keep, 0))
      return Fail(ZIP_ER_WRITE) || DropTemporary();
    // Writing, the file's known end and the empty buffer run all begin just after the kept bytes.
    FWritePos = FWriteEnd = FBufferStart = keep;
    return true;
  }

  // Fail runs only when the write itself fails.
  bool WriteAll(const char* data, qint64 size, qint64 at) { return FNew.Write(data, size, at) || Fail(ZIP_ER_WRITE); }

  bool Flush()
  {
    if (FBufferUsed == 0)
      return true;
    const bool ok = WriteAll(FBuffer.data(), FBufferUsed, FBufferStart);
    FWriteEnd = std::max(FWriteEnd, FBufferStart + FBufferUsed);
    FBufferStart += FBufferUsed;
    FBufferUsed = 0;
    return ok;
  }

  zip_int64_t Write(const char* data, qint64 len)
  {
    // A write elsewhere (libzip going back to patch a header) or one too large for the buffer
    // starts a new run.
    if (FBufferStart + FBufferUsed != FWritePos || FBufferUsed + len > BlockSize) {
      if (!Flush())
        return -1;
      FBufferStart = FWritePos;
    }
    // A write larger than the buffer goes straight to the file after the flush above, and the next
    // buffered run starts just after it.
    if (len > BlockSize) {
      if (!WriteAll(data, len, FWritePos))
        return -1;
      FWriteEnd = std::max(FWriteEnd, FWritePos + len);
      FBufferStart = FWritePos += len;
      return len;
    }
    std::copy_n(data, len, FBuffer.data() + FBufferUsed);
    FBufferUsed += len;
    FWritePos += len;
    return len;
  }

  bool Commit()
  {
    // A failed flush drops the replacement file; a failed Commit only records ZIP_ER_RENAME.
    if (!Flush())
      return DropTemporary();
    if (!FNew.Commit())
      return Fail(ZIP_ER_RENAME);
    return true;
  }

  // Always false, so that a failure path can end with it.
  bool DropTemporary()
  {
    FNew.Drop();
    FBufferUsed = 0;
    return false;
  }

  QByteArray FPath;
  int FIn = -1;
  struct stat FStat {};
  qint64 FReadPos = 0;
  std::vector<char> FReadBlock; // allocated once: fresh blocks cost a page fault per page
  qint64 FReadBlockStart = 0;
  qint64 FReadBlockSize = 0;
  TKRPReplacementFile FNew;
  qint64 FWritePos = 0;
  qint64 FWriteEnd = 0;
  std::vector<char> FBuffer; // FBufferUsed bytes to write at FBufferStart
  qint64 FBufferUsed = 0;
  qint64 FBufferStart = 0;
  zip_error_t FError;
};

// `self` is the object pointer handed to zip_source_function_create.
zip_int64_t Callback(void* self, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
{
  return static_cast<TPackageFileSource*>(self)->Command(data, len, cmd);
}

} // namespace

zip_source* CreatePackageFileSource(const QString& fileName, zip_error* error)
{
  auto* source = new TPackageFileSource(fileName);
  if (!source->OpenOriginal()) {
    // errno still holds the cause from the failed open or fstat; the object is deleted here
    // because libzip never received it.
    zip_error_set(error, ZIP_ER_OPEN, errno);
    delete source;
    return nullptr;
  }
  zip_source_t* zs = zip_source_function_create(Callback, source, error);
  // Only when libzip refuses the callback is the object freed here; otherwise libzip's FREE
  // command deletes it.
  if (!zs)
    delete source;
  return zs;
}
