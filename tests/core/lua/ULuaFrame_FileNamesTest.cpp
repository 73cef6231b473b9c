/*
 * Checks the two helpers for file names in Lua text: HintFileName takes a quoted token and yields
 * a path to preview only for a closed quote around a .txt name, trimming blanks inside the quotes.
 * InsertText turns a path into a quoted string with a leading slash, or into GetMapDataPath()
 * followed by the rest of the path when asked and the path lies in the map's folder.
 */
#include "core/lua/ULuaFrame_FileNames.h"

#include <gtest/gtest.h>

TEST(LuaFileNames, PreviewNamesOnlyTextFiles)
{
  struct RCase {
    const char* Token;
    const char* Path;
  } cases[] = {
      {"\"Maps/M/a.txt\"", "Maps/M/a.txt"},
      {"'/Maps/M/A.TXT'", "/Maps/M/A.TXT"},
      {"\"a.txt  \"", "a.txt"},  // blanks before the closing quote
      {"\"a.txt", ""},           // unclosed: the last character is not the quote
      {"\"script.lua\"", ""},
      {"\"a.txt.bak\"", ""},
      {"\"\"", ""},
      {"", ""},
  };
  // Each token is passed as UTF-8, and a failure names the token.
  for (const RCase& c : cases)
    EXPECT_EQ(TLuaFileNames::HintFileName(QString::fromUtf8(c.Token)), QString::fromUtf8(c.Path)) << c.Token;
}

TEST(LuaFileNames, InsertedText)
{
  const QString folder = "Maps/SingleMissions/M/";
  struct RCase {
    const char* Path;
    bool UseGetMapDataPath;
    const char* Text;
  } cases[] = {
      {"Maps/SingleMissions/M/Texts/a.txt", false, "\"/Maps/SingleMissions/M/Texts/a.txt\""},
      {"Maps/SingleMissions/M/Texts/a.txt", true, "GetMapDataPath()..\"Texts/a.txt\""},
      {"maps/singlemissions/m/b.lua", true, "GetMapDataPath()..\"b.lua\""}, // case ignored
      {"Maps/SingleMissions/Other/a.txt", true, "\"/Maps/SingleMissions/Other/a.txt\""},
      {"Text/%1.txt", false, "\"/Text/%1.txt\""},
  };
  // The folder test ignores case, as the lowercase .lua path shows, and a path outside the folder
  // keeps its absolute quoted form.
  for (const RCase& c : cases)
    EXPECT_EQ(TLuaFileNames::InsertText(c.Path, folder, c.UseGetMapDataPath), QString::fromUtf8(c.Text)) << c.Path;
  // An empty folder matches no path, so even with GetMapDataPath asked for, the result is the
  // absolute quoted form.
  EXPECT_EQ(TLuaFileNames::InsertText("a.txt", QString(), true), "\"/a.txt\""); // map without a folder
}
