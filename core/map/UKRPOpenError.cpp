#include "core/map/UKRPOpenError.h"
#include "core/settings/UDKConsts.h"

#include <QFile>
#include <zip.h>

namespace {
bool StartsLikeAnArchive(const QString& fileName)
{
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  const QByteArray head = file.read(4);
  return head == QByteArrayLiteral("PK\x03\x04") || head == QByteArrayLiteral("PK\x05\x06");
}
} // namespace

QString PackageOpenError(const QString& fileName, int zipError)
{
  if (zipError == ZIP_ER_INCONS || (zipError == ZIP_ER_NOZIP && StartsLikeAnArchive(fileName)))
    return DKConsts().SPACKAGE_DAMAGED_FMT(fileName);
  if (zipError == ZIP_ER_NOZIP)
    return DKConsts().SPACKAGE_NOT_ZIP_FMT(fileName);
  zip_error_t error;
  zip_error_init_with_code(&error, zipError);
  const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
  zip_error_fini(&error);
  return QStringLiteral("Cannot open map package \"%1\": %2.").arg(fileName, text);
}
