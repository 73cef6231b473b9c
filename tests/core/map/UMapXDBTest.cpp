/*
 * Tests TMapXDB, which follows map.xdb's MapScript reference to a script descriptor in the package
 * and reads its FileName href as the script's path. ScriptOf builds a package from the given
 * files, opens it and runs this lookup. The cases cover relative and absolute references,
 * fragments, suffix matches, missing or broken descriptors, a declared encoding and hostile XML.
 * Failing cases must give an empty path rather than throw. SelectNode, which evaluates XPath from
 * the document element, is tested on its own.
 */
#include "core/base/UErrors.h"
#include "core/map/UMapManager.h"
#include "core/map/UMapXDB.h"
#include "support/UZipFixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using TFiles = QList<std::pair<QString, QByteArray>>;

const QString Folder = QStringLiteral("Maps/SingleMissions/M/");

// Map descriptor whose MapScript element carries the given href.
QByteArray MapXdb(const QByteArray& href)
{
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AdvMapDesc>\n\t<MapScript href=\"" + href +
         "\"/>\n</AdvMapDesc>\n";
}

// Script descriptor whose FileName element carries the given href.
QByteArray ScriptXdb(const QByteArray& href)
{
  return "<?xml version=\"1.0\"?><Script><FileName href=\"" + href + "\"/></Script>";
}

// Opens a package made of the files and follows its descriptor as the main window does.
QString ScriptOf(const TFiles& files, QString* mapPath = nullptr)
{
  // The manager and lookup are declared after the folder, so they are destroyed before the folder
  // is removed.
  QTemporaryDir dir;
  const QString package = dir.filePath("test.krp");
  WritePackage(package, files);
  TMapManager manager;
  manager.Open(package);
  TMapXDB lookup(&manager);
  // FindMapXdb names the descriptor and LoadXml parses it, giving nullptr when it is missing.
  lookup.SetDocument(manager.LoadXml(manager.FindMapXdb()));
  if (mapPath)
    *mapPath = lookup.ScriptMapPath();
  return lookup.GetScriptFileName();
}

} // namespace

TEST(MapXDB, FollowsTheDescriptorsToTheScript)
{
  struct RCase {
    const char* Name;
    TFiles Files;
    QString Expected;
  };
  // 5000 nested elements around FileName, so the descriptor counts as nested too deeply and must
  // yield nothing.
  const QByteArray nested = "<Script>" + QByteArray(5000, 'x').replace("x", "<a>") +
                            QByteArray(5000, 'x').replace("x", "</a>") + "<FileName href='deep.lua'/></Script>";
  // Each of e1 to e11 repeats the previous entity ten times, so e11 would expand 16 characters
  // 10^11 times; the expected result is empty, not a huge name.
  QByteArray bomb = "<!DOCTYPE Script [<!ENTITY e0 \"xxxxxxxxxxxxxxxx\">";
  for (int i = 1; i < 12; ++i)
    bomb += QStringLiteral("<!ENTITY e%1 \"&e%2;&e%2;&e%2;&e%2;&e%2;&e%2;&e%2;&e%2;&e%2;&e%2;\">").arg(i).arg(i - 1).toUtf8();
  bomb += "]><Script><FileName href=\"&e11;.lua\"/></Script>";
  // A relative reference, with its #fragment cut, is found as a suffix, the first match winning,
  // and its relative script goes into the map descriptor's folder: Sub/MapScript.xdb still gives
  // Folder + "a.lua". An absolute reference must match a whole path, and its relative script takes
  // that reference's folder, slash included.
  const RCase cases[] = {
      {"relative reference with a fragment",
       {{Folder + "map.xdb", MapXdb("MapScript.xdb#xpointer(/Script)")},
        {Folder + "MapScript.xdb", ScriptXdb("MapScript.lua")}},
       Folder + "MapScript.lua"},
      {"absolute reference is looked up exactly; relative script completed with it",
       {{Folder + "map.xdb", MapXdb("/Maps/SingleMissions/M/Scripts/S.xdb#xpointer(/Script)")},
        {Folder + "Scripts/S.xdb", ScriptXdb("S.lua")}},
       "/" + Folder + "Scripts/S.lua"},
      {"absolute script href is kept as it is",
       {{Folder + "map.xdb", MapXdb("MapScript.xdb")}, {Folder + "MapScript.xdb", ScriptXdb("/Other/x.lua")}},
       "/Other/x.lua"},
      {"reference without a fragment is used whole",
       {{Folder + "map.xdb", MapXdb("Sub/MapScript.xdb")}, {Folder + "Sub/MapScript.xdb", ScriptXdb("a.lua")}},
       Folder + "a.lua"},
      {"several suffix matches: the first entry",
       {{"Maps/Multiplayer/Z/MapScript.xdb", ScriptXdb("first.lua")},
        {Folder + "map.xdb", MapXdb("MapScript.xdb")},
        {Folder + "MapScript.xdb", ScriptXdb("second.lua")}},
       Folder + "first.lua"},
      {"no MapScript element", {{Folder + "map.xdb", "<AdvMapDesc><Name/></AdvMapDesc>"}}, ""},
      {"absolute reference that only matches as a suffix",
       {{Folder + "map.xdb", MapXdb("/M/MapScript.xdb")}, {Folder + "MapScript.xdb", ScriptXdb("a.lua")}},
       ""},
      {"script descriptor missing", {{Folder + "map.xdb", MapXdb("MapScript.xdb")}}, ""},
      {"script descriptor is not XML",
       {{Folder + "map.xdb", MapXdb("MapScript.xdb")}, {Folder + "MapScript.xdb", "\x01\x02 not xml"}},
       ""},
      {"script descriptor nested too deeply",
       {{Folder + "map.xdb", MapXdb("MapScript.xdb")}, {Folder + "MapScript.xdb", nested}},
       ""},
      {"script descriptor in its own declared encoding",
       {{Folder + "map.xdb", MapXdb("MapScript.xdb")},
        {Folder + "MapScript.xdb", "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
                                   "<Script>\r\n  <FileName href=\"\xD1\xEA\xF0\xE8\xEF\xF2.lua\"/>\r\n</Script>"}},
       Folder + QStringLiteral("Скрипт.lua")},
      {"script descriptor is an entity bomb",
       {{Folder + "map.xdb", MapXdb("MapScript.xdb")}, {Folder + "MapScript.xdb", bomb}},
       ""},
      {"script descriptor without FileName",
       {{Folder + "map.xdb", MapXdb("MapScript.xdb")}, {Folder + "MapScript.xdb", "<Script/>"}},
       ""},
  };
  // Any exception fails the case, so bad descriptors must be answered with an empty path.
  for (const RCase& c : cases) {
    QString result;
    try {
      result = ScriptOf(c.Files);
    } catch (const EKmseError& e) {
      ADD_FAILURE() << c.Name << ": " << e.what();
    }
    EXPECT_EQ(result, c.Expected) << c.Name;
  }
}

TEST(MapXDB, ScriptMapPathIsTrimmedWithoutTheLeadingSlash)
{
  QString mapPath;
  // The absolute script href ends in a space and a tab; ScriptMapPath removes both and the leading
  // slash.
  ScriptOf({{Folder + "map.xdb", MapXdb("/Maps/SingleMissions/M/MapScript.xdb")},
            {Folder + "MapScript.xdb", ScriptXdb("/Maps/SingleMissions/M/s.lua \t")}},
           &mapPath);
  EXPECT_EQ(mapPath, Folder + "s.lua");
}

TEST(MapXDB, NoDescriptorOrNoManagerGivesNothing)
{
  TMapManager manager;
  // A manager without a package, and a lookup without a manager even with a descriptor set, both
  // give an empty name.
  EXPECT_TRUE(TMapXDB(&manager).GetScriptFileName().isEmpty());
  TMapXDB withoutManager(nullptr);
  withoutManager.SetDocument(TXmlDocument::ParseOrThrow(MapXdb("a.xdb")));
  EXPECT_TRUE(withoutManager.GetScriptFileName().isEmpty());
}

TEST(MapXDB, SelectNodeEvaluatesFromTheDocumentElement)
{
  const auto doc = TXmlDocument::ParseOrThrow(
      "<AdvMapDesc xmlns:k='urn:k'><MapScript href='one'/><MapScript href='two'/></AdvMapDesc>");
  // With two MapScript elements, the absolute path gives the first match.
  EXPECT_EQ(XmlNodeText(TMapXDB::SelectNode(*doc, "/AdvMapDesc/MapScript/@href")), "one");
  EXPECT_EQ(XmlNodeText(TMapXDB::SelectNode(*doc, "MapScript[2]/@href")), "two"); // relative to the root
  EXPECT_EQ(TMapXDB::SelectNode(*doc, "/Script/FileName/@href"), nullptr);
  EXPECT_EQ(TMapXDB::SelectNode(*doc, "count(/*)"), nullptr); // not a node set
  // A namespace node gives nullptr too; only malformed XPath throws.
  EXPECT_EQ(TMapXDB::SelectNode(*doc, "/AdvMapDesc/namespace::k"), nullptr);
  EXPECT_THROW(TMapXDB::SelectNode(*doc, "/AdvMapDesc/[@"), EKmseError);
}
