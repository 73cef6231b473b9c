#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// Entry names of a package: how stored bytes read as text, which entry a name designates, and
// which new names a package accepts. Every command and the editor go by these rules.

// Bit 11 (`utf8`) means UTF-8 (a flagged name that is no valid UTF-8 is read in the legacy code
// page); otherwise the host that wrote the name decides: MS-DOS (0) wrote the OEM code page, every
// other host the legacy one.
QString DecodeEntryName(const QByteArray& raw, bool utf8, int host);

// Names compare with case folded: simple Unicode folding, one letter for one, as Windows compares
// names ("STRASSE" does not find "Straße"), which is Qt's case-insensitive comparison.
constexpr Qt::CaseSensitivity EntryNameCase = Qt::CaseInsensitive;

// The entry `name` designates among `names`: the one spelled exactly so, else the first equal to
// it once case is folded; -1 for none. Indexes in `skip` are passed over.
int FindEntryName(const QStringList& names, const QString& name, const QList<int>& skip = {});

// Raises EKmseError for a name a new entry may not have: empty, absolute, with "." or ".." parts,
// backslashes, a drive, empty parts, control characters, more bytes than a ZIP name holds, or a
// part Windows cannot hold as a file name (< > : " | ? *, a trailing blank or dot, a device name
// such as CON, NUL or COM1 with or without an extension).
void CheckNewEntryName(const QString& name, const QByteArray& raw);

// Raises EKmseError when a new entry would make a file and a folder share a name: a file where
// a folder is (its own entry or entries below it), a folder or file below a file.
void CheckNoFileFolderClash(const QStringList& names, const QString& name, const QList<int>& skip = {});

// The entry of `names` that an entry written as `path` replaces, or -1 when it is a new one.
// Raises EKmseError when a file would be written onto a folder, or a new name is refused or clashes.
int CheckEntryTarget(const QStringList& names, const QString& path, bool folder, const QList<int>& skip = {});
