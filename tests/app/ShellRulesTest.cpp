/*
 * Tests the rules behind the shell that run without a window: which commands are enabled for an
 * RShellState, how the file filter string is built from the checklist, which page kind an
 * extension opens, which names a new entry may take, how the command line is parsed, and which
 * dictionary folder the help text names. The enabling cases start from one state, copy it and
 * change a few fields, so each check isolates the fields it varies. Only the new-entry and
 * dictionary checks need real files, which they write into temporary folders.
 */
#include "app/UShellRules.h"
#include "app/UStartup.h"
#include "core/map/UMapManager.h"
#include "support/UZipFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ShellRules, EnablingFollowsMapSelectionEditorAndTabs)
{
  // In a default state no map is open, so every map and page command is off.
  RShellState none;
  RActionEnabling e = ComputeEnabling(none);
  EXPECT_FALSE(e.CloseKRP || e.Create || e.Delete || e.Save || e.Copy || e.ClosePage || e.FindInFiles);

  RShellState map;
  map.MapOpen = true;
  e = ComputeEnabling(map);
  EXPECT_TRUE(e.CloseKRP && e.OpenExtFile && e.Refresh && e.Create && e.FindInFiles);
  // Delete needs a selected node even when a map is open.
  EXPECT_FALSE(e.Delete) << "nothing selected";

  // Archives and empty folders can be deleted but a folder with children cannot; a file takes no
  // new entry, and a resource can take one but cannot be deleted.
  struct RCase {
    TMapEntryKind Kind;
    int Children;
    bool Create, Delete;
  } cases[] = {
      {mekArchive, 0, true, true}, {mekNone, 0, true, true} /* empty folder */,
      {mekNone, 2, true, false},   {mekFile, 0, false, false}, {mekResource, 0, true, false},
  };
  for (const RCase& c : cases) {
    RShellState s = map;
    s.NodeSelected = true;
    s.SelectedKind = c.Kind;
    s.SelectedChildCount = c.Children;
    e = ComputeEnabling(s);
    EXPECT_EQ(e.Create, c.Create) << int(c.Kind) << " " << c.Children;
    EXPECT_EQ(e.Delete, c.Delete) << int(c.Kind) << " " << c.Children;
  }

  RShellState xmlText = map;
  xmlText.HasEditor = true;
  xmlText.Caps = capText;
  xmlText.CanUndo = true;
  e = ComputeEnabling(xmlText);
  EXPECT_TRUE(e.Copy && e.Find && e.GoToLine);
  // CanUndo is set here, yet Undo stays off: with capText alone the page is not editable, so
  // nothing that changes text is enabled.
  EXPECT_FALSE(e.Paste || e.Cut || e.Replace || e.Save || e.Undo || e.Comment);

  RShellState lua = xmlText;
  // An editable page with line comments enables paste, save, undo and comment. A single tab can be
  // closed but gives nothing to switch to and no other page to close.
  lua.Caps = capText | capEditable | capLineComments;
  lua.TabCount = 1;
  e = ComputeEnabling(lua);
  EXPECT_TRUE(e.Paste && e.Save && e.Undo && e.Comment && e.ClosePage);
  EXPECT_FALSE(e.Redo || e.SwitchPage || e.CloseOtherPages);
  // A second tab enables switching between pages.
  lua.TabCount = 2;
  EXPECT_TRUE(ComputeEnabling(lua).SwitchPage);

  RShellState noMap = lua; // an editor without a map enables nothing that edits
  noMap.MapOpen = false;
  // Clearing MapOpen is enough to turn off Copy as well.
  EXPECT_FALSE(ComputeEnabling(noMap).Copy);
}

TEST(ShellRules, FilterListsHiddenOrShownMasks)
{
  auto items = [](std::initializer_list<bool> checks) {
    const char* captions[] = {"  *.xdb", "  *.txt", "  *.lua", "  *.dds", "  *.bin", " прочие"};
    QList<RFilterItem> list;
    int i = 0;
    for (bool c : checks)
      list.append({QString::fromUtf8(captions[i++]), c});
    return list;
  };
  // With true, the filter lists the unchecked masks, each led by |, and is empty when all are
  // checked. With false, it lists the checked masks instead: *.dds and the last item are
  // unchecked, which leaves four.
  EXPECT_EQ(BuildFilesFilter(items({true, true, true, true, true, true}), true), QString());
  EXPECT_EQ(BuildFilesFilter(items({true, true, true, false, true, true}), true), QStringLiteral("|*.dds"));
  EXPECT_EQ(BuildFilesFilter(items({true, true, true, false, true, false}), false),
            QStringLiteral("|*.xdb|*.txt|*.lua|*.bin"));
}

TEST(ShellRules, PageKindByExtensionIgnoringCase)
{
  // The case of the extension is ignored and only the last extension counts; .xml is not an XDB
  // page.
  EXPECT_EQ(PageKindOf(QStringLiteral("a/map.XDB")), pkXML);
  EXPECT_EQ(PageKindOf(QStringLiteral("s.Lua")), pkLua);
  EXPECT_EQ(PageKindOf(QStringLiteral("n.TXT")), pkTxt);
  EXPECT_EQ(PageKindOf(QStringLiteral("x.xml")), pkUnknown);
  EXPECT_EQ(PageKindOf(QStringLiteral("noext")), pkUnknown);
  EXPECT_EQ(PageKindOf(QStringLiteral("a.lua.bak")), pkUnknown);
}

TEST(ShellRules, NewEntryNames)
{
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("m.krp"));
  WritePackage(file, {{QStringLiteral("Maps/SingleMissions/M/map.xdb"), "<AdvMapDesc/>"},
                      {QStringLiteral("Maps/SingleMissions/M/New_Folder/"), {}},
                      {QStringLiteral("Maps/SingleMissions/M/old.lua"), "x=1"}});
  TMapManager manager;
  manager.Open(file);
  const QString folder = QStringLiteral("Maps/SingleMissions/M/");
  // A folder path gets a trailing slash and a file path does not.
  EXPECT_EQ(NewEntryPath(nekFolder, folder, QStringLiteral("F")), folder + QStringLiteral("F/"));
  EXPECT_EQ(NewEntryPath(nekLuaFile, folder, QStringLiteral("a.lua")), folder + QStringLiteral("a.lua"));

  // A name must end in its kind's extension, in any case. It may hold spaces and punctuation. The
  // Cyrillic name, a name that clashes with an existing entry (old.lua, New_Folder), a name with a
  // slash and a bare lua are all refused.
  struct RCase {
    TNewEntryKind Kind;
    const char* Name;
    bool Accepted;
  } cases[] = {
      {nekLuaFile, "Script.LUA", true},     {nekLuaFile, "script.txt", false},
      {nekLuaFile, "a b!.lua", true},       {nekLuaFile, "скрипт.lua", false},
      {nekLuaFile, "old.lua", false},       {nekLuaFile, "lua", false},
      {nekTxtFile, "notes.TXT", true},      {nekTxtFile, "notes.lua", false},
      {nekFolder, "New_Folder", false},     {nekFolder, "Other", true},
      {nekFolder, "a/b", false},
  };
  for (const RCase& c : cases)
    EXPECT_EQ(AcceptNewEntryName(manager, c.Kind, folder, QString::fromUtf8(c.Name)), c.Accepted) << c.Name;
}

TEST(CommandLine, MapFileHelpVersionAndErrors)
{
  EXPECT_EQ(ParseCommandLine({QStringLiteral("a.krp")}).MapFile, QStringLiteral("a.krp"));
  EXPECT_TRUE(ParseCommandLine({QStringLiteral("--help")}).ShowHelp);
  EXPECT_TRUE(ParseCommandLine({QStringLiteral("-v")}).ShowVersion);
  EXPECT_FALSE(ParseCommandLine({QStringLiteral("--bogus")}).Error.isEmpty());
  // A second map file is an error, not a second map.
  EXPECT_FALSE(ParseCommandLine({QStringLiteral("a.krp"), QStringLiteral("b.krp")}).Error.isEmpty());
  // The -- argument ends the options, so a map whose name starts with a dash is taken as a file.
  const RCommandLine dashed = ParseCommandLine({QStringLiteral("--"), QStringLiteral("-odd.krp")});
  EXPECT_TRUE(dashed.Error.isEmpty());
  EXPECT_EQ(dashed.MapFile, QStringLiteral("-odd.krp"));
  EXPECT_TRUE(ParseCommandLine({}).MapFile.isEmpty());
}

TEST(CommandLine, HelpNamesTheDictionaryFolderSpellingReallyUses)
{
  QTemporaryDir program, user;
  // The program folder gets its own Dictionaries folder, which starts empty.
  const QString own = QDir(program.path()).filePath(QStringLiteral("Dictionaries"));
  ASSERT_TRUE(QDir().mkpath(own));
  // Returns the help line that starts with Dictionaries, ignoring indentation, or an empty string
  // if there is none.
  auto dictionariesLine = [&] {
    for (const QString& line : DataFoldersText(program.path(), user.path()).split(u'\n'))
      if (line.trimmed().startsWith(QStringLiteral("Dictionaries")))
        return line;
    return QString();
  };
  EXPECT_FALSE(dictionariesLine().contains(QDir::toNativeSeparators(own))); // empty: the system's serves
  QFile dic(QDir(own).filePath(QStringLiteral("en_US.dic")));
  ASSERT_TRUE(dic.open(QIODevice::WriteOnly));
  dic.close();
  // Once the program's folder holds a .dic file, the help text names it.
  EXPECT_TRUE(dictionariesLine().contains(QDir::toNativeSeparators(own)));
}
