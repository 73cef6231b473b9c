/*
 * Tests TKRPFrame, the tree view over a map package. Covered here are folder opening modes,
 * refreshes that keep expanded folders and the scroll position, filters, selection queries, open
 * and select callbacks, and incremental search. Open writes a package and replaces Manager with a
 * freshly opened one. OpenSample fills it with a map folder M containing Scripts/Deep, plus a Data
 * folder, a top-level file and an empty folder entry. Each test builds the tree with BuildTree
 * before querying it, and RefreshTree rebuilds from the last build.
 */
#include "support/UZipFixture.h"
#include "core/map/UMapManager.h"
#include "ui/browser/UKRPFrame.h"
#include "ui/browser/UKRPTreeModel.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {
const QString M = QStringLiteral("Maps/SingleMissions/M/");

class KRPFrameTest : public testing::Test {
protected:
  // Each call makes a new manager, so BuildTree must be called again afterwards.
  void Open(const QList<std::pair<QString, QByteArray>>& files)
  {
    const QString fileName = Dir.filePath(QStringLiteral("map.krp"));
    WritePackage(fileName, files);
    Manager = std::make_unique<TMapManager>();
    Manager->Open(fileName);
  }

  void OpenSample()
  {
    // "Text/Empty/" with no data is a folder entry. Empty has no children, so the Expanded helper
    // never lists it, while Text/ is listed.
    Open({{M + "map.xdb", "<AdvMapDesc/>"},
          {M + "Scripts/MapScript.lua", "x = 1"},
          {M + "Scripts/Deep/x.txt", "deep"},
          {M + "readme.txt", "hello"},
          {"Data/other.bin", "\x01\x02"},
          {"top.txt", "top"},
          {"Text/Empty/", {}}});
  }

  // Paths of the expanded nodes, in tree order.
  QStringList Expanded() const
  {
    QStringList paths;
    const TKRPTreeModel* model = Frame.Model();
    // Only nodes with children are counted, because an empty folder cannot show as expanded.
    for (QModelIndex i = model->index(0, 0); i.isValid(); i = model->NextInTreeOrder(i))
      if (model->hasChildren(i) && Frame.Tree()->isExpanded(i))
        paths.append(i.data(TKRPTreeModel::rlPath).toString());
    return paths;
  }

  QTemporaryDir Dir;
  std::unique_ptr<TMapManager> Manager;
  // Declared after Manager, so the frame is destroyed before the manager it was built on.
  TKRPFrame Frame;
};
} // namespace

TEST_F(KRPFrameTest, FolderOpeningModes)
{
  OpenSample();
  // Mode 0 opens nothing. Mode 1 opens the map folder. Mode 2 opens the map folder and every
  // folder below it. Mode 3 opens every folder that has children.
  const QStringList all = {"Data/", M, M + "Scripts/", M + "Scripts/Deep/", "Text/"};
  const QList<std::pair<int, QStringList>> cases = {
      {0, {}},
      {1, {M}},
      {2, {M, M + "Scripts/", M + "Scripts/Deep/"}},
      {3, all},
  };
  for (const auto& [mode, expected] : cases) {
    Frame.SetOpenFolders(mode);
    Frame.BuildTree(Manager.get(), {}, false);
    EXPECT_EQ(Expanded(), expected) << "mode " << mode;
  }
}

TEST_F(KRPFrameTest, NoManagerGivesAnEmptyTreeAndRefreshNeedsABuild)
{
  OpenSample();
  // With no build yet, there is no manager to refresh from.
  Frame.RefreshTree(); // before the first build: nothing happens
  EXPECT_EQ(Frame.Model()->rowCount(), 0);
  Frame.BuildTree(Manager.get(), {}, false);
  // Four top rows: Data/, the collapsed map folder, Text/ and top.txt.
  EXPECT_EQ(Frame.Model()->rowCount(), 4);
  // A null manager empties the tree and leaves no current folder.
  Frame.BuildTree(nullptr, {}, false);
  EXPECT_EQ(Frame.Model()->rowCount(), 0);
  EXPECT_EQ(Frame.CurrentFolder(), QString());
}

TEST_F(KRPFrameTest, RefreshKeepsExpandedFoldersAndShowsChanges)
{
  OpenSample();
  Frame.SetOpenFolders(1);
  Frame.BuildTree(Manager.get(), {}, false);
  // Data/ is expanded by hand, which mode 1 would not do.
  Frame.Tree()->expand(Frame.Model()->FolderIndex("Data/"));
  Frame.Tree()->expand(Frame.Model()->FolderIndex(M + "Scripts/Deep/")); // inside a collapsed folder
  const QStringList before = Expanded();
  ASSERT_EQ(before, QStringList({"Data/", M, M + "Scripts/Deep/"}));

  // The manager changes after the build, so only a refresh makes the new file appear.
  Manager->CreateFile(M + "Scripts/new.lua");
  Frame.RefreshTree();
  EXPECT_EQ(Expanded(), before);
  EXPECT_TRUE(Frame.Model()->IndexOfPath(M + "Scripts/new.lua").isValid());
  EXPECT_EQ(Frame.OpenFolders(), 1); // the rebuild opened nothing by itself, the mode stays

  // The leading "|" adds an empty mask. The filter applies at once, without a RefreshTree call.
  Frame.SetFilter("|*.lua");
  EXPECT_FALSE(Frame.Model()->IndexOfPath(M + "readme.txt").isValid());
  EXPECT_EQ(Expanded(), QStringList({M})); // Data/ holds no .lua file, Deep/ only a .txt
  // Showing others turns the masks into the files to hide, so the .lua file goes and readme.txt
  // comes back.
  Frame.SetShowOthers(true);
  EXPECT_TRUE(Frame.Model()->IndexOfPath(M + "readme.txt").isValid());
  EXPECT_FALSE(Frame.Model()->IndexOfPath(M + "Scripts/MapScript.lua").isValid());
}

TEST_F(KRPFrameTest, RefreshKeepsTheScrollPosition)
{
  QList<std::pair<QString, QByteArray>> files = {{M + "map.xdb", "<AdvMapDesc/>"}};
  // Names are padded to three digits so that they sort as f000 to f199.
  for (int i = 0; i < 200; ++i)
    files.append({M + QStringLiteral("f%1.txt").arg(i, 3, 10, QChar(u'0')), "x"});
  Open(files);
  Frame.resize(200, 200);
  Frame.show();
  Frame.SetOpenFolders(1);
  Frame.BuildTree(Manager.get(), {}, false);
  const QModelIndex target = Frame.Model()->IndexOfPath(M + "f120.txt");
  // Puts f120 on the top row. indexAt(1, 1) reads the top visible row.
  Frame.Tree()->scrollTo(target, QAbstractItemView::PositionAtTop);
  ASSERT_EQ(Frame.Tree()->indexAt(QPoint(1, 1)), target);

  Frame.RefreshTree();
  // Compared by path, because the rebuild makes new indexes.
  EXPECT_EQ(Frame.Tree()->indexAt(QPoint(1, 1)).data(TKRPTreeModel::rlPath).toString(), M + "f120.txt");
  Frame.hide();
}

TEST_F(KRPFrameTest, SelectionQueries)
{
  OpenSample();
  Frame.BuildTree(Manager.get(), {}, false);
  // With no selection: no path, a child count of -1, and the map folder as the current folder.
  EXPECT_EQ(Frame.SelectedPath(false), QString());
  EXPECT_EQ(Frame.SelectedChildCount(), -1);
  EXPECT_EQ(Frame.CurrentFolder(), M); // no selection: the map folder

  Frame.SelectPath(M + "readme.txt");
  // SelectedPath(true) gives files only. SelectedPath(false) also gives folders.
  EXPECT_EQ(Frame.SelectedPath(true), M + "readme.txt");
  EXPECT_EQ(Frame.CurrentFolder(), M);
  EXPECT_EQ(Frame.SelectedChildCount(), 0);

  Frame.SelectPath("maps/singlemissions/m/Scripts/MapScript.lua"); // case differs: nothing changes
  EXPECT_EQ(Frame.SelectedPath(false), M + "readme.txt");

  Frame.SelectPath(M + "Scripts/");
  EXPECT_EQ(Frame.SelectedPath(true), QString());
  EXPECT_EQ(Frame.SelectedPath(false), M + "Scripts/");
  EXPECT_EQ(Frame.CurrentFolder(), M + "Scripts/");
  // Scripts/ holds Deep/ and MapScript.lua.
  EXPECT_EQ(Frame.SelectedChildCount(), 2);

  Frame.SelectPath(M + "Scripts/Deep/x.txt"); // inside collapsed folders
  EXPECT_EQ(Frame.CurrentFolder(), M + "Scripts/Deep/");
  EXPECT_TRUE(Frame.Tree()->isExpanded(Frame.Model()->FolderIndex(M + "Scripts/Deep/")));

  Frame.SelectPath("top.txt"); // a file at the top level goes to the map folder
  EXPECT_EQ(Frame.CurrentFolder(), M);
}

TEST_F(KRPFrameTest, OpenAndSelectEvents)
{
  OpenSample();
  Frame.BuildTree(Manager.get(), {}, false);
  QStringList opened, selected;
  // Both callbacks get the full path and the display name.
  Frame.OnOpenFile = [&](const QString& path, const QString& name) { opened << path + "|" + name; };
  Frame.OnSelectFile = [&](const QString& path, const QString& name) { selected << path + "|" + name; };

  Frame.SelectPath(M + "Scripts/");
  // Return on a folder opens nothing, but selecting the folder still reports it.
  QTest::keyClick(Frame.Tree(), Qt::Key_Return);
  EXPECT_TRUE(opened.isEmpty()); // folders do not open
  Frame.SelectPath(M + "readme.txt");
  QTest::keyClick(Frame.Tree(), Qt::Key_Enter);
  EXPECT_EQ(opened, QStringList({M + "readme.txt|readme.txt"}));
  // The folder is reported with its trailing slash in the path and without it in the name.
  EXPECT_EQ(selected, QStringList({M + "Scripts/|Scripts", M + "readme.txt|readme.txt"}));

  Frame.resize(300, 300);
  Frame.show();
  // Mouse events need a shown, exposed window to reach the viewport.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame));
  Frame.SelectPath(M + "map.xdb");
  const QRect rect = Frame.Tree()->visualRect(Frame.Model()->IndexOfPath(M + "map.xdb"));
  // A single click and then a double click on the same row. The double click opens the file.
  QTest::mouseClick(Frame.Tree()->viewport(), Qt::LeftButton, {}, rect.center());
  QTest::mouseDClick(Frame.Tree()->viewport(), Qt::LeftButton, {}, rect.center());
  EXPECT_EQ(opened.last(), M + "map.xdb|map.xdb");
  Frame.hide();
}

TEST_F(KRPFrameTest, IncrementalSearchReportsItsTextAndTimesOut)
{
  OpenSample();
  Frame.SetOpenFolders(1);
  Frame.BuildTree(Manager.get(), {}, false);
  // Records each change of the typed search text, including the final reset to empty.
  QSignalSpy spy(&Frame, &TKRPFrame::IncrementalSearchChanged);
  Frame.SelectPath(M + "Scripts/");

  // From Scripts/, "R" and then "RE" move the selection to readme.txt.
  QTest::keyClicks(Frame.Tree(), "RE");
  EXPECT_EQ(Frame.SelectedPath(false), M + "readme.txt");
  QTest::keyClick(Frame.Tree(), Qt::Key_Backspace);
  EXPECT_EQ(Frame.IncrementalSearchText(), "R");
  QTest::keyClicks(Frame.Tree(), "-"); // goes to the search, does not collapse the folder
  EXPECT_TRUE(Frame.Tree()->isExpanded(Frame.Model()->FolderIndex(M)));
  EXPECT_EQ(Frame.IncrementalSearchText(), "R-");
  EXPECT_EQ(Frame.SelectedPath(false), M + "readme.txt"); // no match: the selection stays

  ASSERT_TRUE(spy.wait(3000)); // the typed text is forgotten after 2000 ms
  QStringList texts;
  for (const QList<QVariant>& args : spy)
    texts << args.at(0).toString();
  // Every step is reported: each key, the backspace, and the timeout clearing the text.
  EXPECT_EQ(texts, QStringList({"R", "RE", "R", "R-", ""}));

  // After the timeout, "x" starts a new search instead of extending "R-".
  QTest::keyClicks(Frame.Tree(), "x"); // a new search; finds a node in a collapsed folder
  EXPECT_EQ(Frame.SelectedPath(false), M + "Scripts/Deep/x.txt");
  // Escape drops the search text at once.
  QTest::keyClick(Frame.Tree(), Qt::Key_Escape);
  EXPECT_EQ(Frame.IncrementalSearchText(), QString());
}
