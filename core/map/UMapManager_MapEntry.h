#pragma once
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

enum TMapEntryKind : std::uint8_t {
  mekNone = 0,     // "not found"; never stored
  mekFile = 1,     // a file on disk the user opened beside the map
  mekArchive = 2,  // an entry of the map package
  mekResource = 3, // a loose file of the game installation
};

// One file or folder of the open map and where its content lives.
struct RMapEntry {
  TMapEntryKind Kind = mekNone;
  QString Source;  // disk file, package file or game file
  QDateTime Time;  // last-write time of a game file; invalid otherwise
  bool Packed = false;
  QString Path;    // the map path
};

// The map's entries in insertion order. Path comparisons ignore letter case.
class TMapEntryCollection {
public:
  void Add(RMapEntry entry) { FItems.push_back(std::move(entry)); }
  void Reserve(int count) { FItems.reserve(size_t(count)); }
  void Clear() { FItems.clear(); }
  int Count() const { return int(FItems.size()); }
  RMapEntry At(int index) const { return FItems.at(size_t(index)); }
  const RMapEntry& operator[](int index) const { return FItems.at(size_t(index)); }
  void Replace(int index, const RMapEntry& entry) { FItems.at(size_t(index)) = entry; }
  QString PathAt(int index) const { return FItems.at(size_t(index)).Path; }
  TMapEntryKind KindAt(int index) const { return FItems.at(size_t(index)).Kind; }

  // "/path": the entry whose path equals path without the "/" (failing that, an external file's
  // full path equal to it); otherwise the first entry whose path ends with the text. Empty: -1.
  int IndexOf(const QString& path) const;
  // Index of the entry whose whole path equals the text (a leading "/" means nothing), or -1.
  int ExactIndexOf(const QString& path) const;
  bool Exists(const QString& path) const { return ExactIndexOf(path) >= 0; }
  // Some path ends with the text; failing that, for "/path", some path equals it without "/".
  bool Contains(const QString& path) const;
  QString FindBySuffix(const QString& text) const; // first path ending with text, or empty

private:
  std::vector<RMapEntry> FItems;
};

// Name check for new folders and files: space ! - . 0-9 A-Z a-z _ only (empty passes).
bool IsValidName(const QString& name);
