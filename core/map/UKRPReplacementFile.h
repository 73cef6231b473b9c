#pragma once
#include <QByteArray>
#include <QtGlobal>
#include <sys/stat.h>

// The new image of a package: a new file in the package's folder, with the package's mode and
// (where allowed) owner, that takes the package's name on Commit. Anything not committed is
// removed, so a failed save leaves the package as it was and nothing behind.
class TKRPReplacementFile {
public:
  TKRPReplacementFile() = default;
  ~TKRPReplacementFile() { Drop(); }
  TKRPReplacementFile(const TKRPReplacementFile&) = delete;
  TKRPReplacementFile& operator=(const TKRPReplacementFile&) = delete;

  // Each gives false with errno set on failure.
  bool Create(const QByteArray& packagePath, const struct stat& package);
  bool Write(const char* data, qint64 size, qint64 at);
  // Copies in the kernel where the file system allows it.
  bool CopyFrom(int in, qint64 from, qint64 size, qint64 to);
  bool Commit();
  void Drop();

private:
  bool CopyByBlocks(int in, qint64 from, qint64 end, qint64 to);

  QByteArray FPackage;
  QByteArray FPath;
  int FOut = -1;
};
