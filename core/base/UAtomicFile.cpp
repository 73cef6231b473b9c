/*
 * Hands the file name, encoded with QFile::encodeName, and the data to ReplaceNativeFile.
 */
#include "core/base/UAtomicFile.h"
#include "core/base/UNativeFile.h"

#include <QFile>

void WriteFileAtomically(const QString& fileName, const QByteArray& data)
{
  ReplaceNativeFile(QFile::encodeName(fileName), data);
}
