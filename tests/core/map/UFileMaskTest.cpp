/*
 * Table test of TFileMaskList. Masks are separated by '|'; '*' matches any run, '/' included, '?'
 * matches exactly one character, and letters match ignoring case beyond ASCII as well. An empty
 * mask matches no name, not even an empty one.
 */
#include "core/map/UFileMask.h"

#include <gtest/gtest.h>

TEST(FileMaskList, Matches)
{
  struct Case {
    const char* Masks;
    const char* Name;
    bool Match;
  } cases[] = {
      {"*.xdb", "Maps/S/M/map.XDB", true}, // "*" crosses folders, case ignored
      {"*.xdb", "Maps/S/M/map.xdb.bak", false},
      {"map.?db", "map.xdb", true},
      {"map.?db", "map.db", false},
      {"*a*b*", "xxaYYbzz", true},
      {"*a*b", "xxaYYbzzb", true},
      {"*a*b", "xxaYYbzz", false},
      {"|*.lua", "a.lua", true},
      {"|", "a.lua", false},
      {"", "", false},
      {"*", "", true},
      {"*.txt|*.lua", "s/Ä.LUA", true},
  };
  // fromUtf8 keeps "Ä" as one character, so case folding is tested on a letter outside ASCII.
  for (const Case& c : cases)
    EXPECT_EQ(TFileMaskList(QString::fromUtf8(c.Masks)).Matches(QString::fromUtf8(c.Name)), c.Match)
        << c.Masks << " " << c.Name;
}
