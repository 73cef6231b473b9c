/*
 * Tests FindDataFolder and WritableDataFolder. Given the program's folder and the user's data
 * folder, they pick the folder that holds a named kind of data. Each case builds a fresh temporary
 * tree and compares the chosen path with the expected one.
 */
#include "core/settings/UDataFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A program in ROOT/bin, installed data in ROOT/share/kmse, the user's data in ROOT/home/kmse.
TEST(DataFolders, FirstExistingFolderWinsElseTheOneBesideTheProgram)
{
  struct RCase {
    const char* Name;
    QStringList Folders; // made below ROOT
    QString Expected;    // relative to ROOT
  };
  // The search order shown is beside the program, then share/kmse, then the user's folder. When
  // none exists, the path beside the program is returned anyway, and only a folder with the
  // requested name counts.
  const RCase cases[] = {
      {"build folder or portable copy", {"bin/Libs", "share/kmse/Libs", "home/kmse/Libs"}, "bin/Libs"},
      {"installed", {"share/kmse/Libs", "home/kmse/Libs"}, "share/kmse/Libs"},
      {"user's own only", {"home/kmse/Libs"}, "home/kmse/Libs"},
      {"another kind of data does not count", {"share/kmse/Languages"}, "bin/Libs"},
      {"nowhere", {}, "bin/Libs"},
  };
  for (const RCase& c : cases) {
    QTemporaryDir root;
    QDir(root.path()).mkpath("bin");
    for (const QString& folder : c.Folders)
      ASSERT_TRUE(QDir(root.path()).mkpath(folder));
    // share/kmse is not passed in; it is found from the program's bin folder.
    EXPECT_EQ(FindDataFolder("Libs", root.filePath("bin"), root.filePath("home/kmse")), root.filePath(c.Expected)) << c.Name;
  }
}

TEST(DataFolders, AFileOfThatNameIsSkipped)
{
  QTemporaryDir root;
  QDir(root.path()).mkpath("bin");
  QDir(root.path()).mkpath("share/kmse/Dictionaries");
  // A regular file named Dictionaries beside the program is not a folder, so the search moves on
  // to share/kmse.
  QFile file(root.filePath("bin/Dictionaries"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  EXPECT_EQ(FindDataFolder("Dictionaries", root.filePath("bin"), root.filePath("home")),
            root.filePath("share/kmse/Dictionaries"));
}

// Same layout; the user's own file goes where the folder in use is, unless that is the system's
// or it would hide the folder in use.
TEST(DataFolders, WritableFolderIsThePortableOneElseTheUsers)
{
  struct RCase {
    const char* Name;
    QStringList Folders;
    QString Expected;
  };
  // The cases show that share/kmse is never chosen for writing, and its presence alone marks an
  // installed program, which writes to the user's folder. A portable copy writes beside itself
  // unless only the user's folder exists.
  const RCase cases[] = {
      {"portable copy with its folder", {"bin/Dictionaries"}, "bin/Dictionaries"},
      {"portable copy, none anywhere", {}, "bin/Dictionaries"},
      {"portable copy using the user's", {"home/kmse/Dictionaries"}, "home/kmse/Dictionaries"},
      {"installed, its folder writable as for root", {"share/kmse/Dictionaries"}, "home/kmse/Dictionaries"},
      {"installed without the folder", {"share/kmse/Libs"}, "home/kmse/Dictionaries"},
  };
  for (const RCase& c : cases) {
    QTemporaryDir root;
    QDir(root.path()).mkpath("bin");
    for (const QString& folder : c.Folders)
      ASSERT_TRUE(QDir(root.path()).mkpath(folder));
    EXPECT_EQ(WritableDataFolder("Dictionaries", root.filePath("bin"), root.filePath("home/kmse")),
              root.filePath(c.Expected))
        << c.Name;
  }
}
