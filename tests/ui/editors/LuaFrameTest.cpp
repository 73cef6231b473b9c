// The Lua page driven as a user drives it: typing, saving into the package, reverting,
// commenting, double clicks and the text-file preview.
#include "core/base/ULegacyCodec.h"
#include "core/libs/UExtLuaLibs.h"
#include "core/map/UMapManager.h"
#include "core/settings/UAppIniOptions.h"
#include "core/settings/UDKConsts.h"
#include "core/settings/ULanguageManager.h"
#include "ui/UMessages.h"
#include "ui/browser/UEmbFileChooseDialog.h"
#include "ui/browser/UKRPFrame.h"
#include "ui/editors/ULuaFrame.h"
#include "ui/editors/ULuaFrame_Balloon.h"
#include "support/UZipFixture.h"

#include <Qsci/qsciscintilla.h>
#include <QClipboard>
#include <QDir>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {
const QString ScriptPath = QStringLiteral("Maps/SingleMissions/T/script.lua");
const QString TextPath = QStringLiteral("Maps/SingleMissions/T/Texts/hello.txt");
const QString Script = QStringLiteral("-- Карта\r\nfunction Start(a, b)\r\n  print(\"Texts/hello.txt\")\r\nend\r\n");

// Press, double click, release: the sequence a real double click delivers to the item views.
void DoubleClick(QWidget* widget, const QPoint& pos)
{
  QTest::mousePress(widget, Qt::LeftButton, {}, pos);
  // The double-click event goes straight to the widget, between a real press and release, with the
  // global position mapped from the widget's.
  QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(pos), widget->mapToGlobal(QPointF(pos)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
  QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
}

class LuaFrameTest : public testing::Test {
protected:
  void SetUp() override
  {
    Package = Dir.filePath("t.krp");
    // The package holds a map description, the script in the legacy code page and a two-line text
    // file. The Libs folder stays empty, so no library knows print.
    WritePackage(Package, {{"Maps/SingleMissions/T/map.xdb", "<AdvMapDesc/>"},
                           {ScriptPath, EncodeLegacyOrThrow(Script)},
                           {TextPath, "Hello\r\nworld"}});
    QDir(Dir.path()).mkdir("Libs");
    Libs.SetFolder(Dir.filePath("Libs") + "/");
    Map.Open(Package);
    Frame.LoadScript(&Map, ScriptPath, &Libs, *Map.OpenStream(ScriptPath));
    // Notified counts the page's modified-changed notifications.
    Frame.SetOnModifiedChanged([this](QObject*) { ++Notified; });
    Frame.resize(900, 600);
    Frame.show();
    // Every question the page asks is recorded in Asked and answered with Answer, true unless a
    // test changes it. TearDown puts the previous handler back.
    Previous = SetMessageHandler([this](TMessageKind, const QString& text) {
      Asked << text;
      return Answer;
    });
  }
  void TearDown() override { SetMessageHandler(Previous); }

  QsciScintilla* Editor() { return Frame.GetTextEditor(); }
  QString Text() { return Editor()->text(); }
  // Key presses carrying the characters (QTest's key names know ASCII only).
  void Type(const QString& keys)
  {
    for (QChar c : keys)
      QTest::sendKeyEvent(QTest::Click, Editor(), c == u'\r' ? Qt::Key_Return : Qt::Key_unknown, c, {});
  }
  void TypeAtEnd(const QString& keys)
  {
    // The caret goes to column 0 of the last line, so typed text lands in front of that line's
    // content.
    Editor()->setCursorPosition(Editor()->lines() - 1, 0);
    Type(keys);
  }
  QByteArray StoredScript()
  {
    // A fresh manager reads the package from disk, so the result shows what Save wrote, not the
    // page's copy. A missing entry gives an empty array.
    TMapManager reread;
    reread.Open(Package);
    return reread.OpenStream(ScriptPath).value_or(QByteArray());
  }
  // The messages and the outline follow a change on a worker thread.
  void WaitForChecks() { ASSERT_TRUE(QTest::qWaitFor([this] { return Frame.MessagesAreCurrent(); })); }
  int MessageKind()
  {
    WaitForChecks();
    // The kind of the first message once the checks are current, or -1 if there is none.
    return Frame.Messages().isEmpty() ? -1 : Frame.Messages().first().Kind;
  }
  QPoint PointOf(const QString& needle)
  {
    // Scintilla positions count bytes, so the offset is taken in UTF-8; +1 aims at the needle's
    // second character. SCI_POINTYFROMPOSITION gives the line's top, and 3 pixels down puts the
    // point inside the line.
    const int pos = Editor()->text().toUtf8().indexOf(needle.toUtf8()) + 1;
    return {int(Editor()->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0L, long(pos))),
            int(Editor()->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0L, long(pos))) + 3};
  }

  QTemporaryDir Dir;
  QString Package;
  TExtLuaLibs Libs;
  TMapManager Map;
  TLuaFrame Frame;
  int Notified = 0;
  bool Answer = true;
  QStringList Asked;
  TMessageHandler Previous;
};
} // namespace

TEST_F(LuaFrameTest, LoadedPageIsCheckedAndNotModified)
{
  EXPECT_EQ(Frame.GetCaption(), "script.lua");
  EXPECT_EQ(Frame.GetImageIndex(), 2);
  EXPECT_EQ(Frame.GetEditorCaps(), 7);
  EXPECT_FALSE(Frame.IsModified());
  EXPECT_EQ(Text(), Script.chopped(2)); // the codec drops the final line end
  ASSERT_GE(Frame.Messages().size(), 1);
  EXPECT_EQ(MessageKind(), TLuaMessagesModel::mkSuccess);
  for (qsizetype i = 1; i < Frame.Messages().size(); ++i) // no library here knows `print`
    EXPECT_EQ(Frame.Messages()[i].Kind, TLuaMessagesModel::mkLintWarning);
  ASSERT_EQ(Frame.OutlineView()->model()->rowCount(), 1);
  EXPECT_EQ(Frame.OutlineView()->model()->index(0, 0).data().toString(), "Start(a,b)");
  // Loading the script leaves nothing to undo.
  EXPECT_FALSE(Editor()->isUndoAvailable());
}

// Blanks typed at the ends of two lines, trimmed together when the caret leaves them: the page
// follows the trim and is back to the saved text.
TEST_F(LuaFrameTest, TrimmedBlanksLeaveThePageAsSaved)
{
  Editor()->setCursorPosition(1, 20);
  Editor()->insert(QStringLiteral("  "));
  Editor()->setCursorPosition(2, 26);
  Editor()->insert(QStringLiteral(" \t"));
  EXPECT_TRUE(Frame.IsModified());
  Editor()->setCursorPosition(3, 0);
  // Moving the caret off the lines trims the blanks. The modified flag follows the text as it
  // compares with the saved text, not the edits made.
  ASSERT_TRUE(QTest::qWaitFor([this] { return Text() == Script.chopped(2); }));
  EXPECT_FALSE(Frame.IsModified());
  EXPECT_EQ(MessageKind(), TLuaMessagesModel::mkSuccess);
}

TEST_F(LuaFrameTest, TypingChecksRescansAndMarksTheGutter)
{
  // Index 3 is the end of "end". The unclosed header on the new line is an error, and the outline
  // already counts Go as a second row.
  Editor()->setCursorPosition(Editor()->lines() - 1, 3);
  QTest::keyClick(Editor(), Qt::Key_Return);
  Type("function Go(x");
  EXPECT_TRUE(Frame.IsModified());
  EXPECT_GT(Notified, 0);
  WaitForChecks();
  ASSERT_EQ(Frame.Messages().size(), 1);
  EXPECT_EQ(MessageKind(), TLuaMessagesModel::mkLua4Error);
  const int line = Frame.Messages().first().Line;
  EXPECT_EQ(Frame.GetLineMessageKind(line), TLuaMessagesModel::mkLua4Error);
  // Messages count lines from 1 and the editor from 0, hence line - 1. Marker 0 is the error
  // glyph.
  EXPECT_NE(Editor()->markersAtLine(line - 1) & 1, 0u) << "no error glyph on line " << line;
  EXPECT_EQ(Frame.OutlineView()->model()->rowCount(), 2);

  Type(") end");
  EXPECT_EQ(MessageKind(), TLuaMessagesModel::mkSuccess);
  EXPECT_EQ(Editor()->markerFindNext(0, 0b11), -1) << "a glyph survived the successful check";
  EXPECT_EQ(Frame.OutlineView()->model()->index(1, 0).data().toString(), "Go(x)");

  // Typing and deleting again: the comparison is with the saved text, not a dirty flag.
  for (int i = 0; i < int(QString("function Go(x) end").size()) + 1; ++i)
    QTest::keyClick(Editor(), Qt::Key_Backspace);
  EXPECT_FALSE(Frame.IsModified());
}

// A change while a check runs makes its result stale: it is dropped, the newest text is
// checked once more, and only its messages ever show.
TEST_F(LuaFrameTest, AStaleCheckIsDroppedForTheNewestText)
{
  QVector<QPair<int, int>> shown; // kind and line of each list the page showed
  // Records the first message's kind and line each time the list is reset or its data changes;
  // value(0) gives a default item when the list is empty.
  auto record = [&] { shown.append({Frame.Messages().value(0).Kind, Frame.Messages().value(0).Line}); };
  QObject::connect(Frame.MessagesView()->model(), &QAbstractItemModel::modelReset, &Frame, record);
  QObject::connect(Frame.MessagesView()->model(), &QAbstractItemModel::dataChanged, &Frame, record);
  Editor()->setText("x = 1\r\ny = = 2"); // its check starts on the worker
  EXPECT_FALSE(Frame.MessagesAreCurrent());
  Editor()->setText("x = 1\r\nif then\r\n\r\nend"); // before that check could report
  EXPECT_EQ(MessageKind(), TLuaMessagesModel::mkLua4Error);
  EXPECT_EQ(shown, (QVector<QPair<int, int>>{{TLuaMessagesModel::mkLua4Error, 2}}));
  EXPECT_NE(Editor()->markersAtLine(1) & 1, 0u);

  shown.clear(); // the outline follows the same way
  // Two texts set in a row: only B's check is shown, once, as a success, and the outline holds
  // B(x).
  Editor()->setText("function A() end");
  Editor()->setText("function B(x) end");
  WaitForChecks();
  EXPECT_EQ(shown, (QVector<QPair<int, int>>{{TLuaMessagesModel::mkSuccess, -1}}));
  ASSERT_EQ(Frame.OutlineView()->model()->rowCount(), 1);
  EXPECT_EQ(Frame.OutlineView()->model()->index(0, 0).data().toString(), "B(x)");
}

TEST_F(LuaFrameTest, APageClosesWhileItsCheckRuns)
{
  auto page = std::make_unique<TLuaFrame>();
  page->LoadScript(&Map, ScriptPath, &Libs, *Map.OpenStream(ScriptPath));
  // Two hundred copies of the script make a check long enough to still be running when the page is
  // destroyed.
  page->GetTextEditor()->setText(Script.repeated(200));
  EXPECT_FALSE(page->MessagesAreCurrent());
  page.reset();
  // The wait lets a result queued for the page arrive; the test passes if nothing reaches the
  // destroyed page.
  QTest::qWait(20); // nothing arrives for the closed page
}

TEST_F(LuaFrameTest, SaveWritesIntoThePackageInTheLegacyCodePage)
{
  // Cyrillic letters are in the legacy code page, so the save goes through without a question.
  TypeAtEnd(QStringLiteral("x = \"Дом\""));
  const int before = Notified;
  ASSERT_TRUE(Frame.Save());
  EXPECT_FALSE(Frame.IsModified());
  EXPECT_GT(Notified, before);
  // Save appends the CRLF that loading dropped before encoding.
  EXPECT_EQ(StoredScript(), EncodeLegacyOrThrow(Text() + "\r\n"));
  EXPECT_TRUE(Asked.isEmpty());

  // A new page on the saved entry reads back the same text.
  TMapManager reread;
  reread.Open(Package);
  TLuaFrame again;
  again.LoadScript(&reread, ScriptPath, &Libs, *reread.OpenStream(ScriptPath));
  EXPECT_EQ(again.GetTextEditor()->text(), Text());
}

TEST_F(LuaFrameTest, SaveRefusesACharacterTheCodePageLacks)
{
  const QByteArray stored = StoredScript();
  // A Han character has no byte in the legacy code page. Save returns false after one question
  // naming the character, and both the page and the stored entry stay as they were.
  TypeAtEnd(QStringLiteral("s = \"漢\""));
  const QString typed = Text();
  EXPECT_FALSE(Frame.Save());
  ASSERT_EQ(Asked.size(), 1);
  EXPECT_TRUE(Asked[0].contains(QStringLiteral("漢"))) << Asked[0].toStdString();
  EXPECT_TRUE(Frame.IsModified());
  EXPECT_EQ(Text(), typed);
  EXPECT_EQ(StoredScript(), stored);
}

// Every byte value but the line ends, NUL and the one 1251 leaves undefined (0x98) included:
// a save without an edit gives the file back, and an edit changes only its own line.
TEST_F(LuaFrameTest, EveryByteSurvivesLoadAndSave)
{
  QByteArray everyByte;
  // All 256 values except CR and LF go into a comment line, NUL and 0x98 included.
  for (int b = 0; b < 256; ++b)
    if (b != '\r' && b != '\n')
      everyByte += char(b);
  const QByteArray stored = "x = 1\r\n-- " + everyByte + "\r\ny = 2\r\n";
  WritePackage(Package, {{ScriptPath, stored}});
  TMapManager map;
  map.Open(Package);
  TLuaFrame page;
  page.LoadScript(&map, ScriptPath, &Libs, *map.OpenStream(ScriptPath));
  EXPECT_FALSE(page.IsModified());
  // A save with no edit must give back the stored bytes unchanged.
  ASSERT_TRUE(page.Save());
  EXPECT_EQ(StoredScript(), stored);

  QsciScintilla* editor = page.GetTextEditor();
  editor->setSelection(0, 4, 0, 5);
  editor->replaceSelectedText(QStringLiteral("10"));
  EXPECT_TRUE(page.IsModified());
  ASSERT_TRUE(page.Save());
  EXPECT_EQ(StoredScript(), "x = 10\r\n-- " + everyByte + "\r\ny = 2\r\n");

  Answer = true; // going back to the saved text keeps the bytes after a NUL too
  // Revert asks first, and Answer is true, so it goes back to the saved text rather than the typed
  // "gone".
  editor->setText(QStringLiteral("gone"));
  page.Revert();
  EXPECT_FALSE(page.IsModified());
  ASSERT_TRUE(page.Save());
  EXPECT_EQ(StoredScript(), "x = 10\r\n-- " + everyByte + "\r\ny = 2\r\n");
}

// The game does not skip a byte-order mark: the page reports it as the game's error and
// offers to save without it, in the legacy code page.
TEST_F(LuaFrameTest, AByteOrderMarkIsReportedAndCanBeDropped)
{
  const QByteArray withMark = "\xEF\xBB\xBFx = \"" + QStringLiteral("Дом").toUtf8() + "\"\r\n";
  WritePackage(Package, {{ScriptPath, withMark}});
  TMapManager map;
  map.Open(Package);
  TLuaFrame page;
  page.LoadScript(&map, ScriptPath, &Libs, *map.OpenStream(ScriptPath));
  ASSERT_EQ(page.Messages().size(), 1);
  EXPECT_EQ(page.Messages()[0].Kind, TLuaMessagesModel::mkLua4Error);
  EXPECT_EQ(page.Messages()[0].Line, 1);
  EXPECT_TRUE(page.Messages()[0].Text.contains("<statement> expected")) << page.Messages()[0].Text.toStdString();
  EXPECT_TRUE(page.Messages()[0].Text.contains("byte-order mark EF BB BF")) << page.Messages()[0].Text.toStdString();

  Answer = false; // kept: saved as it came
  ASSERT_TRUE(page.Save());
  // Save asks whether to drop the mark, naming code page 1251. With Answer false the bytes are
  // stored as they came.
  EXPECT_EQ(Asked, QStringList{DKConsts().SLUA_DROP_BOM_FMT(1251)});
  EXPECT_EQ(StoredScript(), withMark);

  QsciScintilla* editor = page.GetTextEditor();
  // The Han character cannot be encoded in 1251, so the save is refused even with Answer true. The
  // mark stays stored and the error stays listed.
  editor->append(QStringLiteral("\r\ny = \"漢\""));
  Answer = true; // dropped, but a character 1251 lacks refuses the save and keeps the mark
  EXPECT_FALSE(page.Save());
  EXPECT_EQ(StoredScript(), withMark);
  EXPECT_EQ(page.Messages()[0].Kind, TLuaMessagesModel::mkLua4Error);

  // With only 1251 characters the mark is dropped after one question. The text is stored in the
  // legacy encoding with the CRLF added, and the check becomes a success.
  editor->setText(QStringLiteral("x = \"Дом\""));
  Asked.clear();
  ASSERT_TRUE(page.Save());
  EXPECT_EQ(Asked.size(), 1);
  EXPECT_EQ(StoredScript(), EncodeLegacyOrThrow(QStringLiteral("x = \"Дом\"\r\n")));
  EXPECT_EQ(page.Messages()[0].Kind, TLuaMessagesModel::mkSuccess);
  ASSERT_TRUE(page.Save()); // asked once: the mark is gone
  EXPECT_EQ(Asked.size(), 1);
}

TEST_F(LuaFrameTest, RevertAsksAndGoesBackToTheLastSavedText)
{
  const QString loaded = Text();
  TypeAtEnd("a = 1");
  Answer = false;
  // Answer false refuses the revert: the question is asked once and the typed text stays.
  Frame.Revert();
  EXPECT_EQ(Asked.size(), 1);
  EXPECT_TRUE(Frame.IsModified());

  Answer = true;
  // The reload action, answered yes, restores the loaded text and clears the modified flag.
  Frame.acScriptReload->trigger();
  EXPECT_EQ(Text(), loaded);
  EXPECT_FALSE(Frame.IsModified());

  TypeAtEnd("b = 2\r");
  ASSERT_TRUE(Frame.Save());
  const QString saved = Text();
  TypeAtEnd("c = = 3");
  EXPECT_EQ(MessageKind(), TLuaMessagesModel::mkLua4Error);
  Frame.Revert();
  // Revert goes back to the last saved text, which includes "b = 2" and the line break, not to the
  // loaded one. The error goes with it.
  EXPECT_EQ(Text(), saved);
  EXPECT_EQ(MessageKind(), TLuaMessagesModel::mkSuccess);
}

TEST_F(LuaFrameTest, CommentAndUncommentAreOneUndoStepEach)
{
  struct RCase {
    const char* Name;
    bool Comment;
    QString Text;
    int FromLine, FromIndex, ToLine, ToIndex; // selection; equal ends = caret only
    QString Result;
    int SelStart, SelEnd; // expected selection (byte offsets) afterwards; -1: caret only
  } cases[] = {
      {"selection over two lines", true, "a\r\nb\r\nc", 0, 0, 1, 1, "--a\r\n--b\r\nc", 0, 8},
      {"selection ending in column 1", true, "a\r\nb\r\nc", 0, 0, 2, 0, "--a\r\n--b\r\nc", 0, 10},
      {"caret inside a line", true, "a\r\nbc\r\nd", 1, 1, 1, 1, "a\r\n--bc\r\nd", -1, -1},
      {"uncomment three dashes", false, "---a\r\n--b\r\n  --c", 0, 0, 2, 3, "-a\r\nb\r\n  --c", 0, 10},
      {"uncomment caret", false, "x\r\n--y", 1, 3, 1, 3, "x\r\ny", -1, -1},
  };
  for (const RCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Editor()->setText(c.Text);
    if (c.FromLine == c.ToLine && c.FromIndex == c.ToIndex)
      Editor()->setCursorPosition(c.FromLine, c.FromIndex);
    else
      Editor()->setSelection(c.FromLine, c.FromIndex, c.ToLine, c.ToIndex);
    const int caretLine = c.FromLine;
    const QString caretChar = Editor()->text(caretLine).mid(c.FromIndex, 1);
    // ChangeLineComments returns true when it changed the text, and a single undo must restore
    // c.Text.
    ASSERT_TRUE(Frame.ChangeLineComments(c.Comment));
    EXPECT_EQ(Text(), c.Result);
    if (c.SelStart < 0) {
      EXPECT_FALSE(Editor()->hasSelectedText());
      int line, index;
      Editor()->getCursorPosition(&line, &index);
      EXPECT_EQ(Editor()->text(line).mid(index, 1), caretChar) << "the caret left its character";
    } else {
      EXPECT_EQ(Editor()->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART), c.SelStart);
      EXPECT_EQ(Editor()->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND), c.SelEnd);
    }
    Editor()->undo();
    EXPECT_EQ(Text(), c.Text);
  }
  Editor()->setText("a\r\nb");
  Editor()->setCursorPosition(1, 0); // caret in column 1 and no selection: nothing
  Frame.CommentLines();
  EXPECT_EQ(Text(), "a\r\nb");
}

TEST_F(LuaFrameTest, CommentingRunsTheCheckOnce)
{
  Editor()->setText("x = = 1\r\ny = 2");
  EXPECT_EQ(MessageKind(), TLuaMessagesModel::mkLua4Error);
  Editor()->setSelection(0, 0, 1, 1);
  Frame.CommentLines();
  EXPECT_EQ(MessageKind(), TLuaMessagesModel::mkSuccess);
  Frame.UncommentLines();
  EXPECT_EQ(MessageKind(), TLuaMessagesModel::mkLua4Error);
}

TEST_F(LuaFrameTest, DoubleClicksGoToTheLine)
{
  QString text;
  for (int i = 0; i < 200; ++i)
    text += QStringLiteral("x%1 = %1\r\n").arg(i);
  text += "function Late()\r\n  y = = 1\r\nend\r\n";
  Editor()->setText(text);
  ASSERT_EQ(MessageKind(), TLuaMessagesModel::mkLua4Error);
  const int errorLine = Frame.Messages().first().Line;
  EXPECT_EQ(errorLine, 202);

  QListView* messages = Frame.MessagesView();
  QTest::qWait(20); // the views lay out their rows on a timer
  const QRect row = messages->visualRect(messages->model()->index(0, 0));
  DoubleClick(messages->viewport(), row.center());
  int line, index;
  Editor()->getCursorPosition(&line, &index);
  EXPECT_EQ(line, errorLine - 1);
  EXPECT_EQ(index, 0);
  const int first = Editor()->firstVisibleLine();
  const int shown = int(Editor()->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
  EXPECT_NEAR(line - first, shown / 2, 1) << "the line is not centred";

  Editor()->setCursorPosition(0, 0);
  QListView* outline = Frame.OutlineView();
  ASSERT_EQ(outline->model()->rowCount(), 1);
  DoubleClick(outline->viewport(), outline->visualRect(outline->model()->index(0, 0)).center());
  Editor()->getCursorPosition(&line, &index);
  // The outline's only row is Late, and a double click moves the caret to its line, 200.
  EXPECT_EQ(line, 200);
}

TEST_F(LuaFrameTest, EmptyingTheScriptKeepsTheMessages)
{
  Editor()->setText("x = = 1");
  ASSERT_EQ(MessageKind(), TLuaMessagesModel::mkLua4Error);
  // The last text is not checked once it is emptied, so the earlier error stays listed.
  Editor()->selectAll();
  Editor()->removeSelectedText();
  EXPECT_EQ(Text(), QString());
  EXPECT_EQ(MessageKind(), TLuaMessagesModel::mkLua4Error);
}

TEST_F(LuaFrameTest, PreviewOfATextFileNamedByAString)
{
  QStringList opened; // what the page asks the shell to open
  QObject::connect(&Frame, &TCommonTabbedEditorFrame::OpenFileRequested, [&](const QString& path) { opened << path; });
  // A point in a string that names a file in the map's folder opens the balloon with the file's
  // name and its text, with CRLF turned into "\n". The balloon stays within three quarters of the
  // editor's width.
  Frame.PreviewFileAt(PointOf("hello.txt"));
  TLuaHintBalloon* balloon = Frame.Balloon();
  ASSERT_TRUE(balloon->isVisible());
  EXPECT_EQ(balloon->Header(), "Texts/hello.txt");
  EXPECT_EQ(balloon->Body(), "Hello\nworld");
  EXPECT_EQ(Frame.HintFileName(), "Texts/hello.txt");
  EXPECT_LE(balloon->width(), Editor()->width() * 3 / 4);

  // A double click on the balloon asks the shell to open the entry's full stored path, then closes
  // the balloon and clears the remembered file name.
  DoubleClick(balloon, QPoint(10, 10));
  EXPECT_EQ(opened, QStringList{TextPath}); // the entry's stored path
  EXPECT_FALSE(balloon->isVisible());
  EXPECT_TRUE(Frame.HintFileName().isEmpty());

  // print is not in a string, Texts/missing.txt is not in the package, and "script.lua" names no
  // text file, so none of them opens the balloon.
  Frame.PreviewFileAt(PointOf("print"));
  EXPECT_FALSE(balloon->isVisible());
  Editor()->setText("a = \"Texts/missing.txt\"\r\nb = \"script.lua\"");
  Frame.PreviewFileAt(PointOf("missing"));
  EXPECT_FALSE(balloon->isVisible());
  Frame.PreviewFileAt(PointOf("script"));
  EXPECT_FALSE(balloon->isVisible());
}

TEST_F(LuaFrameTest, CtrlMouseMoveShowsAndPlainMoveHides)
{
  // A mouse move with Ctrl held over the file name opens the balloon, and a move without a
  // modifier closes it.
  QMouseEvent ctrlMove(QEvent::MouseMove, PointOf("hello.txt"), Editor()->viewport()->mapToGlobal(PointOf("hello.txt")),
                       Qt::NoButton, Qt::NoButton, Qt::ControlModifier);
  QApplication::sendEvent(Editor()->viewport(), &ctrlMove);
  EXPECT_TRUE(Frame.Balloon()->isVisible());
  QMouseEvent plainMove(QEvent::MouseMove, QPoint(5, 5), Editor()->viewport()->mapToGlobal(QPoint(5, 5)),
                        Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(Editor()->viewport(), &plainMove);
  EXPECT_FALSE(Frame.Balloon()->isVisible());
}

// Grabs the painted page: the error glyph shows in the gutter beside the failing line only.
// With KMSE_SCREENSHOT set, the page is also saved there (scripts run this under Xvfb).
TEST_F(LuaFrameTest, ErrorGlyphIsPaintedBesideTheFailingLine)
{
  Editor()->setText("x = 1\r\ny = = 2\r\nz = 3\r\nfunction Later(a)\r\nend");
  ASSERT_EQ(MessageKind(), TLuaMessagesModel::mkLua4Error);
  ASSERT_EQ(Frame.Messages().first().Line, 2);
  QTest::qWait(50);
  if (const QString path = qEnvironmentVariable("KMSE_SCREENSHOT"); !path.isEmpty())
    Frame.grab().save(path);

  // Margin 0 comes first, so the glyph margin (margin 1) starts at marginWidth(0). Each line is
  // scanned over one text height inside that margin.
  const QImage shot = Editor()->viewport()->grab().toImage();
  const int left = Editor()->marginWidth(0);
  const int lineHeight = int(Editor()->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0L));
  auto redPixels = [&](int line) {
    const long pos = Editor()->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, long(line));
    const int top = int(Editor()->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0L, pos));
    int count = 0;
    for (int y = top; y < top + lineHeight && y < shot.height(); ++y)
      for (int x = left; x < left + Editor()->marginWidth(1); ++x) {
        const QColor c = shot.pixelColor(x, y);
        // A pixel counts as red when red is above 170 and green and blue are below 100.
        count += c.red() > 170 && c.green() < 100 && c.blue() < 100;
      }
    return count;
  };
  EXPECT_GT(redPixels(1), 10);
  EXPECT_EQ(redPixels(0), 0);
  EXPECT_EQ(redPixels(2), 0);
}

TEST_F(LuaFrameTest, LibrariesListWithCheckBoxes)
{
  const QString folder = Dir.filePath("Libs2");
  QDir().mkpath(folder);
  auto write = [&](const char* name, const QByteArray& content) {
    QFile file(folder + "/" + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  };
  // a.xlib and b.xlib are valid, and c.xlib is cut off in the middle.
  write("a.xlib", "<lib name='Alpha'><function name='f'/></lib>");
  write("b.xlib", "<lib name='Beta'><variable name='v'/></lib>");
  write("c.xlib", "<lib><function name='f'>"); // broken: stops the reading after Beta
  TExtLuaLibs libs;
  libs.SetFolder(folder + "/");
  TLuaFrame frame;
  frame.LoadScript(&Map, ScriptPath, &libs, *Map.OpenStream(ScriptPath));
  ASSERT_EQ(Asked.size(), 1) << "a broken definition file is reported";
  EXPECT_TRUE(Asked[0].contains("c.xlib")) << Asked[0].toStdString();

  QAbstractItemModel* rows = frame.LibsView()->model();
  // Only Alpha and Beta get rows, both ticked. Indices outside the rows, such as 2 and -1, count
  // as unticked.
  ASSERT_EQ(rows->rowCount(), 2);
  EXPECT_EQ(rows->index(0, 0).data().toString(), "Alpha");
  EXPECT_EQ(rows->index(1, 0).data().toString(), "Beta");
  EXPECT_TRUE(frame.IsLibraryChecked(0));
  EXPECT_TRUE(frame.IsLibraryChecked(1));
  EXPECT_FALSE(frame.IsLibraryChecked(2));
  EXPECT_FALSE(frame.IsLibraryChecked(-1));
  rows->setData(rows->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
  EXPECT_FALSE(frame.IsLibraryChecked(0));
  TLuaLibs ticked; // what completion will draw on
  // AddCheckedTo copies only the ticked libraries, so Beta alone remains once Alpha is unticked.
  static_cast<TLuaLibsModel*>(rows)->AddCheckedTo(ticked);
  ASSERT_EQ(ticked.Count(), 1);
  EXPECT_EQ(ticked.Items(0)->GetLibName(), "Beta");
  rows->setData(rows->index(1, 0), Qt::PartiallyChecked, Qt::CheckStateRole); // held down counts as unchecked
  EXPECT_FALSE(frame.IsLibraryChecked(1));
}

TEST_F(LuaFrameTest, TextsFollowTheLanguage)
{
  // Switching languages rewords the actions and the messages already listed, without a new check.
  ASSERT_GT(LanguageManager().ScanForLanguages(KMSE_SOURCE_DIR "/resources/Languages"), 0);
  LanguageManager().SetCurrentLanguage(TLanguageManager::English);
  EXPECT_EQ(Frame.acSave->text(), "Save");
  EXPECT_EQ(Frame.acInsertTXTFileName->toolTip(), "Insert txt file name");
  ASSERT_FALSE(Frame.Messages().isEmpty()); // the messages are worded again, without an edit
  EXPECT_TRUE(Frame.Messages().first().Text.startsWith("[Hint]")) << Frame.Messages().first().Text.toStdString();
  LanguageManager().SetCurrentLanguage(TLanguageManager::Russian);
  EXPECT_EQ(Frame.acSave->text(), QStringLiteral("Сохранить"));
  EXPECT_TRUE(Frame.Messages().first().Text.startsWith(QStringLiteral("[Подсказка]")));
}

// Answers the file chooser once it is up: picks path, or cancels when path is empty.
static void AnswerChooser(const QString& path)
{
  // Re-arms itself every 10 ms until the active modal widget is the chooser, so it can be armed
  // before the action that opens the chooser is triggered.
  QTimer::singleShot(10, [path] {
    auto* dialog = qobject_cast<TEmbFileChooseDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      AnswerChooser(path);
      return;
    }
    if (path.isEmpty()) {
      dialog->reject();
      return;
    }
    // The path is selected in the chooser's package view, then Choose is clicked as a user would.
    dialog->KRPFrame()->SelectPath(path);
    dialog->ChooseButton()->click();
  });
}

TEST_F(LuaFrameTest, InsertFileNameThroughTheChooser)
{
  struct RCase {
    bool UseGetMapDataPath;
    QString Inserted;
  } cases[] = {
      {false, "\"/" + TextPath + "\""},
      {true, "GetMapDataPath()..\"Texts/hello.txt\""},
  };
  const bool saved = AppIniOptions().UseGetMapDataPath;
  for (const RCase& c : cases) {
    AppIniOptions().UseGetMapDataPath = c.UseGetMapDataPath;
    Editor()->setText("x = OLD");
    // Indices 4 to 7 select "OLD", which the inserted name replaces. The same text is also put on
    // the clipboard.
    Editor()->setSelection(0, 4, 0, 7);
    AnswerChooser(TextPath);
    Frame.acInsertTXTFileName->trigger();
    EXPECT_EQ(Text(), "x = " + c.Inserted);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), c.Inserted);
    EXPECT_TRUE(Frame.IsModified());
  }
  AppIniOptions().UseGetMapDataPath = saved;

  const int before = Notified;
  // A cancelled chooser inserts nothing, yet the page still notifies at least once.
  AnswerChooser(QString());
  Frame.acInsertANYFileName->trigger();
  EXPECT_EQ(Text(), "x = " + cases[1].Inserted); // cancelled: nothing inserted
  EXPECT_GT(Notified, before);
}

TEST_F(LuaFrameTest, KeysWithAltOrCtrlTypeNothing)
{
  Editor()->setText("x");
  Editor()->setCursorPosition(0, 1);
  const std::pair<Qt::Key, Qt::KeyboardModifier> keys[] = {
      {Qt::Key_F, Qt::AltModifier}, {Qt::Key_E, Qt::AltModifier}, {Qt::Key_S, Qt::AltModifier}, {Qt::Key_Q, Qt::ControlModifier}};
  for (auto [key, modifier] : keys)
    QTest::sendKeyEvent(QTest::Click, Editor(), key, QString(QChar(u'a' + (key - Qt::Key_A))), modifier);
  EXPECT_EQ(Text(), "x");
  // AltGr arrives as Alt and Ctrl together on some systems: it types
  QTest::sendKeyEvent(QTest::Click, Editor(), Qt::Key_At, QStringLiteral("@"), Qt::AltModifier | Qt::ControlModifier);
  EXPECT_EQ(Text(), "x@");
  // a key the editor binds still runs its command: Alt+Backspace undoes
  QTest::keyClick(Editor(), Qt::Key_Backspace, Qt::AltModifier);
  EXPECT_EQ(Text(), "x");
}

TEST_F(LuaFrameTest, ClosingWordsMoveBackToTheirBlockAsTyped)
{
  Editor()->setText("if x then\r\n  y = 1\r\n  ");
  Editor()->setCursorPosition(2, 2);
  // Typed as the only word on an indented line inside if, "end" moves back to the if's indent.
  Type("end");
  EXPECT_EQ(Editor()->text(2), "end");
  // One undo removes the final "d" and the move together, leaving the two blanks and "en".
  Editor()->undo(); // the last letter and the move together
  EXPECT_EQ(Editor()->text(2), "  en");

  Editor()->setText("while x do\r\n  if y then\r\n    z = 1\r\n    ");
  Editor()->setCursorPosition(3, 4);
  // Inside if within while, elseif takes the if's indent of two blanks, not the while's.
  Type("elseif");
  EXPECT_EQ(Editor()->text(3), "  elseif");
  Editor()->setText("if x then\r\n  y = 1\r\n  ");
  Editor()->setCursorPosition(2, 2);
  // Once the name grows past a closing word, it returns to where it was typed.
  Type("endTurn()"); // a name that starts like a closing word goes back where it was
  EXPECT_EQ(Editor()->text(2), "  endTurn()");
  Editor()->setText("if x then\r\n  y = 1\r\n  x = 1");
  Editor()->setCursorPosition(2, 2);
  Type("end "); // not the only word of the line
  EXPECT_EQ(Editor()->text(2), "  end x = 1");
}

TEST_F(LuaFrameTest, OutlineWidthIsKeptForTheNextPage)
{
  auto* splitter = Frame.findChild<QSplitter*>(QStringLiteral("splOutline"));
  ASSERT_TRUE(splitter);
  // The outline is the splitter's second pane. Setting 500 and 260 makes it wider than a new
  // page's outline.
  splitter->setSizes({500, 260});
  const int width = splitter->sizes().value(1);
  EXPECT_GT(width, 180); // wider than a new page's
  // Emitting splitterMoved as a drag end would stores the width, and the next page opens its
  // outline at that width.
  emit splitter->splitterMoved(500, 1); // as a drag ends
  TLuaFrame next;
  next.resize(900, 600);
  next.show();
  EXPECT_EQ(next.findChild<QSplitter*>(QStringLiteral("splOutline"))->sizes().value(1), width);
  // The stored width is set back to 180 so the wider outline does not carry into later pages.
  AppIniOptions().IniFile.WriteInteger(QStringLiteral("WINDOW"), QStringLiteral("OutlineWidth"), 180);
}
