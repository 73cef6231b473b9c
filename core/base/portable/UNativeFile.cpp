// Files by the bytes of their path on Qt's file classes only (KMSE_PORTABLE): the bytes are
// the name QFile::encodeName gives. The new content is handed to QSaveFile, whose commit is the
// flushed rename over the file and keeps its permissions.
#include "core/base/UNativeFile.h"
#include "core/base/UErrors.h"
#include "core/base/ULegacyCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

[[noreturn]] void Fail(const char* what, const QByteArray& path, const QString& reason)
{
  throw EKmseError(QStringLiteral("Cannot %1 \"%2\": %3.").arg(QLatin1String(what), DecodeFileName(path), reason));
}

} // namespace

QByteArray ReadNativeFile(const QByteArray& path)
{
  QFile file(QFile::decodeName(path));
  if (!file.open(QIODevice::ReadOnly))
    Fail("read", path, file.errorString());
  QByteArray data = file.readAll();
  if (file.error() != QFileDevice::NoError)
    Fail("read", path, file.errorString());
  return data;
}

namespace {

void Replace(const QByteArray& path, const QByteArray& data, bool mustExist)
{
  const QFileInfo info(QFile::decodeName(path));
  if (mustExist && !info.exists())
    Fail("write", path, QStringLiteral("No such file or directory"));
  if (info.exists() && !info.isFile())
    Fail("write", path, QStringLiteral("Is a directory"));
  QSaveFile file(info.filePath());
  file.setDirectWriteFallback(false);
  if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
    Fail("write", path, file.errorString());
}

} // namespace

void WriteNativeFile(const QByteArray& path, const QByteArray& data) { Replace(path, data, true); }

void ReplaceNativeFile(const QByteArray& path, const QByteArray& data) { Replace(path, data, false); }
