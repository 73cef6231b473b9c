#pragma once
#include <QString>

// The message for a package that cannot be opened as an archive (libzip's error code): a file
// that begins like an archive but has no readable directory is damaged or truncated; any other
// file without one is not a ZIP archive, in one wording whatever the library says.
QString PackageOpenError(const QString& fileName, int zipError);
