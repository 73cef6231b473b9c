#pragma once
#include "core/map/UKRPEntryData.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// An entry a save writes. It replaces the entry that `Path` designates in the directory read
// for the save (which keeps its stored name, place, host and attributes) or, when none does, is
// appended under `Path` in the legacy code page; a name with high bytes then gets host 11 so that
// readers take it as ANSI rather than OEM.
struct RKRPNewEntry {
  QString Path;
  bool Folder = false;
  TKRPEntryData Data;
};

// What one save changes. Entries are named, never numbered: a number read earlier may mean
// another entry once someone else has saved the package. Removing one name and adding another
// in one save renames an entry.
struct RKRPChanges {
  QStringList Removed; // one entry each
  std::optional<RKRPNewEntry> Entry;
};

// Saves the package (through a symbolic link, onto the file it names). Holding the writers'
// lock, it reads the directory afresh, looks the names up in it, and builds the new image beside
// the package: every run of unchanged entries (local headers, data, descriptors and any bytes
// between them, exactly as they lie) is copied in the kernel, only the new entry's data is
// written, and the central directory is written anew with the shifted offsets (zip64 where
// needed). The image is flushed and read back (directory, offsets, the local header starting each
// copied run, the new entry's header and data) before it takes the package's name. Raises EKmseError, with the package as it was, when a name
// is missing, refused or clashes, when the package's layout does not add up (damaged, entries
// overlapping, data before the archive, a second end record in its comment), or when writing fails.
// Gives a warning when the new file could not keep what the old had (its owner, when the package
// belongs to another user); empty when all was kept.
QString SavePackage(const QString& fileName, const RKRPChanges& changes);
