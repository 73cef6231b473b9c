#pragma once
#include "core/base/UXmlDocument.h"
#include "core/map/UKRPManager.h"
#include "core/map/UMapManager_MapEntry.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

class TResourcesCache;

// What the rest of the program sees of an open map: the package's entries merged with the
// game's loose files of the map folder and the external files the user opened beside it.
class TMapManager {
public:
  TMapManager();
  ~TMapManager();
  TMapManager(const TMapManager&) = delete;
  TMapManager& operator=(const TMapManager&) = delete;

  void SetResourcesCache(TResourcesCache* cache) { FCache = cache; } // not owned
  // Opens the package (EKmseError naming the file when it cannot be read) and builds the list.
  void Open(const QString& fileName);

  QString ArchiveFileName() const;
  QString MapFolder() const;
  QString FindMapXdb() const;

  const TMapEntryCollection& Entries() const { return FEntries; }
  int IndexOf(const QString& path) const { return FEntries.IndexOf(path); }
  bool Exists(const QString& path) const { return FEntries.Exists(path); }
  bool Contains(const QString& path) const { return FEntries.Contains(path); }
  QString FindBySuffix(const QString& text) const { return FEntries.FindBySuffix(text); }
  int Count() const { return FEntries.Count(); }
  QString PathAt(int index) const { return FEntries.PathAt(index); }
  TMapEntryKind KindAt(int index) const { return FEntries.KindAt(index); }
  RMapEntry EntryAt(int index) const { return FEntries.At(index); }

  // The content of the entry IndexOf(path) designates; nullopt when there is none.
  // Unreadable content (damaged package data, vanished file, more than `limit` bytes) raises
  // EKmseError. Pages of text pass MaxTextSize.
  std::optional<QByteArray> OpenStream(const QString& path, qsizetype limit = TKRPManager::MaxEntrySize) const;
  // The open package, or nullptr. Its entries come first in the list, in its order.
  const TKRPManager* Package() const { return FArchive.get(); }
  // Decoded text, lines joined with CR LF, up to MaxTextSize. No content raises SOPEN_ZIPFILE_ERROR_FMT.
  QString LoadText(const QString& path) const;
  // nullptr when there is no content; a parse error raises EKmseError.
  std::unique_ptr<TXmlDocument> LoadXml(const QString& path) const;

  // Writes the bytes where the entry lives (package, game file or external file). The entry
  // list is not changed. No such entry raises EKmseError rather than saving nothing.
  void Save(const QString& path, const QByteArray& data);
  // Encodes as UTF-16 LE with FF FE and CR LF; a character that cannot be written raises.
  void SaveText(const QString& path, const QString& text);

  void CreateFolder(const QString& path); // path ends with "/"
  void CreateFile(const QString& path);
  void Delete(const QString& path);
  // Gives a package file a new name in its folder: the bytes are written under the new name,
  // then the old entry is deleted. Refused (EKmseError, nothing written) for anything but a
  // package file, an invalid name, or a name an entry already has (letter case ignored).
  // Gives the new path.
  QString Rename(const QString& path, const QString& newName);
  void AddExternalFile(const QString& fileName);

  // Whether another program saved the package since it was last read.
  bool PackageChangedOnDisk() const;
  // For a package entry, what tells its versions apart (TKRPManager::EntryStamp); empty otherwise.
  QByteArray EntryStamp(const QString& path) const;

  // Re-reads the package and rescans the game folders, then rebuilds the list.
  void Reload();
  // Package entries, then game files under the map folder (a game file with a package entry's
  // path takes its place), then the external files.
  void Rebuild();

private:
  TKRPManager& Archive() const; // raises when no package is open

  std::unique_ptr<TKRPManager> FArchive;
  TResourcesCache* FCache = nullptr;
  TMapEntryCollection FEntries;
};
