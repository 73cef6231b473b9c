/*
 * Builds game installations and awkward file-system cases for tests. MakeFakeGame lays out profile
 * files and loose data through WriteAll from the zip fixture, so parent folders appear and a
 * failed write throws. WriteRawFile and the deep-folder pair use POSIX calls on byte paths
 * instead, so names are never re-encoded and a chain longer than PATH_MAX can be walked one handle
 * at a time. RemoveTooDeepFolders finds the chain only because it uses the same DeepName and
 * DeepLevels as MakeTooDeepFolders.
 */
#include "UFakeGame.h"
#include "UZipFixture.h"

#include <QDir>
#include <QFile>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
const QByteArray DeepName(250, 'd');
// With PATH_MAX 4096 this is 17 levels; each adds 251 bytes (name plus slash), 4267 in all, past
// the limit.
constexpr int DeepLevels = PATH_MAX / 250 + 1;
} // namespace

QString MakeFakeGame(const QString& folder, const RFakeGame& game)
{
  const QString root = QDir(folder).absolutePath() + u'/';
  QDir().mkpath(root + "profiles");
  // The cases fall through, so each edition also gets the profiles of those below it: gpAddon2
  // writes three files, gpBase one, gpUnknown none, though "profiles" is still made.
  switch (game.Profile) {
  case gpAddon2:
    WriteAll(root + "profiles/autoexec_a2.cfg", "-- add-on 2\n");
    [[fallthrough]];
  case gpAddon1:
    WriteAll(root + "profiles/autoexec_a1.cfg", "-- add-on 1\n");
    [[fallthrough]];
  case gpBase:
    WriteAll(root + "profiles/autoexec.cfg", "-- base\n");
    break;
  case gpUnknown:
    break;
  }
  // "data" always exists; "dataa1" is made only by WriteAll, so only when DataA1 has entries.
  QDir().mkpath(root + "data");
  for (const auto& [path, data] : game.Data)
    WriteAll(root + "data/" + path, data);
  for (const auto& [path, data] : game.DataA1)
    WriteAll(root + "dataa1/" + path, data);
  return root;
}

void WriteRawFile(const QString& folder, const QByteArray& relative, const QByteArray& data)
{
  const QByteArray root = QFile::encodeName(QDir(folder).absolutePath()) + '/';
  // Each prefix that ends at a slash becomes a folder, outermost first: "a/b/c" makes root/a, then
  // root/a/b. A failing mkdir, as for a folder that already exists, is not checked.
  for (qsizetype slash = relative.indexOf('/'); slash >= 0; slash = relative.indexOf('/', slash + 1))
    ::mkdir((root + relative.left(slash)).constData(), 0755);
  const int fd = ::open((root + relative).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // When the open fails nothing is written and nothing is reported.
  if (fd >= 0) {
    [[maybe_unused]] const ssize_t written = ::write(fd, data.constData(), size_t(data.size()));
    ::close(fd);
  }
}

// Made and removed level by level through folder handles: the whole path is too long to name.
void MakeTooDeepFolders(const QString& folder)
{
  QDir().mkpath(folder);
  int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
  // Each step creates the next level relative to the open parent and moves the handle down, so no
  // call names more than 250 bytes; a failed openat ends the chain early.
  for (int i = 0; i < DeepLevels && fd >= 0; ++i) {
    ::mkdirat(fd, DeepName.constData(), 0755);
    const int next = ::openat(fd, DeepName.constData(), O_RDONLY | O_DIRECTORY);
    ::close(fd);
    fd = next;
  }
  if (fd >= 0)
    ::close(fd);
}

void RemoveTooDeepFolders(const QString& folder)
{
  // Handles to the folder and to each level below it, at most DeepLevels+1, stopping after the
  // first that does not open; that -1 stays at the back.
  std::vector<int> fds{::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY)};
  while (fds.back() >= 0 && int(fds.size()) <= DeepLevels)
    fds.push_back(::openat(fds.back(), DeepName.constData(), O_RDONLY | O_DIRECTORY));
  // Deepest first, because a folder must be empty before unlinkat removes it: each level's handle
  // is closed, then its name is removed through its parent's handle. The given folder itself is
  // only closed.
  for (size_t i = fds.size() - 1; i > 0; --i) {
    if (fds[i] >= 0)
      ::close(fds[i]);
    if (fds[i - 1] >= 0)
      ::unlinkat(fds[i - 1], DeepName.constData(), AT_REMOVEDIR);
  }
  if (fds[0] >= 0)
    ::close(fds[0]);
}
