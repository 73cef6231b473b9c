#include "core/map/URecoveryStore.h"
#include "core/base/UAtomicFile.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

namespace {
const char Magic[] = "KMSEREC1";
const QString Suffix = QStringLiteral(".kmserec");

// A package named by two paths (a link, "..") is still one package.
QString CanonicalMap(const QString& mapFile)
{
  const QString canonical = QFileInfo(mapFile).canonicalFilePath();
  return canonical.isEmpty() ? QFileInfo(mapFile).absoluteFilePath() : canonical;
}
} // namespace

QString TRecoveryStore::DefaultFolder()
{
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/kmse/Recovery");
}

QString TRecoveryStore::FileOf(const QString& mapFile, const QString& entryPath) const
{
  const QByteArray key = (CanonicalMap(mapFile) + u'\n' + entryPath).toUtf8();
  return FFolder + u'/' + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex()) + Suffix;
}

void TRecoveryStore::Write(const RRecoveryRecord& record) const
{
  QByteArray data;
  {
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out.writeRawData(Magic, sizeof(Magic) - 1);
    out << CanonicalMap(record.MapFile) << record.EntryPath << record.Stamp << qint32(record.Encoding)
        << record.Text << record.WrittenMs;
  }
  QDir().mkpath(FFolder);
  WriteFileAtomically(FileOf(record.MapFile, record.EntryPath), data);
}

void TRecoveryStore::Remove(const QString& mapFile, const QString& entryPath) const
{
  QFile::remove(FileOf(mapFile, entryPath));
}

QList<RRecoveryRecord> TRecoveryStore::ForMap(const QString& mapFile) const
{
  const QString map = CanonicalMap(mapFile);
  QList<RRecoveryRecord> records;
  const QStringList names = QDir(FFolder).entryList({u'*' + Suffix}, QDir::Files);
  for (const QString& name : names) {
    QFile file(FFolder + u'/' + name);
    if (!file.open(QIODevice::ReadOnly))
      continue;
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_0);
    char magic[sizeof(Magic) - 1];
    if (in.readRawData(magic, sizeof(magic)) != int(sizeof(magic)) || memcmp(magic, Magic, sizeof(magic)) != 0)
      continue;
    RRecoveryRecord r;
    qint32 encoding = 0;
    in >> r.MapFile >> r.EntryPath >> r.Stamp >> encoding >> r.Text >> r.WrittenMs;
    if (in.status() != QDataStream::Ok || r.MapFile != map || encoding < TDocumentText::enLegacy ||
        encoding > TDocumentText::enUtf16BE)
      continue;
    r.Encoding = TDocumentText::TEncoding(encoding);
    records.append(r);
  }
  std::stable_sort(records.begin(), records.end(),
                   [](const RRecoveryRecord& a, const RRecoveryRecord& b) { return a.WrittenMs < b.WrittenMs; });
  return records;
}
