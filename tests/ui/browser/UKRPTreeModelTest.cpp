/*
 * Tests TKRPTreeModel as built from entry collections. The map folder collapses into one top node,
 * folders come before files, and names sort in case-folded ASCII order. Folder names that differ
 * only in case merge. Mask filters can be inverted by the show-others flag. The tests also cover
 * icon, overlay and bold roles, path lookups and incremental search. Entries and Archive build the
 * collections, and Dump renders the whole tree as indented text, so each expectation compares the
 * full structure at once.
 */
#include "ui/UCommonDM.h"
#include "ui/browser/UKRPTreeModel.h"

#include <QFont>
#include <gtest/gtest.h>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {
const QString MapFolder = QStringLiteral("Maps/SingleMissions/M/");

// Each entry gets the source "src", and its fourth field is true only for mekArchive entries.
TMapEntryCollection Entries(const QList<std::pair<TMapEntryKind, QString>>& items)
{
  TMapEntryCollection entries;
  for (const auto& [kind, path] : items)
    entries.Add({kind, QStringLiteral("src"), {}, kind == mekArchive, path});
  return entries;
}

TMapEntryCollection Archive(const QStringList& paths)
{
  QList<std::pair<TMapEntryKind, QString>> items;
  for (const QString& path : paths)
    items.append({mekArchive, path});
  return Entries(items);
}

// The tree as indented text: "+" folders, "-" files, two spaces per level.
QString Dump(const TKRPTreeModel& model, const QModelIndex& parent = {}, int depth = 0)
{
  QString out;
  // Walks the model, not a view, so children of collapsed folders are dumped too.
  for (int row = 0; row < model.rowCount(parent); ++row) {
    const QModelIndex i = model.index(row, 0, parent);
    const RKRPNodeData* d = model.NodeData(i);
    out += QString(depth * 2, u' ') + (d->IsFolder ? u'+' : u'-') + d->DisplayName + u'\n';
    out += Dump(model, i, depth + 1);
  }
  return out;
}
} // namespace

TEST(KRPTreeModel, CollapsesTheMapFolderAndSortsFoldersFirst)
{
  TKRPTreeModel model;
  // Build takes the entries, the map folder, the filter and the show-others flag.
  model.Build(Archive({"Maps/SingleMissions/M/map.xdb", "Maps/SingleMissions/M/Scripts/a.lua", "b.txt",
                       "Maps/SingleMissions/M/Zeta.txt", "Maps/SingleMissions/M/alpha.TXT", "Maps/SingleMissions/M/_u.txt"}),
              MapFolder, {}, false);
  // Zeta.txt sorts after map.xdb because its letters compare folded, and b.txt comes after the map
  // folder because folders come first.
  EXPECT_EQ(Dump(model), "+Maps/SingleMissions/M\n"
                         "  +Scripts\n"
                         "    -a.lua\n"
                         "  -_u.txt\n" // ASCII order, letters folded: '_' (95) after upper, before lower
                         "  -alpha.TXT\n"
                         "  -map.xdb\n"
                         "  -Zeta.txt\n"
                         "-b.txt\n");
  const QModelIndex top = model.index(0, 0);
  // The collapsed top node is the map folder, its path keeps the trailing slash, and its
  // children's paths build on it.
  EXPECT_EQ(model.MapFolderIndex(), top);
  EXPECT_EQ(top.data(TKRPTreeModel::rlPath).toString(), "Maps/SingleMissions/M/");
  EXPECT_EQ(model.index(0, 0, top).data(TKRPTreeModel::rlPath).toString(), "Maps/SingleMissions/M/Scripts/");
  EXPECT_EQ(model.index(0, 0, model.index(0, 0, top)).data(TKRPTreeModel::rlPath).toString(),
            "Maps/SingleMissions/M/Scripts/a.lua");
}

TEST(KRPTreeModel, FoldersOutsideTheMapFolderStayNested)
{
  TKRPTreeModel model;
  // Descriptor directly in Maps/SingleMissions/: only two levels, nothing collapses or expands.
  model.Build(Archive({"Maps/SingleMissions/map.xdb", "Maps/SingleMissions/M/x.lua"}), "Maps/SingleMissions/", {}, false);
  EXPECT_EQ(Dump(model), "+Maps\n  +SingleMissions\n    +M\n      -x.lua\n    -map.xdb\n");
  EXPECT_FALSE(model.MapFolderIndex().isValid());

  // Without a map folder the first node is where the opening modes start.
  model.Build(Archive({"z.txt", "Data/a.bin"}), {}, {}, false);
  // Folders sort first, so Data rather than z.txt is the first node.
  EXPECT_EQ(model.MapFolderIndex().data().toString(), "Data");
}

TEST(KRPTreeModel, FolderNamesMergeIgnoringCase)
{
  TKRPTreeModel model;
  // Spellings that differ in case merge under the first one seen. The folder entry "Other/x/" and
  // the file "other/X/y.txt" end up in one x folder.
  model.Build(Archive({"Maps/SingleMissions/M/Text/a.txt", "maps/singlemissions/m/TEXT/b.txt", "Other/x/", "other/X/y.txt"}),
              MapFolder, {}, false);
  EXPECT_EQ(Dump(model), "+Maps/SingleMissions/M\n  +Text\n    -a.txt\n    -b.txt\n+Other\n  +x\n    -y.txt\n");
  // A folder's path is made of the display names of its node and its ancestors.
  EXPECT_TRUE(model.FolderIndex("Other/x/").isValid());
  // Lookups use the merged display names, so the other spelling finds nothing.
  EXPECT_FALSE(model.FolderIndex("other/X/").isValid());
}

TEST(KRPTreeModel, FilterShowsOrHidesByMask)
{
  // M/Empty/ is a folder entry with no files, used to show when filtering keeps or drops a folder.
  const TMapEntryCollection entries =
      Archive({"M/a.lua", "M/b.XDB", "M/c.txt", "M/d.dds", "M/Empty/"});
  // Masks are split on "|" and trimmed, and they match regardless of case, so b.XDB matches
  // "*.xdb". With an empty filter the show-others flag changes nothing.
  struct Case {
    const char* Filter;
    bool ShowOthers;
    const char* Expected;
  } cases[] = {
      {"", false, "+M\n  +Empty\n  -a.lua\n  -b.XDB\n  -c.txt\n  -d.dds\n"},
      {"", true, "+M\n  +Empty\n  -a.lua\n  -b.XDB\n  -c.txt\n  -d.dds\n"},
      // Only the listed masks; an empty folder matches none and disappears.
      {"|*.xdb|*.lua", false, "+M\n  -a.lua\n  -b.XDB\n"},
      // The listed masks are hidden; the empty folder matches none of them and stays.
      {"|*.xdb|*.lua", true, "+M\n  +Empty\n  -c.txt\n  -d.dds\n"},
      {"  *.txt  ", false, "+M\n  -c.txt\n"},
      {"|", false, ""}, // only empty masks: nothing matches
  };
  // A fresh model for each case, so no earlier filter can remain.
  for (const Case& c : cases) {
    TKRPTreeModel model;
    model.Build(entries, {}, QString::fromLatin1(c.Filter), c.ShowOthers);
    EXPECT_EQ(Dump(model), QString::fromLatin1(c.Expected)) << c.Filter << " others=" << c.ShowOthers;
  }
}

TEST(KRPTreeModel, IconsOverlaysAndBoldLuaFiles)
{
  TKRPTreeModel model;
  // The mekFile entry's absolute path becomes a single top-level node named by the whole path.
  model.Build(Entries({{mekArchive, "M/a.txt"},
                       {mekResource, "M/b.LUA"},
                       {mekArchive, "M/c.xml"},
                       {mekArchive, "M/d.Xdb"},
                       {mekArchive, "M/e.dds"},
                       {mekFile, "/home/user/notes/ext.lua"}}),
              {}, {}, false);
  // Files at the top level sort after the folder M.
  EXPECT_EQ(Dump(model), "+M\n  -a.txt\n  -b.LUA\n  -c.xml\n  -d.Xdb\n  -e.dds\n-/home/user/notes/ext.lua\n");
  const QModelIndex folder = model.index(0, 0);
  struct Expect {
    QModelIndex Index;
    int Image;
    int Overlay;
    bool Bold;
  } expected[] = {
      {folder, TCommonDM::fiFolder, TCommonDM::foNone, false},
      {model.index(0, 0, folder), TCommonDM::fiText, TCommonDM::foNone, false},
      {model.index(1, 0, folder), TCommonDM::fiLua, TCommonDM::foResource, true},
      {model.index(2, 0, folder), TCommonDM::fiXml, TCommonDM::foNone, false},
      {model.index(3, 0, folder), TCommonDM::fiXml, TCommonDM::foNone, false},
      {model.index(4, 0, folder), TCommonDM::fiOther, TCommonDM::foNone, false},
      {model.index(1, 0), TCommonDM::fiLua, TCommonDM::foExternal, true},
  };
  // Extensions match regardless of case here: .LUA is bold with the Lua icon and .Xdb has the XML
  // icon. The resource and external overlays follow the entry kind.
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.Index.data().toString().toStdString());
    EXPECT_EQ(e.Index.data(TKRPTreeModel::rlImageIndex).toInt(), e.Image);
    EXPECT_EQ(e.Index.data(TKRPTreeModel::rlOverlayIndex).toInt(), e.Overlay);
    EXPECT_EQ(e.Index.data(Qt::FontRole).value<QFont>().bold(), e.Bold);
    // Every node, folders included, must get a non-null icon.
    EXPECT_FALSE(e.Index.data(Qt::DecorationRole).value<QIcon>().isNull());
  }
}

TEST(KRPTreeModel, LookupsAndIncrementalSearch)
{
  TKRPTreeModel model;
  // The "Maps/X/" folder entry merges with the folder implied by the files.
  model.Build(Archive({"Maps/X/a.lua", "Maps/X/Abc.txt", "Maps/X/b.txt", "Maps/X/", "zz.lua"}), {}, {}, false);
  // Tree order: Maps, X, a.lua, Abc.txt, b.txt, zz.lua
  EXPECT_EQ(model.IndexOfPath("Maps/X/a.lua").data().toString(), "a.lua");
  EXPECT_FALSE(model.IndexOfPath("maps/x/a.lua").isValid()); // case-sensitive
  EXPECT_EQ(model.IndexOfPath("Maps/X/").data().toString(), "X");

  // Incremental search moves in tree order from the start node and matches name prefixes
  // regardless of case.
  const QModelIndex a = model.IndexOfPath("Maps/X/a.lua");
  const QModelIndex abc = model.IndexOfPath("Maps/X/Abc.txt");
  EXPECT_EQ(model.FindIncremental(a, "a"), a);      // the start node itself counts
  EXPECT_EQ(model.FindIncremental(a, "AB"), abc);   // prefix, case ignored
  EXPECT_EQ(model.FindIncremental(abc, "a"), abc);
  EXPECT_EQ(model.FindIncremental(model.IndexOfPath("zz.lua"), "m").data().toString(), "Maps"); // wraps round
  EXPECT_EQ(model.FindIncremental({}, "x").data().toString(), "X"); // collapsed nodes are searched too
  // No match, or an empty text, gives an invalid index.
  EXPECT_FALSE(model.FindIncremental(a, "q").isValid());
  EXPECT_FALSE(model.FindIncremental(a, "").isValid());
}
