#include "core/base/UPlatformDir.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

// The listing tells folders apart by itself; only files are asked for their size and time, and
// links and items of unknown kind for what they are, so that a listing costs about what reading
// the folder does.
struct TPlatformDir::TState {
  DIR* Dir = nullptr;
  QString Error;
  QByteArray FailedName;

  ~TState()
  {
    if (Dir)
      closedir(Dir);
  }

  bool Fail(int error, const char* name)
  {
    Error = QString::fromLocal8Bit(std::strerror(error));
    FailedName = name;
    return false;
  }
};

namespace {

bool IsDots(const char* name) { return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)); }

// What the item is, links followed, except that a linked folder comes out as neither folder nor
// file. An item of unknown kind is first asked without following, to tell a folder from a link
// to one. 0 or the error.
int StatItem(int folder, const char* name, unsigned char type, struct stat& st)
{
  if (type == DT_UNKNOWN) {
    if (fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
      return errno;
    if (!S_ISLNK(st.st_mode))
      return 0;
  }
  if (fstatat(folder, name, &st, 0) != 0)
    return errno;
  if (S_ISDIR(st.st_mode))
    st.st_mode = 0; // a linked folder: neither folder nor file
  return 0;
}

} // namespace

TPlatformDir::TPlatformDir() : FState(std::make_unique<TState>()) {}

TPlatformDir::~TPlatformDir() = default;

bool TPlatformDir::Open(const QByteArray& path)
{
  FState = std::make_unique<TState>(); // closes a listing still open
  FState->Dir = opendir(path.constData());
  return FState->Dir || FState->Fail(errno, "");
}

bool TPlatformDir::Next(RDirItem& item)
{
  TState& state = *FState;
  if (!state.Dir)
    return false;
  const int folder = dirfd(state.Dir);
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(state.Dir);
    if (!entry)
      return errno == 0 ? false : state.Fail(errno, "");
    const char* name = entry->d_name;
    if (IsDots(name))
      continue;
    item = {name, qsizetype(std::strlen(name))};
    if (entry->d_type == DT_DIR) {
      item.IsFolder = true;
      return true;
    }
    struct stat st {};
    if (const int error = StatItem(folder, name, entry->d_type, st)) {
      if (error == ENOENT || error == ELOOP) // gone meanwhile, or a dangling link
        continue;
      return state.Fail(error, name);
    }
    item.IsFolder = S_ISDIR(st.st_mode);
    if (item.IsFolder)
      return true;
    if (!S_ISREG(st.st_mode))
      continue;
    item.Size = qint64(st.st_size);
    item.ModifiedMs = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    return true;
  }
}

QString TPlatformDir::ErrorString() const { return FState->Error; }

QByteArray TPlatformDir::FailedName() const { return FState->FailedName; }
