/*
 * Reads a loose file, or a package entry through TKRPManager, without letting one input take
 * unbounded memory. ReadAll compares a file's stated size with the limit before reading, then also
 * counts the bytes as they come, so a sequential device that states no size is stopped too.
 * ReadPieces streams with no limit and holds one piece at a time. Open and read failures are
 * raised as EKmseError naming the file.
 */
#include "core/map/UBoundedReader.h"
#include "core/base/UErrors.h"
#include "core/map/UKRPManager.h"

#include <QFile>
#include <vector>

namespace {

// 256 KiB, the one buffer each read loop holds.
constexpr qint64 Piece = 256 * 1024;

void OpenToRead(QFile& file)
{
  if (!file.open(QIODevice::ReadOnly))
    throw EKmseError(QStringLiteral("Cannot read \"%1\": %2.").arg(file.fileName(), file.errorString()));
}

EKmseError TooLarge(const QString& fileName, qsizetype limit)
{
  // The MB figure rounds down: 64 * 1024 * 1024 shows as 64.
  return EKmseError(QStringLiteral("Cannot read \"%1\": larger than %2 MB.").arg(fileName).arg(limit / (1024 * 1024)));
}

void ReadFileLoop(QFile& file, const std::function<void(const char*, qsizetype)>& take)
{
  std::vector<char> buffer(Piece);
  for (;;) {
    // A read of 0 bytes ends the loop at end of input; a negative one is an error.
    const qint64 n = file.read(buffer.data(), Piece);
    if (n < 0)
      throw EKmseError(QStringLiteral("Cannot read \"%1\": %2.").arg(file.fileName(), file.errorString()));
    if (n == 0)
      return;
    take(buffer.data(), qsizetype(n));
  }
}

} // namespace

TBoundedReader::TBoundedReader(QString fileName, const TKRPManager* package, int index, TKRPReadAhead* readAhead)
    : FFileName(std::move(fileName)), FPackage(package), FIndex(index), FReadAhead(readAhead)
{
}

// No package and index -1 select the loose-file path in both read methods.
TBoundedReader TBoundedReader::File(const QString& fileName) { return TBoundedReader(fileName, nullptr, -1, nullptr); }

TBoundedReader TBoundedReader::Entry(const TKRPManager& package, int index, TKRPReadAhead* readAhead)
{
  return TBoundedReader({}, &package, index, readAhead);
}

QByteArray TBoundedReader::ReadAll(qsizetype limit) const
{
  if (FPackage)
    return FPackage->ExtractAt(FIndex, limit, FReadAhead);
  QFile file(FFileName);
  OpenToRead(file);
  // A device or a pipe states no size: its reads are counted instead.
  if (!file.isSequential() && file.size() > limit)
    throw TooLarge(FFileName, limit);
  QByteArray data;
  if (!file.isSequential())
    data.reserve(qsizetype(file.size()));
  ReadFileLoop(file, [&](const char* p, qsizetype n) {
    // Checked before the append, so data never passes the limit: with 100 bytes of room, a 256 KiB
    // piece throws.
    if (data.size() + n > limit)
      throw TooLarge(FFileName, limit);
    data.append(p, n);
  });
  return data;
}

void TBoundedReader::ReadPieces(const std::function<void(const char*, qsizetype)>& sink) const
{
  if (FPackage) {
    FPackage->ExtractAtTo(FIndex, sink, FReadAhead);
    return;
  }
  QFile file(FFileName);
  OpenToRead(file);
  ReadFileLoop(file, sink);
}
