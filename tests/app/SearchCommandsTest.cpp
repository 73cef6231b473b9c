/*
 * Drives a main form over a three-file package and checks which search commands are enabled for
 * each kind of page, and where opening a search hit leaves the caret and the selection. The
 * fixture writes the package, silences message boxes and opens the map before each test. TearDown
 * destroys the form before it restores the old handler. Enabled refreshes the actions before it
 * reads one, so each check sees the page or view the test has just set up.
 */
#include "app/UMainForm.h"
#include "core/settings/UAppIniOptions.h"
#include "ui/UAppController.h"
#include "ui/UMessages.h"
#include "ui/editors/UXMLFrame.h"
#include "ui/search/USearchHitsModel.h"
#include "ui/search/USearchInFilesForm.h"
#include "support/UZipFixture.h"

#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString MapDir = QStringLiteral("Maps/SingleMissions/M/");

class SearchCommandsTest : public testing::Test {
protected:
  QTemporaryDir Dir;
  std::unique_ptr<TMainForm> Form;
  TMessageHandler FOld;

  void SetUp() override
  {
    // Options go back to defaults so that a setting left by another test cannot change what the
    // map opens with.
    AppIniOptions() = TAppIniOptions();
    // Every message is answered with true, so no box waits for a user; the previous handler is
    // kept for TearDown.
    FOld = SetMessageHandler([](TMessageKind, const QString&) { return true; });
    const QString package = Dir.filePath("m.krp");
    // map.xdb holds Hero on its second line, so the search for hero finds hits in all three files.
    WritePackage(package, {{MapDir + "map.xdb", "<AdvMapDesc>\n  <Name>Hero</Name>\n</AdvMapDesc>"},
                           {MapDir + "MapScript.lua", "x = 1\r\nhero = 2\r\n"},
                           {MapDir + "look.xml", "<hero/>"}});
    Form = std::make_unique<TMainForm>();
    ASSERT_TRUE(Form->OpenMap(package));
  }
  void TearDown() override
  {
    // The form is destroyed first, so anything it reports while closing still goes to the silent
    // handler.
    Form.reset();
    SetMessageHandler(FOld);
  }

  bool Enabled(const char* name) const
  {
    // The actions are refreshed before isEnabled is read, so the result follows the page just
    // opened or the view just shown.
    Form->UpdateActions();
    return Form->Action(QLatin1String(name))->isEnabled();
  }
};

TEST_F(SearchCommandsTest, CommandsFollowThePagesTextEditor)
{
  struct RCase {
    QString Path;
    bool Find, Replace;
  };
  // A Lua script gets find and replace and look.xml gets neither, while find in files stays on in
  // both cases because a map is open.
  for (const RCase& c : QList<RCase>{{MapDir + "MapScript.lua", true, true}, {MapDir + "look.xml", false, false}}) {
    Form->OpenPage(c.Path, c.Path);
    EXPECT_EQ(Enabled("acFind"), c.Find) << c.Path.toStdString();
    EXPECT_EQ(Enabled("acFindAgain"), c.Find) << c.Path.toStdString();
    EXPECT_EQ(Enabled("acFindReplace"), c.Replace) << c.Path.toStdString();
    EXPECT_TRUE(Enabled("acFindInFiles"));
  }
  // An XML page: find only, and only while its text shows.
  Form->OpenPage(MapDir + "map.xdb", MapDir + "map.xdb");
  auto* xml = dynamic_cast<TXMLFrame*>(Form->GetPage(Form->GetActivePageIndex()).Editor);
  ASSERT_NE(xml, nullptr);
  // With view 0 shown, find is off; once view 1 shows the text, find comes on and replace stays
  // off.
  xml->ShowView(0);
  EXPECT_FALSE(Enabled("acFind"));
  xml->ShowView(1);
  EXPECT_TRUE(Enabled("acFind"));
  EXPECT_FALSE(Enabled("acFindReplace"));
  // Once the map is closed, nothing is left to search, so find in files goes off.
  Form->CloseMap();
  EXPECT_FALSE(Enabled("acFindInFiles"));
}

TEST_F(SearchCommandsTest, OpeningAHitSelectsItInTheFilesTextEditor)
{
  TSearchInFilesForm* search = Form->SearchInFilesForm();
  search->SetMapManager(Form->MapManager());
  // Both boxes are checked so that .xdb files and files of other kinds are searched along with the
  // script.
  search->chkXDB->setChecked(true);
  search->chkOthers->setChecked(true);
  search->cboSearchText->setEditText("hero");
  search->acFindExecute();
  // The hit count is read only after WaitForSearch returns.
  search->WaitForSearch();
  TSearchHitsModel* model = search->Model();
  // Top-level rows are files in the order map.xdb, MapScript.lua, look.xml, and their children are
  // hits.
  ASSERT_EQ(model->rowCount(), 3);

  // An .xdb hit: the XML page switches to its text and selects the hit.
  search->OpenHit(model->index(0, 0, model->index(0, 0)));
  QsciScintilla* editor = AppController().GetCurrentEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->selectedText(), "Hero");
  int line = 0, index = 0;
  editor->getCursorPosition(&line, &index);
  // The caret line is zero-based, so 1 is the line holding Hero.
  EXPECT_EQ(line, 1);

  // A script's file node opens it with the caret on the first line, nothing selected.
  search->OpenHit(model->index(1, 0));
  editor = AppController().GetCurrentEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(editor->hasSelectedText());
  editor->getCursorPosition(&line, &index);
  EXPECT_EQ(line, 0);
  // The script's first hit selects the text exactly as the file writes it.
  search->OpenHit(model->index(0, 0, model->index(1, 0)));
  EXPECT_EQ(editor->selectedText(), "hero");

  // Another kind opens the viewer: no text editor, nothing to select.
  search->OpenHit(model->index(0, 0, model->index(2, 0)));
  EXPECT_EQ(AppController().GetCurrentEditor(), nullptr);
}

} // namespace

TEST_F(SearchCommandsTest, SearchInFilesStaysOpenBesideTheEditorsUntilTheMapCloses)
{
  // The trigger returns at once because the search form is not modal.
  Form->Action(QStringLiteral("acFindInFiles"))->trigger(); // returns at once: not modal
  TSearchInFilesForm* search = Form->SearchInFilesForm();
  EXPECT_TRUE(search->isVisible());
  EXPECT_FALSE(search->isModal());
  search->cboSearchText->setEditText("hero");
  search->acFindExecute();
  search->WaitForSearch();
  // Opening a hit moves to an editor page but leaves the search form shown.
  search->OpenHit(search->Model()->index(0, 0, search->Model()->index(0, 0)));
  EXPECT_TRUE(search->isVisible()); // the hits stay while the user edits
  Form->CloseMap();
  EXPECT_FALSE(search->isVisible()); // its hits named files of the closed map
}
