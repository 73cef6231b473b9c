/*
 * Tests the search-in-files form against a map package built in a temporary folder. SetUp writes a
 * package holding a folder entry, a descriptor, a Lua script, a text with no hit and 200 numbered
 * texts that each hold one "a hero". It opens the package in the map manager together with an
 * external script that does not exist, and collects every message the form raises. Search types
 * into the combo, runs the find action and blocks until it ends, and Files reads the file rows of
 * the hits model. The cases cover hit order and markup, the search history, the file kinds, a bad
 * regular expression, stopping mid-search and the status text in two languages.
 */
#include "core/map/UMapManager.h"
#include "core/settings/UDKConsts.h"
#include "core/settings/ULanguageFile.h"
#include "core/settings/ULanguageManager.h"
#include "ui/UMessages.h"
#include "core/base/UMarkupText.h"
#include "ui/search/USearchHitsModel.h"
#include "ui/search/USearchInFilesForm.h"
#include "support/UZipFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

class SearchInFilesFormTest : public testing::Test {
protected:
  // Declared first, so it is destroyed last, after the manager and the form that still refer to
  // its package.
  QTemporaryDir Dir;
  TMapManager Manager;
  TSearchInFilesForm Form;
  // Filled by the handler SetUp installs, so tests can count reported errors instead of having
  // them shown.
  QStringList Messages;
  // The handler in place before SetUp; TearDown puts it back so the capture does not outlive the
  // test.
  TMessageHandler FOld;

  void SetUp() override
  {
    const QString package = Dir.filePath("m.krp");
    // "a.LUA" has an upper-case extension and a CRLF line end, and holds "hero" three times: once
    // on its first line and twice on its second.
    QList<std::pair<QString, QByteArray>> files = {{"Maps/M/", ""},
                                                   {"Maps/M/map.xdb", "<hero/>"},
                                                   {"Maps/M/a.LUA", "hero = 1\r\nx = hero + hero"},
                                                   {"Maps/M/none.txt", "nothing"}};
    // The names are zero-padded to three digits, for example 7 gives "t007.txt", so their text
    // order matches their numeric order.
    for (int i = 0; i < 200; ++i)
      files.append({QStringLiteral("Maps/M/t%1.txt").arg(i, 3, 10, QLatin1Char('0')), "a hero"});
    WritePackage(package, files);
    Manager.Open(package);
    // The file is never created, so it is the one entry the status counts as not read.
    Manager.AddExternalFile(Dir.filePath("missing.lua"));
    Form.SetMapManager(&Manager);
    // Each message text is appended to Messages.
    FOld = SetMessageHandler([this](TMessageKind, const QString& text) {
      Messages.append(text);
      return true;
    });
  }
  void TearDown() override { SetMessageHandler(FOld); }

  void Search(const QString& text)
  {
    Form.cboSearchText->setEditText(text);
    Form.acFindExecute();
    // Blocks until the search has finished, so the assertions see the final model.
    Form.WaitForSearch();
  }
  QStringList Files() const
  {
    QStringList files;
    // Top-level rows only, one per file with hits; the hits themselves are their children.
    for (int i = 0; i < Form.Model()->rowCount(); ++i)
      files.append(Form.Model()->Hit(Form.Model()->index(i, 0)).FileName);
    return files;
  }
};

// Expected 201 files, a.LUA plus the 200 texts, and 203 hits (3 + 200); map.xdb is not searched by
// default and none.txt has no hit.
TEST_F(SearchInFilesFormTest, ListsHitsPerFileInListOrderLikeTheSequentialSearch)
{
  Search("HERO");
  const QStringList files = Files();
  ASSERT_EQ(files.size(), 201);
  // a.LUA comes before t000.txt in the package's list, and the model keeps that order.
  EXPECT_EQ(files[0], "Maps/M/a.LUA");
  EXPECT_EQ(files[200], "Maps/M/t199.txt");
  TSearchHitsModel* model = Form.Model();
  const QModelIndex lua = model->index(0, 0);
  ASSERT_EQ(model->rowCount(lua), 3);
  const RSearchHitData second = model->Hit(model->index(1, 0, lua));
  const RSearchHitData third = model->Hit(model->index(2, 0, lua));
  // Line counts from 0 and Position from 1: in "x = hero + hero" the first "hero" starts at index
  // 4 (position 5), and the node text shows the line as 2.
  EXPECT_EQ(std::tie(second.Line, second.Position, second.Length), std::make_tuple(1, 5, 4));
  EXPECT_EQ(std::tie(third.Line, third.Position), std::make_tuple(1, 12));
  EXPECT_EQ(model->GetNodeText(lua), "\\style{+B} Maps/M/a.LUA \\style{-B}");
  // The tree draws the nodes with the completion list's markup renderer.
  const TMarkupRuns runs = ParseMarkup(model->GetNodeText(model->index(1, 0, lua)));
  // Prefix, bold hit, rest: only the hit the node stands for is bold, the second "hero" in the
  // same line is not.
  ASSERT_EQ(runs.size(), 3);
  EXPECT_EQ(runs[0].Text, QString::fromUtf8("Строка 2: x = "));
  EXPECT_TRUE(runs[1].Bold && runs[1].Text == "hero");
  EXPECT_EQ(runs[2].Text, " + hero");
  EXPECT_TRUE(Form.vstData->isExpanded(lua));
  EXPECT_EQ(model->HitCount(), 203);
  EXPECT_TRUE(Form.StatusText().startsWith(DKConsts().SSEARCH_HITS_FMT(203, 201))) << Form.StatusText().toStdString();
  // The missing external script is counted, folders and .xdb are not searched.
  EXPECT_TRUE(Form.StatusText().contains(": 1")) << Form.StatusText().toStdString();
  EXPECT_TRUE(Form.acFind->isEnabled());

  // Differs from "HERO" only in case, so the history keeps one entry; "nowhere" then goes on top,
  // giving two items.
  Search("hero"); // known, case ignored
  Search("nowhere");
  EXPECT_EQ(Form.cboSearchText->count(), 2);
  EXPECT_EQ(Form.cboSearchText->itemText(0), "nowhere");
  EXPECT_EQ(Form.cboSearchText->itemText(1), "HERO");
  // A search with no hits leaves the model empty.
  EXPECT_EQ(Form.Model()->rowCount(), 0);

  Form.chkXDB->setChecked(true);
  Form.chkOthers->setChecked(true);
  Search("hero");
  // With .xdb and other files enabled, map.xdb comes first because it precedes a.LUA in list
  // order.
  EXPECT_EQ(Files().mid(0, 2), (QStringList{"Maps/M/map.xdb", "Maps/M/a.LUA"}));
}

// The earlier search fills the model, so the empty model afterwards shows that the bad pattern
// cleared it rather than leaving old hits.
TEST_F(SearchInFilesFormTest, BadRegexIsReportedAndEmptyTextOnlyClears)
{
  Search("hero");
  Form.chkRegularExpression->setChecked(true);
  Search("her(");
  EXPECT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages.value(0).contains("her(")) << Messages.value(0).toStdString();
  EXPECT_FALSE(Form.IsSearching());
  EXPECT_EQ(Form.Model()->rowCount(), 0);
  // "h.r[o]" matches "hero", giving the same 201 files as the plain search.
  Search("h.r[o]");
  EXPECT_EQ(Form.Model()->rowCount(), 201);
  Search("");
  EXPECT_EQ(Form.Model()->rowCount(), 0);
}

TEST_F(SearchInFilesFormTest, StopEndsTheSearchKeepingItsHits)
{
  Form.cboSearchText->setEditText("hero");
  // Not waited for, so the search is still running when the action states are checked.
  Form.acFindExecute();
  EXPECT_FALSE(Form.acFind->isEnabled());
  EXPECT_FALSE(Form.acClose->isEnabled());
  Form.Stop();
  Form.WaitForSearch();
  EXPECT_TRUE(Form.acClose->isEnabled());
  // How many files arrive before Stop takes effect depends on timing, so only the upper bound is
  // fixed.
  EXPECT_LE(Form.Model()->rowCount(), 201);
  const QStringList files = Files();
  for (int i = 1; i < files.size(); ++i) // whatever came, came in list order
    EXPECT_LT(files[i - 1].mid(8), files[i].mid(8)) << files[i].toStdString();
}

TEST_F(SearchInFilesFormTest, StatusFollowsTheInterfaceLanguage)
{
  QString error;
  auto english = TLanguageFile::Load(QStringLiteral(KMSE_SOURCE_DIR "/resources/Languages/English.lng"), &error);
  ASSERT_TRUE(english) << error.toStdString();
  LanguageManager().AddLanguage(*english); // false when another test loaded it already
  struct RCase {
    int Language;
    const char* Text;
    const char* Status;
  };
  // The Russian cases cover the plural forms: 1 совпадение, 203 совпадения, 200 совпадений, and 1
  // or 201 файл against 200 файлов; "nothing" matches none.txt only.
  const RCase cases[] = {
      {TLanguageManager::English, "hero", "203 hits in 201 files. Files not read: 1."},
      {TLanguageManager::English, "nothing", "1 hit in 1 file. Files not read: 1."},
      {TLanguageManager::Russian, "nothing", "Найдено: 1 совпадение (1 файл). Не прочитано файлов: 1."},
      {TLanguageManager::Russian, "x = hero", "Найдено: 1 совпадение (1 файл). Не прочитано файлов: 1."},
      {TLanguageManager::Russian, "hero", "Найдено: 203 совпадения (201 файл). Не прочитано файлов: 1."},
      {TLanguageManager::Russian, "a hero", "Найдено: 200 совпадений (200 файлов). Не прочитано файлов: 1."},
  };
  for (const RCase& c : cases) {
    LanguageManager().SetCurrentLanguage(c.Language);
    Search(QString::fromUtf8(c.Text));
    EXPECT_EQ(Form.StatusText(), QString::fromUtf8(c.Status)) << c.Text;
  }
  // Leaves Russian current for the tests that run after this one.
  LanguageManager().SetCurrentLanguage(TLanguageManager::Russian);
}

} // namespace
