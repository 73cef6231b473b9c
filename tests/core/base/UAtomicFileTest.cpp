#include "core/base/UAtomicFile.h"
#include "core/base/UErrors.h"
#include "support/UZipFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QByteArray Read(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// New files are made as any file of the user's; replaced ones keep their mode; a failure keeps
// the old content and leaves nothing beside it.
TEST(AtomicFileTest, CreatesOrReplacesWholeFiles)
{
  QTemporaryDir temp;
  const QString path = temp.filePath("options.ini");
  const mode_t oldMask = ::umask(022);
  WriteFileAtomically(path, "first");
  ::umask(oldMask);
  EXPECT_EQ(Read(path), "first");
  // What the umask allows, not a private scratch file's mode.
  EXPECT_EQ(QFile::permissions(path) & 0x0666, QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
  const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
  ASSERT_TRUE(QFile::setPermissions(path, mode));
  WriteFileAtomically(path, QByteArray("second\0with NUL", 15));
  EXPECT_EQ(Read(path), QByteArray("second\0with NUL", 15));
  EXPECT_EQ(QFile::permissions(path) & 0x7077, mode);

  EXPECT_THROW(WriteFileAtomically(temp.path(), "x"), EKmseError);         // a folder
  EXPECT_THROW(WriteFileAtomically(temp.filePath("no/such"), "x"), EKmseError); // no folder
  EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"options.ini"});
}

} // namespace
