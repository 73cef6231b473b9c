/*
 * Builds the bytes a new package entry stores, together with the CRC-32 and size of its plain
 * data. Stream pulls chunks from a source callback, updates the CRC and byte count, and pushes
 * either raw Deflate output or the input itself to a sink. The memory constructor and FromFile
 * both run it once with Deflate, then judge from the output size whether to keep the deflated
 * form. FromFile sends its output into a shared scratch file; when Deflate did not shrink a
 * seekable file, it reads the file again and writes it unchanged over the same scratch offsets.
 * ReadStored and WriteStored then serve the stored bytes from memory or from the scratch file.
 */
#include "core/map/UKRPEntryData.h"
#include "core/base/UErrors.h"
#include "core/base/UPlatformFile.h"

#include <QFile>
#include <cstring>
#include <functional>
#include <vector>
#include <zlib.h>

namespace {

// One MiB per source read and per Deflate output pass; both buffers in Stream are this size.
constexpr qint64 Chunk = 1 << 20;

// Gives up to `room` bytes into `data`: how many, 0 at the end. Raises EKmseError on failure.
using TSource = std::function<qint64(char* data, qint64 room)>;
using TSink = std::function<void(const char* data, qint64 size)>;

// Crc and Size describe what the source gave, and Out counts what reached the sink, so Out < Size
// means Deflate made it smaller.
struct RPass {
  quint32 Crc = 0;
  quint64 Size = 0, Out = 0;
};

// Reads the source to its end, passing it on through Deflate (raw stream, the normal level) or
// as it is, with the CRC and size of what was read.
RPass Stream(const TSource& source, const TSink& sink, bool compress)
{
  RPass pass;
  z_stream z{};
  if (compress && deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw EKmseError(QStringLiteral("Out of memory."));
  // deflateEnd runs on every exit, including when the source or sink throws; with compression off
  // the guard holds null, and a unique_ptr never calls its deleter on null.
  std::unique_ptr<z_stream, int (*)(z_stream*)> guard(compress ? &z : nullptr, deflateEnd);
  std::vector<char> in(Chunk), out(compress ? Chunk : 0);
  for (bool end = false; !end;) {
    const qint64 n = source(in.data(), Chunk);
    // The loop ends after the read that returns 0, and that last empty pass still calls deflate
    // with Z_FINISH so the stream's tail is emitted.
    end = n == 0;
    // crc32_z over zero bytes leaves the CRC unchanged, so the final empty read adds nothing.
    pass.Crc = quint32(crc32_z(pass.Crc, reinterpret_cast<const Bytef*>(in.data()), size_t(n)));
    pass.Size += quint64(n);
    if (!compress) {
      sink(in.data(), n);
      pass.Out += quint64(n);
      continue;
    }
    z.next_in = reinterpret_cast<Bytef*>(in.data());
    z.avail_in = uInt(n);
    // Deflate is called again while it fills the whole output chunk, because a full buffer can
    // mean more output is pending; a pass that leaves room has taken all the input and, under
    // Z_FINISH, ended the stream.
    do {
      z.next_out = reinterpret_cast<Bytef*>(out.data());
      z.avail_out = uInt(Chunk);
      deflate(&z, end ? Z_FINISH : Z_NO_FLUSH);
      const qint64 made = Chunk - qint64(z.avail_out);
      sink(out.data(), made);
      pass.Out += quint64(made);
    } while (z.avail_out == 0);
  }
  return pass;
}

TSource MemorySource(const QByteArray& data)
{
  // The lambda refers to `data` and does not copy it, so the source must be used while that array
  // lives; `at` is the source's own read position.
  return [&data, at = qsizetype(0)](char* into, qint64 room) mutable {
    const qint64 n = std::min<qint64>(room, data.size() - at);
    std::memcpy(into, data.constData() + at, size_t(n));
    at += qsizetype(n);
    return n;
  };
}

TSource FileSource(QFile& file)
{
  return [&file](char* into, qint64 room) {
    const qint64 n = file.read(into, room);
    if (n < 0)
      throw EKmseError(QStringLiteral("Cannot read \"%1\": %2.").arg(file.fileName(), file.errorString()));
    return n;
  };
}

void OpenToRead(QFile& file)
{
  if (!file.open(QIODevice::ReadOnly))
    throw EKmseError(QStringLiteral("Cannot read \"%1\": %2.").arg(file.fileName(), file.errorString()));
}

} // namespace

TKRPEntryData::TKRPEntryData(const QByteArray& data)
{
  // Deflate output is appended to FStored; when it does not come out smaller, the plain data
  // replaces it below.
  const RPass pass = Stream(MemorySource(data), [this](const char* p, qint64 n) { FStored.append(p, qsizetype(n)); }, true);
  FCrc = pass.Crc;
  FSize = pass.Size;
  // Empty data is never marked deflated; e.g. 100 bytes that deflate to 120 are stored plain, with
  // FStoredSize 100.
  FDeflated = FSize > 0 && pass.Out < FSize;
  if (!FDeflated)
    FStored = data;
  FStoredSize = quint64(FStored.size());
}

TKRPEntryData TKRPEntryData::FromFile(const QString& fileName, const QString& package)
{
  TPlatformFile like;
  const QString target = ResolvedFilePath(package);
  auto scratch = std::make_shared<TReplacementFile>();
  if (!like.Open(target) || !scratch->Create(target, like))
    throw EKmseError(QStringLiteral("Cannot write map package \"%1\": %2.")
                         .arg(package, like.ErrorString().isEmpty() ? scratch->ErrorString() : like.ErrorString()));
  qint64 at = 0;
  // Each write lands at `at` in the scratch file, so resetting `at` to 0 before the second pass
  // writes the plain bytes over the deflated ones from the start.
  const TSink toScratch = [&](const char* p, qint64 n) {
    if (!scratch->Write(p, n, at))
      throw EKmseError(QStringLiteral("Cannot write map package \"%1\": %2.").arg(package, scratch->ErrorString()));
    at += n;
  };
  TKRPEntryData out;
  out.FScratch = scratch;
  QFile file(fileName);
  OpenToRead(file);
  const RPass deflated = Stream(FileSource(file), toScratch, true);
  out.FCrc = deflated.Crc;
  out.FSize = deflated.Size;
  // A pipe cannot be read twice: what did not shrink stays deflated, which is still sound.
  out.FDeflated = out.FSize > 0 && (deflated.Out < out.FSize || file.isSequential());
  // The scratch file may keep deflated bytes past the plain size after the second pass;
  // FStoredSize bounds ReadStored and WriteStored so those bytes stay out of reach.
  out.FStoredSize = out.FDeflated ? deflated.Out : out.FSize;
  if (out.FDeflated || out.FSize == 0)
    return out;
  // Stored plain after all: read again, and make sure it is what the CRC was taken of.
  file.close();
  OpenToRead(file);
  at = 0;
  const RPass plain = Stream(FileSource(file), toScratch, false);
  if (plain.Crc != out.FCrc || plain.Size != out.FSize)
    throw EKmseError(QStringLiteral("Cannot read \"%1\": it changed while it was read.").arg(fileName));
  return out;
}

bool TKRPEntryData::ReadStored(char* data, qint64 size, qint64 at) const
{
  // A range past FStoredSize fails without reading; e.g. FStoredSize 10, at 8, size 3 gives 11 >
  // 10.
  if (at < 0 || size < 0 || quint64(at + size) > FStoredSize)
    return false;
  if (FScratch)
    return FScratch->ReadAt(data, size, at);
  std::memcpy(data, FStored.constData() + at, size_t(size));
  return true;
}

bool TKRPEntryData::WriteStored(TReplacementFile& out, qint64 to) const
{
  if (!FScratch)
    return out.Write(FStored.constData(), FStored.size(), to);
  // The buffer is the smaller of a chunk and the stored size, so a small entry does not allocate a
  // full MiB; chunks go from scratch offset `done` to `to + done`.
  std::vector<char> buffer(size_t(std::min<quint64>(Chunk, FStoredSize)));
  for (qint64 done = 0; quint64(done) < FStoredSize;) {
    const qint64 n = std::min<qint64>(Chunk, qint64(FStoredSize) - done);
    if (!FScratch->ReadAt(buffer.data(), n, done) || !out.Write(buffer.data(), n, to + done))
      return false;
    done += n;
  }
  return true;
}
