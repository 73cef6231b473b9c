/*
 * Checks that writing a native file replaces its content, keeps its permission bits for owner,
 * group and others, and leaves no other file in the folder. Reading or writing a folder or a
 * missing path throws EKmseError.
 */
#include "core/base/UErrors.h"
#include "core/base/UNativeFile.h"
#include "support/UZipFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(NativeFileTest, AWriteKeepsThePermissionsAndRefusesWhatIsNoFile)
{
  QTemporaryDir temp;
  const QString path = temp.filePath("file.txt");
  WriteAll(path, "old");
  const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
  ASSERT_TRUE(QFile::setPermissions(path, mode));
  WriteNativeFile(QFile::encodeName(path), "new");
  EXPECT_EQ(ReadNativeFile(QFile::encodeName(path)), "new");
  EXPECT_EQ(QFile::permissions(path) & 0x7077, mode); // owner, group and others
  EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"file.txt"}); // no leftovers

  for (const QString& other : {temp.path(), temp.filePath("missing")}) {
    EXPECT_THROW(WriteNativeFile(QFile::encodeName(other), "x"), EKmseError) << other.toStdString();
    EXPECT_THROW(ReadNativeFile(QFile::encodeName(other)), EKmseError) << other.toStdString();
  }
  // The failed write to the missing path did not create it.
  EXPECT_FALSE(QFile::exists(temp.filePath("missing")));
}

} // namespace
