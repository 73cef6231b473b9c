#include "core/map/URecoveryStore.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

RRecoveryRecord Copy(const QString& map, const QString& entry, const QString& text)
{
  return {map, entry, {}, TDocumentText::enUtf16LE, text, 1, {}};
}

// Two editors on one map keep to their own copies; a run that is gone leaves its copies to the
// next, which takes them over or deletes them.
TEST(RecoveryStoreTest, OnlyCopiesOfRunsThatAreGoneAreOffered)
{
  QTemporaryDir dir;
  const QString folder = dir.filePath("Recovery"), map = dir.filePath("map.krp");
  TRecoveryStore mine(folder);
  {
    TRecoveryStore other(folder); // another editor, running
    other.Write(Copy(map, "Maps/X/a.lua", "theirs"));
    mine.Write(Copy(map, "Maps/X/b.lua", "mine"));
    ASSERT_EQ(mine.ForMap(map).size(), 1);
    EXPECT_EQ(mine.ForMap(map)[0].Text, "mine");
    EXPECT_EQ(other.ForMap(map)[0].Text, "theirs");
  } // it ended without closing its documents
  EXPECT_EQ(mine.ForMap(map).size(), 2);

  for (const bool withCopy : {true, false}) { // runs killed with and without a copy written
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      TRecoveryStore crashed(folder);
      if (withCopy)
        crashed.Write(Copy(map, "Maps/X/c.lua", "crashed"));
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
  }
  QList<RRecoveryRecord> found = mine.ForMap(map);
  ASSERT_EQ(found.size(), 3);
  for (const RRecoveryRecord& r : found)
    if (r.Text == "crashed")
      mine.Adopt(r);
    else if (r.Text == "theirs")
      mine.Discard(r);
  found = mine.ForMap(map);
  ASSERT_EQ(found.size(), 2);
  for (const RRecoveryRecord& r : found)
    EXPECT_EQ(r.File, mine.FileOf(map, r.EntryPath)) << r.EntryPath.toStdString();
  // Nothing is left of the runs that are gone: two copies and this run's lock.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 3);
}

} // namespace
