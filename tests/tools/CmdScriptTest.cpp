/*
 * Runs the tool's "script" command on small packages written to temporary folders and checks the
 * Lua path it prints and its exit code. The first test covers script descriptors reached by
 * relative or absolute references, and packages that lack a descriptor, which are expected to exit
 * 1 with a bare newline. The second expects bad arguments, unreadable packages and broken XML to
 * exit 2 with empty stdout and an error naming the cause. The last test runs on the sample package
 * built beside the binary. It is skipped while the sample folder holds fewer than two .xdb files.
 */
#include "tools/UToolRun.h"
#include "support/UZipFixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The XML declaration names windows-1251 and the lines end in CRLF, as a map descriptor in a real
// package might.
QByteArray MapXdb(const QByteArray& href)
{
  return "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<AdvMapDesc>\r\n  <MapScript href=\"" + href +
         "\"/>\r\n</AdvMapDesc>";
}

// A minimal script descriptor whose FileName href names the Lua file.
QByteArray ScriptXdb(const QByteArray& href) { return "<Script><FileName href=\"" + href + "\"/></Script>"; }

} // namespace

TEST(CmdScript, PrintsTheScriptOfPackagesWithAbsoluteAndRelativeReferences)
{
  struct RCase {
    const char* Name;
    QList<std::pair<QString, QByteArray>> Files;
    int Exit;
    QString Out;
  };
  const QString m = "Maps/Multiplayer/Duel/";
  // Relative references resolve against the descriptor's folder: "MapScript.xdb" under m gives m +
  // "MapScript.lua", and "/Maps/.../S/Main.xdb" gives "Main.lua" in S/. The xpointer suffix never
  // shows in the output. "/Maps/x.lua " is expected as "Maps/x.lua", with the leading slash
  // dropped and the trailing space trimmed.
  const RCase cases[] = {
      {"relative", {{m + "map.xdb", MapXdb("MapScript.xdb#xpointer(/Script)")}, {m + "MapScript.xdb", ScriptXdb("MapScript.lua")}},
       0, m + "MapScript.lua\n"},
      {"absolute", {{m + "map.xdb", MapXdb("/Maps/Multiplayer/Duel/S/Main.xdb#xpointer(/Script)")}, {m + "S/Main.xdb", ScriptXdb("Main.lua")}},
       0, m + "S/Main.lua\n"},
      {"absolute script", {{m + "map.xdb", MapXdb("MapScript.xdb")}, {m + "MapScript.xdb", ScriptXdb("/Maps/x.lua ")}},
       0, "Maps/x.lua\n"},
      {"no script descriptor", {{m + "map.xdb", MapXdb("MapScript.xdb")}}, 1, "\n"},
      {"no map descriptor", {{"Maps/readme.txt", "hello"}}, 1, "\n"},
  };
  for (const RCase& c : cases) {
    QTemporaryDir dir;
    // Each case gets its own temporary folder, so every package can share the same file name.
    const QString package = dir.filePath("map.krp");
    WritePackage(package, c.Files);
    const RToolRun run = RunTool({"script", package});
    // Stderr is printed with a failed exit check, since it usually says why.
    EXPECT_EQ(run.Exit, c.Exit) << c.Name << ": " << run.Err.toStdString();
    EXPECT_EQ(run.Out, c.Out) << c.Name;
  }
}

TEST(CmdScript, FailsCleanlyOnBadInput)
{
  // junk.krp is not a zip at all. badxml.krp is a valid zip whose map.xdb stops in the middle of a
  // tag.
  QTemporaryDir dir;
  WriteAll(dir.filePath("junk.krp"), "not a zip file");
  WritePackage(dir.filePath("badxml.krp"), {{"Maps/SingleMissions/A/map.xdb", "<AdvMapDesc><MapScript"}});
  struct RCase {
    QStringList Args;
    const char* ErrorPart;
  };
  // Missing or surplus arguments expect "usage". The other cases expect the name of the file that
  // could not be read, or of the entry with broken XML.
  const RCase cases[] = {
      {{"script"}, "usage"},
      {{"script", "a.krp", "b.krp"}, "usage"},
      {{"script", dir.filePath("missing.krp")}, "missing.krp"},
      {{"script", dir.filePath("junk.krp")}, "junk.krp"},
      {{"script", dir.filePath("badxml.krp")}, "map.xdb"},
  };
  for (const RCase& c : cases) {
    const RToolRun run = RunTool(c.Args);
    EXPECT_EQ(run.Exit, 2) << c.Args.join(' ').toStdString();
    EXPECT_TRUE(run.Out.isEmpty());
    EXPECT_TRUE(run.Err.contains(c.ErrorPart)) << run.Err.toStdString();
  }
}

TEST(CmdScript, FindsTheScriptOfTheSampleMap)
{
  const QDir sample(KMSE_SOURCE_DIR "/resources/samples/Sample/Maps/SingleMissions/Sample");
  // The skip lets the suite pass while the sample map has only its map descriptor.
  if (sample.entryList({"*.xdb"}, QDir::Files).size() < 2)
    GTEST_SKIP() << "the sample map has no script descriptor yet";
  const RToolRun run = RunTool({"script", KMSE_BINARY_DIR "/Sample.krp"});
  ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
  const QString script = run.Out.trimmed();
  EXPECT_TRUE(script.startsWith("Maps/SingleMissions/Sample/")) << script.toStdString();
  EXPECT_TRUE(script.endsWith(".lua", Qt::CaseInsensitive)) << script.toStdString();
  // The printed path must exist under the sample source folder, so the package is expected to
  // mirror that folder's layout.
  EXPECT_TRUE(QFileInfo::exists(KMSE_SOURCE_DIR "/resources/samples/Sample/" + script)) << script.toStdString();
}
