#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

class TKRPManager;
class TKRPReadAhead;

// The largest script or text read whole: far above any real one, far below what a deflate bomb
// or a device such as /dev/zero would make of memory.
constexpr qsizetype MaxTextSize = 64 * 1024 * 1024;

// One input's bytes, read so that no input takes unbounded memory: a loose file or an entry of
// an open package (which must outlive the reader). Whole reads stop at a limit, checked against
// the stated size before anything is read or inflated; reads in pieces hold one piece at a time.
// Every failure raises EKmseError naming the input.
class TBoundedReader {
public:
  static TBoundedReader File(const QString& fileName);
  // `readAhead`, when given, serves a walk over many entries of the package (TKRPReadAhead).
  static TBoundedReader Entry(const TKRPManager& package, int index, TKRPReadAhead* readAhead = nullptr);

  // The whole content; more than `limit` bytes is refused.
  QByteArray ReadAll(qsizetype limit = MaxTextSize) const;
  // Hands the content to `sink` piece by piece.
  void ReadPieces(const std::function<void(const char* data, qsizetype size)>& sink) const;

private:
  TBoundedReader(QString fileName, const TKRPManager* package, int index, TKRPReadAhead* readAhead);

  QString FFileName;
  const TKRPManager* FPackage = nullptr;
  int FIndex = -1;
  TKRPReadAhead* FReadAhead = nullptr;
};
