/*
 * Tests TMapEntryCollection lookups, where case is ignored and a leading slash decides between
 * whole-path and suffix matching, and also the IsValidName character check.
 */
#include "core/map/UMapManager_MapEntry.h"

#include <gtest/gtest.h>

namespace {

// Builds archive-kind entries with only Path set, kept in the given order, which the expected
// indexes below follow.
TMapEntryCollection Collection(const QStringList& paths)
{
  TMapEntryCollection entries;
  for (const QString& path : paths) {
    RMapEntry entry;
    entry.Kind = mekArchive;
    entry.Path = path;
    entries.Add(entry);
  }
  return entries;
}

TEST(MapEntryCollection, LookupsByExactPathAndSuffix)
{
  const auto entries = Collection({"Maps/X/data.lua", "Maps/X/script.lua", "script.lua", "/home/u/ext.lua"});
  // A bare name matches as a suffix and the first matching entry wins, so "a.lua" gives 0 through
  // "data.lua"; a leading slash asks for the whole path, so "/script.lua" gives 2.
  const QList<std::pair<QString, int>> indexOf = {
      {"script.lua", 1}, {"SCRIPT.LUA", 1}, {"/script.lua", 2}, {"/maps/x/SCRIPT.lua", 1},
      {"a.lua", 0}, {"/x/script.lua", -1}, {"", -1}, {"none", -1},
      {"/home/u/ext.lua", 3}, {"/u/ext.lua", -1}, // an external file's full path
  };
  for (const auto& [path, index] : indexOf)
    EXPECT_EQ(entries.IndexOf(path), index) << path.toStdString();

  EXPECT_TRUE(entries.Exists("maps/x/script.lua"));
  EXPECT_FALSE(entries.Exists("/Maps/X/script.lua")); // a leading "/" means nothing here
  EXPECT_FALSE(entries.Exists("x/script.lua"));
  EXPECT_EQ(entries.FindBySuffix("A.LUA"), "Maps/X/data.lua");
  EXPECT_EQ(entries.FindBySuffix("nothing"), "");
}

TEST(MapEntryCollection, ContainsTriesTheSuffixFirst)
{
  const auto entries = Collection({"Maps/X/script.lua"});
  // Contains tries the name as a suffix before the whole path, so it accepts "/script.lua" where
  // IndexOf refuses it.
  EXPECT_TRUE(entries.Contains("/script.lua"));
  EXPECT_EQ(entries.IndexOf("/script.lua"), -1);
  EXPECT_TRUE(entries.Contains("/Maps/X/script.lua"));
  EXPECT_FALSE(entries.Contains(""));
  EXPECT_FALSE(entries.Contains("other.lua"));
  const auto root = Collection({"a.lua"});
  EXPECT_TRUE(root.Contains("/a.lua")); // no suffix match, but the whole path
}

TEST(IsValidName, AcceptsOnlyTheSafeCharacters)
{
  for (const char* good : {"New_Folder", "new_lua_script.lua", "A b-c!.TXT", "0123456789", ""})
    EXPECT_TRUE(IsValidName(QString::fromUtf8(good))) << good;
  for (const char* bad : {"a/b", "a\\b", "c:", "a*", "a?", "a,b", "a(b", "a[b]", "it's", "Карта", "café", "a\tb", "a\"b"})
    EXPECT_FALSE(IsValidName(QString::fromUtf8(bad))) << bad;
}

} // namespace
