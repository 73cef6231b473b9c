/*
 * Picks the message for a package whose directory cannot be read, judging by whether its first
 * four bytes are a ZIP signature.
 */
#include "core/map/UKRPOpenError.h"
#include "core/settings/UDKConsts.h"

#include <QFile>

namespace {
bool StartsLikeAnArchive(const QString& fileName)
{
  QFile file(fileName);
  // A file that cannot be opened gets the not-a-ZIP message.
  if (!file.open(QIODevice::ReadOnly))
    return false;
  const QByteArray head = file.read(4);
  return head == QByteArrayLiteral("PK\x03\x04") || head == QByteArrayLiteral("PK\x05\x06");
}
} // namespace

QString PackageOpenError(const QString& fileName)
{
  return StartsLikeAnArchive(fileName) ? DKConsts().SPACKAGE_DAMAGED_FMT(fileName) : DKConsts().SPACKAGE_NOT_ZIP_FMT(fileName);
}
