#pragma once
#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>
#include <optional>

struct zip;
struct RKRPChanges;

// The map package (a ZIP archive): the one object that touches the package file. Every change
// is written at once (to a new file in the same folder that then takes the package's name) and
// the entry list is re-read from the file.
class TKRPManager {
public:
  TKRPManager();
  ~TKRPManager();
  TKRPManager(const TKRPManager&) = delete;
  TKRPManager& operator=(const TKRPManager&) = delete;

  // Raises EKmseError naming the file when it cannot be read as a ZIP archive.
  void Open(const QString& fileName);
  void Reopen();

  QString FileName() const { return FFileName; }
  int Count() const { return int(FNames.size()); }
  QString ItemName(int index) const { return FNames.at(index); }
  // "/path" asks for the whole name, any other path for the first name ending with it;
  // both ignore case. -1 when nothing matches, the path is empty or nothing is open.
  int IndexOf(const QString& path) const;
  // The entry's bytes; nullopt when no entry matches. Damaged data raises EKmseError.
  std::optional<QByteArray> Extract(const QString& path) const;
  // The bytes of the entry at that index (0 <= index < Count()); damaged data raises.
  QByteArray ExtractAt(int index) const;
  QString FindMapXdb() const;
  QString MapFolder() const { return FMapFolder; }

  // Replaces the entry of that name (ignoring ASCII case; it keeps its stored name and place)
  // or appends a new one, and saves. On failure the package file is left as it was.
  void Write(const QString& path, const QByteArray& data);
  void AddFolder(const QString& path); // path ends with "/"
  void AddEmptyFile(const QString& path) { Write(path, QByteArray()); }
  void Delete(const QString& path);    // every entry of that name, ignoring case

private:
  void Close();
  void ReadNames();
  int IndexOfName(const QString& name) const; // whole name, ASCII case ignored
  void CheckWritable() const;
  zip* OpenForWriting() const;
  void Save(const RKRPChanges& changes);
  void SaveThroughLibzip(const RKRPChanges& changes);

  zip* FArchive = nullptr;
  QString FFileName;
  QStringList FNames;
  QByteArrayList FRawNames; // as stored, for the save to check it reads the same directory
  QString FMapFolder;
};
