/*
 * Tests the dialog that picks a file from an opened map package through a mask. The fixture writes
 * a package with a map descriptor, two scripts (one with an upper-case extension), a CRLF text
 * file and a .dds file, and opens it in Manager. It also routes every message into Messages and
 * restores the earlier handler in TearDown. Tests drive the dialog through its KRPFrame, Preview
 * and ChooseButton accessors. Modal runs through ChooseMapFile use zero-delay timers that act on
 * the active modal widget once its event loop starts.
 */
#include "core/map/UMapManager.h"
#include "core/settings/ULanguageManager.h"
#include "support/UZipFixture.h"
#include "ui/UMessages.h"
#include "ui/browser/UEmbFileChooseDialog.h"
#include "ui/browser/UKRPFrame.h"
#include "ui/browser/UKRPTreeModel.h"

#include <Qsci/qscilexerlua.h>
#include <Qsci/qscilexerxml.h>
#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

// Lets gtest print QString values as quoted text in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {
const QString M = QStringLiteral("Maps/SingleMissions/M/");

class EmbFileChooseDialogTest : public testing::Test {
protected:
  void SetUp() override
  {
    const QString fileName = Dir.filePath(QStringLiteral("map.krp"));
    WritePackage(fileName, {{M + "map.xdb", "<AdvMapDesc/>"},
                            {M + "Scripts/a.lua", "x = 1"},
                            {M + "Scripts/MAPSCRIPT.LUA", "y = 2"},
                            {M + "notes.txt", "one\r\ntwo\r\n"},
                            {M + "data.dds", "DDS"}});
    Manager.Open(fileName);
    // Records each message text, so tests can count reports and check that none appeared.
    PreviousHandler = SetMessageHandler([this](TMessageKind, const QString& text) {
      Messages << text;
      return true;
    });
  }
  void TearDown() override { SetMessageHandler(PreviousHandler); }

  // Walks every node in tree order, including those under collapsed folders, and collects the map
  // paths.
  QStringList Shown(const TEmbFileChooseDialog& dialog) const
  {
    QStringList paths;
    const TKRPTreeModel* model = dialog.KRPFrame()->Model();
    // Starts from the first top-level node and stops when NextInTreeOrder gives an invalid index.
    for (QModelIndex i = model->index(0, 0); i.isValid(); i = model->NextInTreeOrder(i))
      paths << i.data(TKRPTreeModel::rlPath).toString();
    return paths;
  }

  QTemporaryDir Dir;
  TMapManager Manager;
  TMessageHandler PreviousHandler;
  QStringList Messages;
};
} // namespace

TEST_F(EmbFileChooseDialogTest, NoMapGivesNothingWithoutADialog)
{
  bool dialogShown = false;
  // Should any modal dialog appear, the timer notes it and closes it, so the test cannot hang.
  QTimer::singleShot(0, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      dialogShown = true;
      modal->close();
    }
  });
  // With no manager the call returns an empty string at once.
  EXPECT_EQ(TEmbFileChooseDialog::ChooseMapFile(nullptr, "*.xdb"), QString());
  // Lets the queued zero-delay timer run before the check.
  QTest::qWait(10);
  EXPECT_FALSE(dialogShown);
}

TEST_F(EmbFileChooseDialogTest, MaskRestrictsTheTreeAndFoldersCannotBeChosen)
{
  TEmbFileChooseDialog dialog;
  dialog.Setup(&Manager, "*.xdb");
  // The mask leaves the map folder and the descriptor. The two scripts, notes.txt and data.dds are
  // filtered out.
  EXPECT_EQ(Shown(dialog), QStringList({M, M + "map.xdb"}));
  // The first node (the map folder) is selected; a folder has no preview and cannot be chosen.
  EXPECT_EQ(dialog.KRPFrame()->SelectedPath(false), M);
  EXPECT_TRUE(dialog.Preview()->text().isEmpty());
  // Choose on a folder neither accepts nor sets a path.
  dialog.ChooseButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(dialog.ChosenPath(), QString());

  // Selecting a file loads its text into the preview and picks a lexer from its extension.
  dialog.KRPFrame()->SelectPath(M + "map.xdb");
  EXPECT_EQ(dialog.Preview()->text(), "<AdvMapDesc/>");
  EXPECT_TRUE(qobject_cast<QsciLexerXML*>(dialog.Preview()->lexer()));
  dialog.ChooseButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.ChosenPath(), M + "map.xdb"); // the map path, not the display name
}

TEST_F(EmbFileChooseDialogTest, OpensWithTheFoldersOfMatchingFilesExpanded)
{
  TEmbFileChooseDialog dialog;
  // Only folders that lead to matching files are expanded, which here means the map folder and
  // Scripts/.
  dialog.Setup(&Manager, "*.lua");
  const TKRPTreeModel* model = dialog.KRPFrame()->Model();
  QStringList expanded;
  for (QModelIndex i = model->index(0, 0); i.isValid(); i = model->NextInTreeOrder(i))
    if (model->hasChildren(i) && dialog.KRPFrame()->Tree()->isExpanded(i))
      expanded << i.data(TKRPTreeModel::rlPath).toString();
  EXPECT_EQ(expanded, QStringList({M, M + "Scripts/"}));
}

TEST_F(EmbFileChooseDialogTest, MaskMatchingNothingLeavesOnlyCancel)
{
  TEmbFileChooseDialog dialog;
  // A mask that matches nothing leaves the tree empty. Choose then does nothing.
  dialog.Setup(&Manager, "*.none");
  EXPECT_TRUE(Shown(dialog).isEmpty());
  dialog.ChooseButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(dialog.ChosenPath(), QString());
}

TEST_F(EmbFileChooseDialogTest, PreviewColoursAndWrapsByTheExtensionsExactCase)
{
  TEmbFileChooseDialog dialog;
  dialog.Setup(&Manager, "*");
  // A lower-case .lua gets the Lua lexer, while .LUA gets none. The .txt preview wraps by word and
  // loses its final CRLF, from "one\r\ntwo\r\n" to "one\r\ntwo". The .dds bytes are shown as text,
  // unwrapped.
  struct Case {
    QString Path;
    QString Text;
    const char* Lexer; // class name, empty for none
    bool Wrap;
  } cases[] = {
      {M + "Scripts/a.lua", "x = 1", "QsciLexerLua", false},
      {M + "Scripts/MAPSCRIPT.LUA", "y = 2", "", false}, // upper-case extension: no colouring
      {M + "notes.txt", "one\r\ntwo", "", true},
      {M + "data.dds", "DDS", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Path.toStdString());
    dialog.KRPFrame()->SelectPath(c.Path);
    EXPECT_EQ(dialog.Preview()->text(), c.Text);
    const QsciLexer* lexer = dialog.Preview()->lexer();
    EXPECT_STREQ(lexer ? lexer->metaObject()->className() : "", c.Lexer);
    EXPECT_EQ(dialog.Preview()->wrapMode(), c.Wrap ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
    EXPECT_TRUE(dialog.Preview()->isReadOnly());
  }
  // Selecting a folder clears the preview. The earlier previews must not have raised any message.
  dialog.KRPFrame()->SelectPath(M + "Scripts/");
  EXPECT_TRUE(dialog.Preview()->text().isEmpty());
  EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(EmbFileChooseDialogTest, UnreadableEntryIsReportedAndTheDialogStaysOpen)
{
  // The external file is added and then deleted, so reading it later fails.
  const QString external = Dir.filePath(QStringLiteral("gone.txt"));
  QFile file(external);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("text");
  file.close();
  Manager.AddExternalFile(external);
  ASSERT_TRUE(QFile::remove(external));

  TEmbFileChooseDialog dialog;
  dialog.Setup(&Manager, "*.txt");
  dialog.KRPFrame()->SelectPath(M + "notes.txt");
  ASSERT_FALSE(dialog.Preview()->text().isEmpty());
  // Failing to read gives exactly one message and an empty preview, and the dialog is not
  // accepted.
  dialog.KRPFrame()->SelectPath(external);
  EXPECT_EQ(Messages.size(), 1);
  EXPECT_TRUE(dialog.Preview()->text().isEmpty());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(EmbFileChooseDialogTest, EnterOnAFileChoosesIt)
{
  // The timer fires once exec has started. It selects a script and presses Return on the tree.
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<TEmbFileChooseDialog*>(QApplication::activeModalWidget());
    if (!dialog)
      return;
    dialog->KRPFrame()->SelectPath(M + "Scripts/a.lua");
    QTest::keyClick(dialog->KRPFrame()->Tree(), Qt::Key_Return);
  });
  QTimer::singleShot(3000, [] { // a safety net, should the dialog stay open
    if (QWidget* modal = QApplication::activeModalWidget())
      modal->close();
  });
  // ChooseMapFile returns the chosen map path when the dialog is accepted.
  EXPECT_EQ(TEmbFileChooseDialog::ChooseMapFile(&Manager, "*.lua"), M + "Scripts/a.lua");
}

TEST_F(EmbFileChooseDialogTest, TranslatedByTheLanguageFile)
{
  // The language manager is shared, so the language set here stays for any later test.
  TLanguageManager& languages = LanguageManager();
  ASSERT_GE(languages.ScanForLanguages(QStringLiteral(KMSE_SOURCE_DIR "/resources/Languages")), 0);
  languages.SetCurrentLanguage(TLanguageManager::English);
  ASSERT_EQ(languages.CurrentLanguage(), TLanguageManager::English);
  {
    TEmbFileChooseDialog dialog;
    // The expected strings come from the English language file under resources/Languages.
    EXPECT_EQ(dialog.windowTitle(), "Choose a file");
    EXPECT_EQ(dialog.ChooseButton()->text(), "&Choose");
    EXPECT_EQ(dialog.findChild<QLabel*>("lblPreview")->text(), "File preview");
    languages.SetCurrentLanguage(TLanguageManager::Russian); // switching re-translates at once
    EXPECT_EQ(dialog.windowTitle(), "Выбор файла");
    EXPECT_EQ(dialog.ChooseButton()->text(), "&Выбрать");
  }
}
