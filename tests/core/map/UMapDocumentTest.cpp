#include "core/map/UKRPManager.h"
#include "core/map/UMapDocument.h"
#include "core/map/UMapManager.h"
#include "core/map/URecoveryStore.h"
#include "support/UZipFixture.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class MapDocumentTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    Package = Dir.filePath("map.krp");
    WritePackage(Package, {{"Maps/X/script.lua", "-- one"}, {"Maps/X/notes.txt", "notes"}});
    Manager.Open(Package);
  }
  std::unique_ptr<TMapDocument> Open(const QString& path)
  {
    auto document = std::make_unique<TMapDocument>(&Manager, path);
    document->Load(Manager.OpenStream(path).value());
    return document;
  }
  void Outside(const std::function<void(TKRPManager&)>& change)
  {
    TKRPManager other;
    other.Open(Package);
    change(other);
    ASSERT_TRUE(Manager.PackageChangedOnDisk());
    Manager.Reload();
  }

  QTemporaryDir Dir;
  QString Package;
  TMapManager Manager;
};

// Two documents; another program then saves the package.
TEST_F(MapDocumentTest, NoticesAnotherProgramsChangeOfItsOwnEntryOnce)
{
  auto script = Open("Maps/X/script.lua");
  auto notes = Open("Maps/X/notes.txt");
  QSignalSpy noticed(script.get(), &TMapDocument::FileChangedOnDisk);
  Outside([](TKRPManager& other) { other.Write("Maps/X/script.lua", "-- changed outside"); });
  EXPECT_TRUE(script->ChangedOnDisk());
  EXPECT_FALSE(notes->ChangedOnDisk());
  EXPECT_TRUE(script->NoticeDiskChange());
  EXPECT_FALSE(script->NoticeDiskChange()); // asked once per outside version
  EXPECT_EQ(noticed.count(), 1);
  EXPECT_TRUE(script->ChangedOnDisk());     // the save still asks
  script->KeepOwnText();
  EXPECT_FALSE(script->ChangedOnDisk());

  // Our own save is no outside change; a deleted entry is gone, not changed.
  notes->Save("mine");
  EXPECT_FALSE(Manager.PackageChangedOnDisk());
  EXPECT_FALSE(notes->ChangedOnDisk());
  Outside([](TKRPManager& other) { other.Delete("Maps/X/notes.txt"); });
  EXPECT_FALSE(notes->ChangedOnDisk());
  EXPECT_TRUE(notes->EntryGone());
  EXPECT_FALSE(script->EntryGone());
}

TEST_F(MapDocumentTest, ModifiedStateFollowsTheTextAndSignalsOnlyItsChanges)
{
  auto script = Open("Maps/X/script.lua");
  QSignalSpy spy(script.get(), &TMapDocument::ModifiedChanged);
  script->TextChanged("-- one");
  EXPECT_EQ(spy.count(), 0);
  script->TextChanged("-- one!");
  script->TextChanged("-- one!!");
  script->TextChanged("-- one"); // typed and deleted again: not modified
  ASSERT_EQ(spy.count(), 2);
  EXPECT_TRUE(spy[0][0].toBool());
  EXPECT_FALSE(spy[1][0].toBool());

  script->TextChanged("-- two");
  script->Save("-- two");
  EXPECT_FALSE(script->IsModified());
  EXPECT_EQ(Manager.OpenStream("Maps/X/script.lua").value(), "-- two\r\n");
  EXPECT_EQ(script->SavedText(), "-- two");
}

// Revert reads the entry again: what the package holds now, not what was loaded.
TEST_F(MapDocumentTest, ReloadGivesWhatThePackageHoldsNow)
{
  auto script = Open("Maps/X/script.lua");
  script->TextChanged("mine");
  Outside([](TKRPManager& other) { other.Write("Maps/X/script.lua", "theirs"); });
  QSignalSpy replaced(script.get(), &TMapDocument::TextReplaced);
  ASSERT_TRUE(script->Reload());
  ASSERT_EQ(replaced.count(), 1);
  EXPECT_EQ(replaced[0][0].toString(), "theirs");
  EXPECT_FALSE(script->IsModified());
  EXPECT_FALSE(script->ChangedOnDisk());

  Outside([](TKRPManager& other) { other.Delete("Maps/X/script.lua"); });
  EXPECT_FALSE(script->Reload()); // nothing to read: the document stays as it is
  EXPECT_EQ(script->SavedText(), "theirs");
}

// Recovery copies: written while modified, dropped on save and close, exact for any text.
TEST_F(MapDocumentTest, RecoveryCopyHoldsTheTextUntilSavedOrClosed)
{
  TRecoveryStore store(Dir.filePath("Recovery"));
  const QString text = QString::fromUtf16(u"x = \"\0\uE098\"\r\n-- \xD800 end", 18);
  QString shown = text;
  {
    auto script = Open("Maps/X/script.lua");
    script->SetRecovery(&store, Package);
    script->SetTextSource([&] { return shown; });
    script->TextChanged(shown);
    script->WriteRecoveryCopy();
    shown += "!";
    script->WriteRecoveryCopy(); // replaced, one file per document
    const QList<RRecoveryRecord> records = store.ForMap(Package);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].EntryPath, "Maps/X/script.lua");
    EXPECT_EQ(records[0].Text, text + "!");
    EXPECT_EQ(records[0].Stamp, Manager.EntryStamp("Maps/X/script.lua"));
    EXPECT_EQ(QDir(store.Folder()).entryList({"*.kmserec"}, QDir::Files).size(), 1);
    EXPECT_TRUE(store.ForMap(Dir.filePath("other.krp")).isEmpty());

    script->Save("saved");
    EXPECT_TRUE(store.ForMap(Package).isEmpty());
    script->TextChanged("edited again");
    script->WriteRecoveryCopy();
    EXPECT_EQ(store.ForMap(Package).size(), 1);
  } // closed: the unsaved work is given up on purpose
  EXPECT_TRUE(store.ForMap(Package).isEmpty());

  // Another run's copy stays until a document restores it.
  store.Write({Package, "Maps/X/notes.txt", {}, TDocumentText::enUtf16LE, text, 1, {}});
  {
    auto notes = Open("Maps/X/notes.txt");
    notes->SetRecovery(&store, Package);
  }
  ASSERT_EQ(store.ForMap(Package).size(), 1);
  auto notes = Open("Maps/X/notes.txt");
  notes->SetRecovery(&store, Package);
  notes->Restore(text, TDocumentText::enUtf16LE, {});
  EXPECT_TRUE(notes->IsModified());
  notes->Save("saved notes");
  EXPECT_TRUE(store.ForMap(Package).isEmpty());
}

} // namespace
