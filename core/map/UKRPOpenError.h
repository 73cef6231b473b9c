#pragma once
#include <QString>

// The message for a package without a readable directory: a file that begins like an archive is
// damaged or truncated; any other is not a ZIP archive.
QString PackageOpenError(const QString& fileName);
