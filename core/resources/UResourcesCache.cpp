#include "core/resources/UResourcesCache.h"
#include "core/base/UErrors.h"
#include "core/base/ULegacyCodec.h"
#include "core/base/UNativeFile.h"
#include "core/base/UPlatformDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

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

bool IsAscii(const char* text, size_t length)
{
  for (size_t i = 0; i < length; ++i)
    if (static_cast<unsigned char>(text[i]) >= 0x80)
      return false;
  return true;
}

// Room for `by` more characters at the end of `buffer`; growing reallocates in place.
QChar* Grow(QString& buffer, qsizetype by)
{
  const qsizetype at = buffer.size();
  buffer.resize(at + by);
  return buffer.data() + at;
}

// Case-folded text; ASCII, nearly every name, needs only A-Z lowered.
QString Folded(const QString& text)
{
  QString folded = text;
  for (QChar& c : folded) {
    if (c.unicode() >= 0x80)
      return text.toCaseFolded();
    if (c >= u'A' && c <= u'Z')
      c = QChar(c.unicode() + 32);
  }
  return folded;
}

} // namespace

// Walks the data folders by the bytes of names.
class TResourcesCache::TScanner {
public:
  explicit TScanner(TIndex& found) : FFound(found) {}

  // The entries so far are in key order, one per key.
  bool InKeyOrder() const { return FInKeyOrder; }

  // Entries come out in key order when each folder's children are sorted by their folded
  // names, a folder's with its "/" (no file name holds a "/", so a folder's keys sort where
  // its own name does), unless two children fold to the same name.
  void Scan(const TFolder& folder, bool dataRoot)
  {
    if (dataRoot && !FFound.Entries.empty()) // a second data root
      FInKeyOrder = false;
    const int folderIndex = int(FFound.Folders.size());
    FFound.Folders.push_back(folder);
    TPlatformDir dir;
    if (!dir.Open(folder.Native))
      throw EKmseError(QStringLiteral("Cannot read folder \"%1\": %2.").arg(folder.Path, dir.ErrorString()));
    std::vector<TFileEntry> files;
    std::vector<TChildFolder> folders;
    RDirItem item;
    while (dir.Next(item)) {
      if (item.IsFolder) {
        const QByteArray native(item.Name, item.NameLength);
        const QString decoded = DecodeFileName(native);
        QString key = TrimName(decoded) + u'/';
        QString folded = Folded(key);
        folders.push_back({native, decoded, std::move(key), std::move(folded)});
        continue;
      }
      TFileEntry entry = AddName(item.Name, item.NameLength, folderIndex);
      entry.Time = item.ModifiedMs;
      entry.Size = item.Size;
      // ".pak" at the data root are the game's data packages; below it they are ordinary files
      if (dataRoot && FFound.NameOf(entry).endsWith(QLatin1String(".pak"), Qt::CaseInsensitive)) {
        FFound.Names.truncate(entry.Name);
        FFound.NativeNames.truncate(entry.SourceName);
      } else
        files.push_back(entry);
    }
    if (const QString error = dir.ErrorString(); !error.isEmpty()) {
      if (dir.FailedName().isEmpty())
        throw EKmseError(QStringLiteral("Cannot read folder \"%1\": %2.").arg(folder.Path, error));
      throw EKmseError(QStringLiteral("Cannot read \"%1\": %2.").arg(folder.Path + DecodeFileName(dir.FailedName()), error));
    }
    // Equal folded names keep the order the file system gave them, which is the order of
    // their names in the buffer. Equal names mean copies of one key: the scan is then out of
    // key order, and Publish sorts it and keeps one entry per key.
    std::sort(files.begin(), files.end(), [this](const TFileEntry& a, const TFileEntry& b) {
      const int order = FFound.FoldedOf(a).Tail.compare(FFound.FoldedOf(b).Tail);
      return order != 0 ? order < 0 : a.Name < b.Name;
    });
    std::stable_sort(folders.begin(), folders.end(),
                     [](const TChildFolder& a, const TChildFolder& b) { return a.Folded < b.Folded; });
    for (size_t i = 1; i < files.size() && FInKeyOrder; ++i)
      FInKeyOrder = FFound.FoldedOf(files[i - 1]).Tail != FFound.FoldedOf(files[i]).Tail;
    for (size_t i = 1; i < folders.size() && FInKeyOrder; ++i)
      FInKeyOrder = folders[i - 1].Folded != folders[i].Folded;
    auto next = files.begin();
    for (const TChildFolder& child : folders) {
      for (; next != files.end() && FFound.FoldedOf(*next).Tail < QStringView(child.Folded); ++next)
        FFound.Entries.push_back(*next);
      Scan({folder.Native + child.Native + '/', folder.Path + child.Name + u'/', folder.Key + child.Key,
            folder.Folded + child.Folded},
           false);
    }
    FFound.Entries.insert(FFound.Entries.end(), next, files.end());
  }

private:
  struct TChildFolder {
    QByteArray Native; // the name on disk
    QString Name;   // decoded
    QString Key;    // the name in keys: trimmed, with "/"
    QString Folded; // Key case-folded, the sort key
  };

  // Names are nearly always ASCII: then decoding only widens and folding only lowers A-Z.
  TFileEntry AddName(const char* name, size_t length, int folder)
  {
    QString& names = FFound.Names;
    TFileEntry entry;
    entry.Folder = entry.SourceFolder = folder;
    entry.Name = entry.Folded = quint32(names.size());
    entry.SourceName = quint32(FFound.NativeNames.size());
    entry.SourceNameLength = quint16(length);
    FFound.NativeNames.append(name, qsizetype(length));
    if (IsAscii(name, length)) {
      QChar* out = Grow(names, qsizetype(length));
      bool upper = false;
      for (size_t i = 0; i < length; ++i) {
        out[i] = QLatin1Char(name[i]);
        upper = upper || (name[i] >= 'A' && name[i] <= 'Z');
      }
      if (upper) {
        entry.Folded = quint32(names.size());
        out = Grow(names, qsizetype(length));
        for (size_t i = 0; i < length; ++i)
          out[i] = QLatin1Char(name[i] >= 'A' && name[i] <= 'Z' ? char(name[i] + 32) : name[i]);
      }
      entry.NameLength = entry.FoldedLength = quint16(length);
    } else {
      const QString decoded = DecodeFileName(QByteArray(name, qsizetype(length)));
      const QString folded = decoded.toCaseFolded();
      names.append(decoded);
      if (folded != decoded) {
        entry.Folded = quint32(names.size());
        names.append(folded);
      }
      entry.NameLength = quint16(decoded.size());
      entry.FoldedLength = quint16(folded.size());
    }
    return entry;
  }

  TIndex& FFound;
  bool FInKeyOrder = true;
};

int TResourcesCache::TFoldedKey::Compare(TFoldedKey other) const
{
  TFoldedKey a = *this, b = other;
  if (a.Head.data() == b.Head.data() && a.Head.size() == b.Head.size()) // one folder
    return a.Tail.compare(b.Tail);
  for (;;) {
    if (a.Head.isEmpty())
      std::swap(a.Head, a.Tail);
    if (b.Head.isEmpty())
      std::swap(b.Head, b.Tail);
    if (a.Head.isEmpty() || b.Head.isEmpty())
      return int(b.Head.isEmpty()) - int(a.Head.isEmpty());
    const qsizetype n = std::min(a.Head.size(), b.Head.size());
    if (const int order = a.Head.left(n).compare(b.Head.left(n)))
      return order;
    a.Head = a.Head.mid(n);
    b.Head = b.Head.mid(n);
  }
}

bool TResourcesCache::TFoldedKey::StartsWith(QStringView text) const
{
  // by length and equality: a null view starts with nothing in Qt's eyes, not even ""
  if (text.size() <= Head.size())
    return Head.left(text.size()) == text;
  const QStringView rest = text.mid(Head.size());
  return text.left(Head.size()) == Head && rest.size() <= Tail.size() && Tail.left(rest.size()) == rest;
}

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
  FIndex = TIndex();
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
  TIndex found;
  found.Entries.reserve(100000);
  TScanner scanner(found);
  try {
    if (!FGameFolder.isEmpty()) {
      QStringList roots{QStringLiteral("data")};
      if (FProfile == gpAddon1)
        roots.append(QStringLiteral("dataa1"));
      for (const QString& root : roots) {
        const QString path = FindChild(FGameFolder, root, true);
        if (!path.isEmpty())
          scanner.Scan({QFile::encodeName(path) + '/', path + u'/', QString(), QString()}, true);
      }
    }
  } catch (const EKmseError&) {
    Publish(std::move(found), scanner.InKeyOrder());
    FReady = true;
    if (raise)
      throw;
    return;
  }
  Publish(std::move(found), scanner.InKeyOrder());
  FReady = true;
}

// Sorts the scan by key (copies of one key in scan order); the first copy gives the key's
// spelling, the last one the file.
void TResourcesCache::Publish(TIndex&& found, bool inKeyOrder)
{
  FIndex = std::move(found);
  if (inKeyOrder)
    return;
  std::vector<TFileEntry>& entries = FIndex.Entries;
  std::stable_sort(entries.begin(), entries.end(), [this](const TFileEntry& a, const TFileEntry& b) {
    return FIndex.FoldedOf(a).Compare(FIndex.FoldedOf(b)) < 0;
  });
  size_t kept = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (kept > 0 && FIndex.FoldedOf(entries[kept - 1]).Compare(FIndex.FoldedOf(entries[i])) == 0) {
      TFileEntry& last = entries[kept - 1];
      last.SourceFolder = entries[i].SourceFolder;
      last.SourceName = entries[i].SourceName;
      last.SourceNameLength = entries[i].SourceNameLength;
      last.Time = entries[i].Time;
      last.Size = entries[i].Size;
    } else {
      entries[kept++] = entries[i];
    }
  }
  entries.resize(kept);
}

QString TResourcesCache::KeyOf(const TFileEntry& entry) const
{
  QString key = FIndex.Folders[size_t(entry.Folder)].Key;
  key.append(FIndex.NameOf(entry));
  return key;
}

QByteArray TResourcesCache::NativeSourceOf(const TFileEntry& entry) const
{
  return FIndex.Folders[size_t(entry.SourceFolder)].Native + FIndex.SourceNameOf(entry);
}

const TResourcesCache::TFileEntry* TResourcesCache::Find(const QString& key) const
{
  WaitForBuild();
  const int index = IndexOf(key);
  return index < 0 ? nullptr : &FIndex.Entries[size_t(index)];
}

std::vector<TResourcesCache::TFileEntry>::const_iterator TResourcesCache::LowerBound(QStringView folded) const
{
  return std::lower_bound(FIndex.Entries.begin(), FIndex.Entries.end(), folded, [this](const TFileEntry& e, QStringView k) {
    return FIndex.FoldedOf(e).Compare({k, {}}) < 0;
  });
}

int TResourcesCache::IndexOf(const QString& key) const
{
  const QString folded = Folded(key);
  const auto it = LowerBound(folded);
  if (it == FIndex.Entries.end() || FIndex.FoldedOf(*it).Compare({folded, {}}) != 0)
    return -1;
  return int(it - FIndex.Entries.begin());
}

RFileInfo TResourcesCache::GetFileInfo(const QString& key) const
{
  const TFileEntry* entry = Find(key);
  if (!entry)
    throw EKmseError(QStringLiteral("File not found :: ") + key);
  RFileInfo info;
  info.Name = FIndex.NameOf(*entry).toString();
  info.Folder = FIndex.Folders[size_t(entry->Folder)].Key;
  info.Packed = false;
  info.Source = FIndex.Folders[size_t(entry->SourceFolder)].Path + DecodeFileName(FIndex.SourceNameOf(*entry));
  info.Time = QDateTime::fromMSecsSinceEpoch(entry->Time);
  info.Size = entry->Size;
  info.NativeSource = NativeSourceOf(*entry);
  return info;
}

bool TResourcesCache::ReadFile(const QString& key, QByteArray& out) const
{
  const TFileEntry* entry = Find(key);
  if (!entry)
    return false;
  out.append(ReadNativeFile(NativeSourceOf(*entry)));
  return true;
}

void TResourcesCache::WriteFile(const QString& key, const QByteArray& data) const
{
  const TFileEntry* entry = Find(key);
  if (!entry)
    throw EKmseError(QStringLiteral("File not found :: ") + key);
  WriteNativeFile(NativeSourceOf(*entry), data);
}

QStringList TResourcesCache::ListByPrefix(const QString& prefix) const
{
  WaitForBuild();
  const QString folded = Folded(prefix);
  QStringList keys;
  for (auto it = LowerBound(folded); it != FIndex.Entries.end() && FIndex.FoldedOf(*it).StartsWith(folded); ++it)
    keys.append(KeyOf(*it));
  return keys;
}
