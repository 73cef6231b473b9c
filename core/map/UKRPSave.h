#pragma once
#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QString>
#include <optional>

// An entry a save writes: in place of entry `Replaces` (which keeps its stored name, place, host
// and attributes) or, with -1, appended under the raw name `Name` with host `Host`.
struct RKRPNewEntry {
  int Replaces = -1;
  QByteArray Name;
  int Host = 3;
  bool Folder = false;
  QByteArray Data;
  QByteArray Deflated; // raw Deflate stream; empty when the entry is stored
};

// What one save changes.
struct RKRPChanges {
  QList<int> Removed;
  std::optional<RKRPNewEntry> Entry;
};

// Deflate at the normal level when it makes the data smaller; empty otherwise (empty entries
// and entries that do not shrink are stored).
QByteArray DeflateIfSmaller(const QByteArray& data);

// Saves the package by copying every run of unchanged entries (local headers, data, descriptors
// and any bytes between them, exactly as they lie in the file) in the kernel into the new image,
// writing only the new entry's data, and writing the central directory anew with the shifted
// offsets (zip64 where needed); the new image then takes the package's name. `rawNames` are the
// names the caller's index refers to, in directory order.
// Gives false, having written nothing, when the package's layout is one this does not handle
// (offsets relative to prefixed data, several disks, a directory or local header that does not
// add up): the caller saves through libzip then. Raises EKmseError when the save fails; the
// package is then as it was.
bool SavePackageByCopying(const QString& fileName, const QByteArrayList& rawNames, const RKRPChanges& changes);
