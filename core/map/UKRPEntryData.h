#pragma once
#include <QByteArray>
#include <QString>
#include <memory>

class TReplacementFile;

// The bytes a new entry stores (its raw Deflate stream, or its plain data when Deflate does not
// make it smaller) and what its records say of them. Bytes given in memory stay there; a file is
// streamed through Deflate into a hidden scratch file beside the package, so that no size of file
// is ever held whole. Copies share the scratch file, which goes with the last of them.
class TKRPEntryData {
public:
  TKRPEntryData() = default; // no bytes (a folder or an empty file)
  explicit TKRPEntryData(const QByteArray& data);
  // Raises EKmseError when the file cannot be read, changes while it is read, or the scratch
  // file beside `package` cannot be written.
  static TKRPEntryData FromFile(const QString& fileName, const QString& package);

  quint32 Crc() const { return FCrc; }
  quint64 Size() const { return FSize; }
  quint64 StoredSize() const { return FStoredSize; }
  bool Deflated() const { return FDeflated; }
  // Bytes of what is stored, from `at`.
  bool ReadStored(char* data, qint64 size, qint64 at) const;
  // Writes what is stored into `out` from `to`.
  bool WriteStored(TReplacementFile& out, qint64 to) const;

private:
  quint32 FCrc = 0;
  quint64 FSize = 0, FStoredSize = 0;
  bool FDeflated = false;
  QByteArray FStored;
  std::shared_ptr<TReplacementFile> FScratch;
};
