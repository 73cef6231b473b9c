#include "core/map/UKRPManager.h"
#include "core/map/UMapManager.h"
#include "core/map/UOutsideChanges.h"
#include "support/UZipFixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A page remembers its entry; another program then saves the package.
TEST(OutsideChanges, NoticesAnotherProgramsChangeOfTheSameEntryOnly)
{
  QTemporaryDir dir;
  const QString package = dir.filePath("map.krp");
  WritePackage(package, {{"Maps/X/script.lua", "-- one"}, {"Maps/X/notes.txt", "notes"}});
  TMapManager manager;
  manager.Open(package);
  TOutsideChanges changes;
  changes.Remember(manager, "Maps/X/script.lua");
  changes.Remember(manager, "Maps/X/notes.txt");
  EXPECT_FALSE(changes.Refresh(manager));

  TKRPManager other;
  other.Open(package);
  other.Write("Maps/X/script.lua", "-- changed outside");
  other.Write("Maps/X/new.txt", "new");
  ASSERT_TRUE(changes.Refresh(manager));
  EXPECT_TRUE(manager.Exists("Maps/X/new.txt")); // the list shows the package as it now is
  EXPECT_TRUE(changes.ChangedOutside(manager, "Maps/X/script.lua"));
  EXPECT_FALSE(changes.ChangedOutside(manager, "Maps/X/notes.txt"));

  // Our own save is no outside change; a deleted entry is one.
  manager.Save("Maps/X/notes.txt", "mine");
  changes.Remember(manager, "Maps/X/notes.txt");
  EXPECT_FALSE(changes.Refresh(manager));
  EXPECT_FALSE(changes.ChangedOutside(manager, "Maps/X/notes.txt"));
  other.Open(package);
  other.Delete("Maps/X/notes.txt");
  EXPECT_TRUE(changes.Refresh(manager));
  EXPECT_TRUE(changes.ChangedOutside(manager, "Maps/X/notes.txt"));
}

} // namespace
