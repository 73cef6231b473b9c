/*
 * Checks TExtLuaLibs, which reads the .xlib files of one folder into a set of parsers, and
 * TLuaLibs, the set itself. The fixture writes two files with items, one whose root has no item
 * child and one text file, then points the set at the folder. The tests call Reload and compare
 * names, counts and the last load time.
 */
#include "core/base/UErrors.h"
#include "core/libs/UExtLuaLibs.h"
#include "core/libs/UXLibFileParser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void Write(const QString& path, const QByteArray& content)
{
  // ASSERT_TRUE in a void helper returns from the helper only; the test goes on.
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(content);
}

QStringList LibNames(const TLuaLibs& libs)
{
  QStringList names;
  for (int i = 0; i < libs.Count(); ++i)
    names << libs.Items(i)->GetLibName();
  return names;
}

class ExtLuaLibsTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(Dir.isValid());
    Write(Dir.filePath("a.xlib"), "<lib name='Alpha'><function name='f'/></lib>");
    Write(Dir.filePath("b.lib.xlib"), "<lib><variable name='v'/></lib>");
    Write(Dir.filePath("c.xlib"), "<lib name='Empty'><other/></lib>");
    Write(Dir.filePath("notes.txt"), "<lib><variable name='x'/></lib>");
    Libs.SetFolder(Dir.path() + "/");
  }
  QTemporaryDir Dir;
  TExtLuaLibs Libs;
};

} // namespace

TEST_F(ExtLuaLibsTest, LoadsDefinitionFilesWithItemsOnly)
{
  EXPECT_FALSE(Libs.LastLoadTime().isValid());
  Libs.Reload(true);
  // c.xlib is left out for having no items and notes.txt for its extension; b.lib.xlib has no name
  // attribute, so it is named after its file name without ".xlib".
  EXPECT_EQ(LibNames(Libs), (QStringList{"Alpha", "b.lib"}));
  EXPECT_TRUE(Libs.LastLoadTime().isValid());
  EXPECT_TRUE(Libs.GetOwnsParsers());
  // SetOwnsParsers(false) has no effect here: this set stays owning.
  Libs.SetOwnsParsers(false);
  EXPECT_TRUE(Libs.GetOwnsParsers());
}

TEST_F(ExtLuaLibsTest, ReloadWithoutForceWaitsUnlessFolderChanged)
{
  Libs.Reload(true);
  Write(Dir.filePath("d.xlib"), "<lib name='Delta'><variable name='d'/></lib>");
  Libs.Reload(false);
  EXPECT_EQ(Libs.Count(), 2); // read moments ago
  Libs.Reload(true);
  EXPECT_EQ(Libs.Count(), 3);
  // A path without the trailing slash counts as a new folder, which clears the parsers and the
  // load time.
  Libs.SetFolder(Dir.path());
  EXPECT_EQ(Libs.Count(), 0);
  EXPECT_FALSE(Libs.LastLoadTime().isValid());
  Libs.Reload(false); // a new folder is read at once
  EXPECT_EQ(LibNames(Libs), (QStringList{"Alpha", "b.lib", "Delta"}));
}

TEST_F(ExtLuaLibsTest, BrokenFileStopsReloadAndNamesTheFile)
{
  Libs.Reload(true);
  const QDateTime loaded = Libs.LastLoadTime();
  Write(Dir.filePath("bb.xlib"), "<lib><function name='f'>");
  try {
    Libs.Reload(true);
    FAIL() << "broken file accepted";
  } catch (const EKmseError& e) {
    EXPECT_TRUE(e.Message().contains("bb.xlib")) << e.Message().toStdString();
  }
  EXPECT_EQ(LibNames(Libs), (QStringList{"Alpha", "b.lib"})); // files before it stay, c.xlib is not read
  EXPECT_EQ(Libs.LastLoadTime(), loaded);
  // the failed reload does not count as a read: the next request reads again
  Write(Dir.filePath("bb.xlib"), "<lib name='Fixed'><function name='f'/></lib>");
  Libs.Reload(false);
  EXPECT_EQ(LibNames(Libs), (QStringList{"Alpha", "b.lib", "Fixed"}));
}

TEST(ExtLuaLibs, MissingFolderGivesEmptySet)
{
  TExtLuaLibs libs;
  libs.SetFolder("/nonexistent/kmse/Libs/");
  libs.Reload(true);
  EXPECT_EQ(libs.Count(), 0);
}

TEST(LuaLibs, AddKeepsOneEntryPerParserAndDoesNotOwn)
{
  // Add ignores a parser already in the set, compared by pointer; the set's default is not to own,
  // so stack parsers are used.
  TXLibFileParser a, b;
  {
    TLuaLibs libs;
    libs.Add(&a);
    libs.Add(&b);
    libs.Add(&a);
    EXPECT_EQ(libs.Count(), 2);
    EXPECT_EQ(libs.Items(0), &a);
    EXPECT_FALSE(libs.GetOwnsParsers());
  } // destroying the set leaves the stack parsers alone
  TLuaLibs owning;
  // Unlike the false request on TExtLuaLibs above, true is kept here; the test does not delete the
  // parser it adds.
  owning.SetOwnsParsers(true);
  owning.Add(new TXLibFileParser);
  EXPECT_TRUE(owning.GetOwnsParsers());
}
