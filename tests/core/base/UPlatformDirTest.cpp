/*
 * Checks TPlatformDir, which lists a folder's entries as raw byte names, each with a folder flag,
 * a size and a modification time. List opens the folder, drains Next into a map keyed by name and
 * expects no error afterwards, so each test compares a whole listing. A link to a file reports the
 * target's size and time. Links to folders, dangling links, and . and .. do not appear in the
 * listing.
 */
#include "core/base/UPlatformDir.h"
#include "support/UFakeGame.h"
#include "support/UZipFixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {

struct RListed {
  bool IsFolder = false;
  qint64 Size = 0, ModifiedMs = 0;
  // Defaulted equality lets the test compare whole maps of entries.
  friend bool operator==(const RListed&, const RListed&) = default;
};

std::ostream& operator<<(std::ostream& out, const RListed& item)
{
  return out << (item.IsFolder ? "folder" : "file") << " size " << item.Size << " time " << item.ModifiedMs;
}

std::map<QByteArray, RListed> List(const QString& folder)
{
  TPlatformDir dir;
  EXPECT_TRUE(dir.Open(QFile::encodeName(folder))) << dir.ErrorString().toStdString();
  std::map<QByteArray, RListed> items;
  RDirItem item;
  // Next fills item and returns false once nothing is left to read.
  while (dir.Next(item))
    items[QByteArray(item.Name, item.NameLength)] = {item.IsFolder, item.Size, item.ModifiedMs};
  EXPECT_EQ(dir.ErrorString(), "");
  return items;
}

TEST(PlatformDirTest, ListsFoldersAndFilesOnlyWithTheSizeAndTimeOfWhatLinksName)
{
  QTemporaryDir temp;
  const QString root = temp.path() + "/";
  const qint64 time = 1234567890123;
  WriteAll(root + "file.txt", "12345");
  QFile file(root + "file.txt");
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(QDateTime::fromMSecsSinceEpoch(time), QFileDevice::FileModificationTime));
  file.close();
  WriteAll(root + ".hidden", "");
  ASSERT_TRUE(QDir().mkpath(root + "folder/inner"));
  ASSERT_TRUE(QFile::link(root + "file.txt", root + "linked.txt"));
  ASSERT_TRUE(QFile::link(root + "folder", root + "linked folder"));
  ASSERT_TRUE(QFile::link(root + "gone.txt", root + "dangling.txt"));
  const QByteArray rawName = "\xd2\xe5\xea\xf1\xf2.txt"; // code page 1251, no valid UTF-8
  // The name that is not valid UTF-8 is written and checked only where ListsRawNames holds.
  if (ListsRawNames)
    WriteRawFile(root, rawName, "ab");

  std::map<QByteArray, RListed> items = List(root);
  if (ListsRawNames) {
    ASSERT_TRUE(items.contains(rawName));
    EXPECT_EQ(items[rawName].Size, 2);
    EXPECT_GT(items[rawName].ModifiedMs, time);
    items.erase(rawName);
  }
  // This file was just written, so its time is later than the fixed one; it is zeroed so the map
  // comparison ignores it.
  EXPECT_GT(items[".hidden"].ModifiedMs, time);
  items[".hidden"].ModifiedMs = 0;
  // The folder reports size and time 0, and the linked file shows the size and time of file.txt.
  const std::map<QByteArray, RListed> expected = {
      {".hidden", {false, 0, 0}}, {"file.txt", {false, 5, time}}, {"folder", {true, 0, 0}}, {"linked.txt", {false, 5, time}}};
  EXPECT_EQ(items, expected);
}

TEST(PlatformDirTest, FailsToOpenWhatIsNoFolder)
{
  QTemporaryDir temp;
  WriteAll(temp.filePath("file.txt"), "x");
  for (const QString& path : {temp.filePath("missing"), temp.filePath("file.txt")}) {
    TPlatformDir dir;
    EXPECT_FALSE(dir.Open(QFile::encodeName(path))) << path.toStdString();
    EXPECT_NE(dir.ErrorString(), "");
    // When Open itself fails, FailedName stays empty, and Next finds nothing afterwards.
    EXPECT_EQ(dir.FailedName(), "");
    RDirItem item;
    EXPECT_FALSE(dir.Next(item));
  }
}

} // namespace
