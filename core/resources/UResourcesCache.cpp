#include "core/resources/UResourcesCache.h"
#include "core/base/UErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

QString WithSlash(const QString& folder)
{
  return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

// The child of `folder` called `name` ignoring case (a game copied from Windows may carry any
// case); the exact spelling first. Empty when there is none.
QString FindChild(const QString& folder, const QString& name, bool wantFolder)
{
  const QFileInfo exact(folder + name);
  if (wantFolder ? exact.isDir() : exact.isFile())
    return exact.filePath();
  const QStringList found = QDir(folder).entryList(
      {name}, (wantFolder ? QDir::Dirs : QDir::Files) | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  return found.isEmpty() ? QString() : folder + found.first();
}

bool IsTrimmed(QChar c) { return c.unicode() <= 32; }

// Folder names lose leading and trailing spaces and control characters in keys.
QString TrimName(const QString& name)
{
  qsizetype begin = 0, end = name.size();
  while (begin < end && IsTrimmed(name[begin]))
    ++begin;
  while (end > begin && IsTrimmed(name[end - 1]))
    --end;
  return name.mid(begin, end - begin);
}

QString SystemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

} // namespace

// Walks the data folders with the POSIX calls, so that a scan costs about what listing the
// files does.
class TResourcesCache::TScanner {
public:
  TScanner(std::vector<TFileEntry>& found, QStringList& folders) : FFound(found), FFolders(folders) {}

  // Entries come out in key order when each folder's children are sorted by their folded
  // names, a folder's with its "/": Publish then only checks the order.
  void Scan(const QString& path, const QString& prefix, const QString& foldedPrefix, bool dataRoot)
  {
    const QByteArray native = QFile::encodeName(path);
    DIR* dir = opendir(native.constData());
    if (!dir)
      throw EKmseError(QStringLiteral("Cannot read folder \"%1\": %2.").arg(path, SystemError(errno)));
    std::vector<TChild> children;
    const int fd = dirfd(dir);
    const int folderIndex = int(FFolders.size());
    FFolders.append(path);
    errno = 0;
    while (dirent* item = readdir(dir)) {
      const char* name = item->d_name;
      if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        continue;
      // The folder listing tells most kinds; links and the unknown are asked for. Linked folders
      // are not entered (a link to a parent would never end); linked files count, dangling
      // links do not.
      bool folder = item->d_type == DT_DIR, file = item->d_type == DT_REG;
      if (item->d_type == DT_LNK || item->d_type == DT_UNKNOWN) {
        struct stat st;
        const int flags = item->d_type == DT_LNK ? 0 : AT_SYMLINK_NOFOLLOW;
        if (fstatat(fd, name, &st, flags) != 0) {
          const int error = errno;
          if (error != ENOENT && error != ELOOP) {
            closedir(dir);
            throw EKmseError(QStringLiteral("Cannot read \"%1\": %2.").arg(path + QFile::decodeName(name), SystemError(error)));
          }
        } else {
          folder = S_ISDIR(st.st_mode) && item->d_type != DT_LNK;
          file = S_ISREG(st.st_mode);
        }
      }
      const QString decoded = QFile::decodeName(name);
      if (folder) {
        const QString key = TrimName(decoded) + u'/';
        children.push_back({key, key.toCaseFolded(), decoded, true});
      } else if (file && !(dataRoot && decoded.endsWith(QLatin1String(".pak"), Qt::CaseInsensitive))) {
        // ".pak" at the data root are the game's data packages; below it they are ordinary files
        children.push_back({decoded, decoded.toCaseFolded(), decoded, false});
      }
      errno = 0;
    }
    const int error = errno;
    closedir(dir);
    if (error != 0)
      throw EKmseError(QStringLiteral("Cannot read folder \"%1\": %2.").arg(path, SystemError(error)));
    std::sort(children.begin(), children.end(),
              [](const TChild& a, const TChild& b) { return QStringView(a.Folded) < QStringView(b.Folded); });
    for (const TChild& child : children) {
      if (child.Folder) {
        Scan(path + child.Name + u'/', prefix + child.Key, foldedPrefix + child.Folded, false);
        continue;
      }
      TFileEntry entry;
      entry.Key = prefix + child.Key;
      entry.FoldedKey = foldedPrefix + child.Folded;
      entry.Folder = folderIndex;
      entry.Order = int(FFound.size());
      FFound.push_back(std::move(entry));
    }
  }

private:
  struct TChild {
    QString Key;    // the name in keys: a folder's trimmed, with "/"
    QString Folded; // Key folded, the sort key
    QString Name;   // the name on disk
    bool Folder;
  };

  std::vector<TFileEntry>& FFound;
  QStringList& FFolders;
};

TResourcesCache::TResourcesCache() = default;

TResourcesCache::~TResourcesCache() { Clear(); }

TGameProfile TResourcesCache::DetectProfile(const QString& gameFolder)
{
  const QString folder = WithSlash(gameFolder);
  if (folder.isEmpty() || !QFileInfo(folder).isDir())
    return gpUnknown;
  const QString profiles = FindChild(folder, QStringLiteral("profiles"), true);
  if (profiles.isEmpty())
    return gpUnknown;
  const std::pair<const char*, TGameProfile> rules[] = {
      {"autoexec_a2.cfg", gpAddon2}, {"autoexec_a1.cfg", gpAddon1}, {"autoexec.cfg", gpBase}};
  for (const auto& [file, profile] : rules)
    if (!FindChild(profiles + u'/', QLatin1String(file), false).isEmpty())
      return profile;
  return gpUnknown;
}

void TResourcesCache::StartBuild(const QString& gameFolder, TGameProfile profile)
{
  Clear();
  FGameFolder = WithSlash(gameFolder);
  FProfile = profile;
  FReady = false;
  std::lock_guard lock(FWaitLock);
  FBuild = std::async(std::launch::async, [this] { Build(false); });
}

void TResourcesCache::Rebuild()
{
  WaitForBuild();
  RebuildFrom(FGameFolder, FProfile);
}

void TResourcesCache::RebuildFrom(const QString& gameFolder, TGameProfile profile)
{
  const QString folder = WithSlash(gameFolder); // before Clear: it may be our own field
  Clear();
  FGameFolder = folder;
  FProfile = profile;
  Build(true);
}

void TResourcesCache::Clear()
{
  WaitForBuild();
  FGameFolder.clear();
  FProfile = gpUnknown;
  FIndex.clear();
  FFolders.clear();
}

void TResourcesCache::WaitForBuild() const
{
  std::lock_guard lock(FWaitLock);
  if (FBuild.valid())
    FBuild.wait();
}

// A missing game folder or data folder gives an empty index. On the worker thread an error
// ends the scan quietly; what was found until then is kept.
void TResourcesCache::Build(bool raise)
{
  FReady = false;
  std::vector<TFileEntry> found;
  found.reserve(100000);
  QStringList folders;
  try {
    if (!FGameFolder.isEmpty()) {
      TScanner scanner(found, folders);
      QStringList roots{QStringLiteral("data")};
      if (FProfile == gpAddon1)
        roots.append(QStringLiteral("dataa1"));
      for (const QString& root : roots) {
        const QString path = FindChild(FGameFolder, root, true);
        if (!path.isEmpty())
          scanner.Scan(path + u'/', QString(), QString(), true);
      }
    }
  } catch (const EKmseError&) {
    Publish(std::move(found), std::move(folders));
    FReady = true;
    if (raise)
      throw;
    return;
  }
  Publish(std::move(found), std::move(folders));
  FReady = true;
}

// Sorts the scan by key; among copies of one key the one scanned last gives the source.
void TResourcesCache::Publish(std::vector<TFileEntry>&& found, QStringList&& folders)
{
  const auto less = [](const TFileEntry& a, const TFileEntry& b) {
    const int order = QStringView(a.FoldedKey).compare(QStringView(b.FoldedKey));
    return order != 0 ? order < 0 : a.Order < b.Order;
  };
  // Scans come sorted except where two folders differ only in case or both data roots are read.
  if (!std::is_sorted(found.begin(), found.end(), less))
    std::sort(found.begin(), found.end(), less);
  std::vector<TFileEntry> index;
  index.reserve(found.size());
  for (TFileEntry& entry : found) {
    if (!index.empty() && index.back().FoldedKey == entry.FoldedKey)
      index.back().Folder = entry.Folder;
    else
      index.push_back(std::move(entry));
  }
  FIndex = std::move(index);
  FFolders = std::move(folders);
}

QString TResourcesCache::SourceOf(const TFileEntry& entry) const
{
  return FFolders[entry.Folder] + entry.Key.mid(entry.Key.lastIndexOf(u'/') + 1);
}

int TResourcesCache::IndexOf(const QString& key) const
{
  const QString folded = key.toCaseFolded();
  const auto it = std::lower_bound(FIndex.begin(), FIndex.end(), folded,
                                   [](const TFileEntry& e, const QString& k) { return e.FoldedKey < k; });
  return it != FIndex.end() && it->FoldedKey == folded ? int(it - FIndex.begin()) : -1;
}

RFileInfo TResourcesCache::GetFileInfo(const QString& key) const
{
  WaitForBuild();
  const int index = IndexOf(key);
  if (index < 0)
    throw EKmseError(QStringLiteral("File not found :: ") + key);
  const TFileEntry& entry = FIndex[size_t(index)];
  const QString source = SourceOf(entry);
  const QFileInfo file(source);
  if (!file.exists())
    throw EKmseError(QStringLiteral("Cannot read \"%1\": no such file.").arg(source));
  const qsizetype slash = entry.Key.lastIndexOf(u'/') + 1;
  RFileInfo info;
  info.Name = entry.Key.mid(slash);
  info.Folder = entry.Key.left(slash);
  info.Packed = false;
  info.Source = source;
  info.Time = file.lastModified();
  return info;
}

bool TResourcesCache::ReadFile(const QString& key, QByteArray& out) const
{
  WaitForBuild();
  const int index = IndexOf(key);
  if (index < 0)
    return false;
  const QString source = SourceOf(FIndex[size_t(index)]);
  QFile file(source);
  if (!file.open(QIODevice::ReadOnly))
    throw EKmseError(QStringLiteral("Cannot read \"%1\": %2.").arg(source, file.errorString()));
  const QByteArray data = file.readAll();
  if (file.error() != QFileDevice::NoError)
    throw EKmseError(QStringLiteral("Cannot read \"%1\": %2.").arg(source, file.errorString()));
  out.append(data);
  return true;
}

QStringList TResourcesCache::ListByPrefix(const QString& prefix) const
{
  WaitForBuild();
  const QString folded = prefix.toCaseFolded();
  auto it = std::lower_bound(FIndex.begin(), FIndex.end(), folded,
                             [](const TFileEntry& e, const QString& k) { return e.FoldedKey < k; });
  QStringList keys;
  for (; it != FIndex.end() && it->FoldedKey.startsWith(folded); ++it)
    keys.append(it->Key);
  return keys;
}
