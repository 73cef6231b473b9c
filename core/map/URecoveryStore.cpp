/*
 * Keeps one recovery copy per package entry in one folder, each file named by a SHA-1 of the
 * canonical package path and entry path, a "-", the owning run's UUID and ".kmserec". The
 * constructor creates the folder and takes a lock file named after that UUID, which marks the run
 * as alive. Write serialises a record behind a magic tag and replaces the file atomically. ForMap
 * reads back this run's copies and those whose owner's lock is no longer held, dropping any it
 * cannot parse. Adopt renames a leftover to this run's name; Discard deletes it.
 */
#include "core/map/URecoveryStore.h"
#include "core/base/UAtomicFile.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QUuid>
#include <algorithm>

namespace {
const char Magic[] = "KMSEREC1";
const QString Suffix = QStringLiteral(".kmserec");
const QString LockSuffix = QStringLiteral(".lock");
// A SHA-1 digest is 20 bytes, so its hex form, the start of every copy's name, is 40 characters.
constexpr qsizetype HashLength = 40;

// The run that wrote a copy: its file is HASH-OWNER.kmserec; empty for a copy without one.
QString OwnerOf(const QString& fileName)
{
  // The hash and its "-" take 41 characters, so "HASH-abc.kmserec" gives "abc"; "HASH.kmserec"
  // gives empty.
  return fileName.mid(HashLength + 1).chopped(Suffix.size());
}

// A package named by two paths (a link, "..") is still one package.
QString CanonicalMap(const QString& mapFile)
{
  // canonicalFilePath is empty for a path that does not exist, so the absolute path is used
  // instead.
  const QString canonical = QFileInfo(mapFile).canonicalFilePath();
  return canonical.isEmpty() ? QFileInfo(mapFile).absoluteFilePath() : canonical;
}
} // namespace

TRecoveryStore::TRecoveryStore(const QString& folder)
    : FFolder(folder), FOwner(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
  QDir().mkpath(FFolder);
  FLock = std::make_unique<QLockFile>(FFolder + u'/' + FOwner + LockSuffix);
  // With a stale time of 0, another run can take this lock at once if this process dies without
  // releasing it.
  FLock->setStaleLockTime(0);
  FLock->tryLock(0); // a fresh name: nobody else holds it
}

TRecoveryStore::~TRecoveryStore() = default;

QString TRecoveryStore::DefaultFolder()
{
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/kmse/Recovery");
}

QString TRecoveryStore::FileOf(const QString& mapFile, const QString& entryPath) const
{
  // The newline joins package and entry into one key; the hash keeps the file name short whatever
  // the paths hold.
  const QByteArray key = (CanonicalMap(mapFile) + u'\n' + entryPath).toUtf8();
  return FFolder + u'/' + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex()) + u'-' +
         FOwner + Suffix;
}

void TRecoveryStore::Write(const RRecoveryRecord& record) const
{
  QByteArray data;
  {
    QDataStream out(&data, QIODevice::WriteOnly);
    // The version is fixed so that ForMap reads exactly what Write wrote.
    out.setVersion(QDataStream::Qt_6_0);
    // sizeof counts the terminating NUL, so the minus one writes only the eight tag characters.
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
  for (const QString& lock : QDir(FFolder).entryList({u'*' + LockSuffix}, QDir::Files))
    OwnerIsRunning(lock.chopped(LockSuffix.size())); // the lock files of runs that are gone go
  const QStringList names = QDir(FFolder).entryList({u'*' + Suffix}, QDir::Files);
  for (const QString& name : names) {
    // Own copies pass too: OwnerIsRunning is false for this store's own UUID.
    if (OwnerIsRunning(OwnerOf(name)))
      continue;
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
    // A truncated file fails the stream status; the stored package is compared as well, because a
    // name only carries a hash.
    if (in.status() != QDataStream::Ok || r.MapFile != map || encoding < TDocumentText::enLegacy ||
        encoding > TDocumentText::enUtf16BE)
      continue;
    r.Encoding = TDocumentText::TEncoding(encoding);
    r.File = file.fileName();
    records.append(r);
  }
  // stable_sort keeps directory listing order among copies written in the same millisecond.
  std::stable_sort(records.begin(), records.end(),
                   [](const RRecoveryRecord& a, const RRecoveryRecord& b) { return a.WrittenMs < b.WrittenMs; });
  return records;
}

void TRecoveryStore::Adopt(const RRecoveryRecord& record) const
{
  const QString own = FileOf(record.MapFile, record.EntryPath);
  if (record.File == own)
    return;
  // QFile::rename does not overwrite an existing file, so the old copy must go first.
  QFile::remove(own);
  QFile::rename(record.File, own);
}

void TRecoveryStore::Discard(const RRecoveryRecord& record) const
{
  QFile::remove(record.File);
}

// Whether another run that holds its lock file still lives; one that is gone left it stale
// (taking it clears it).
bool TRecoveryStore::OwnerIsRunning(const QString& owner) const
{
  if (owner.isEmpty() || owner == FOwner)
    return false;
  QLockFile lock(FFolder + u'/' + owner + LockSuffix);
  lock.setStaleLockTime(0);
  // With stale time 0, tryLock also succeeds on a dead run's lock; unlocking then deletes that
  // lock file.
  if (lock.tryLock(0)) {
    lock.unlock();
    return false;
  }
  qint64 pid = 0;
  QString host, application;
  return lock.getLockInfo(&pid, &host, &application); // an unreadable lock names no running owner
}
