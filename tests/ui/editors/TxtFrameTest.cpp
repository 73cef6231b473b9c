// The text page driven as a user drives it: typing with spelling marks, the suggestions menu,
// saving into the package in the file's own encoding, reverting and word wrap.
#include "core/map/UMapManager.h"
#include "core/settings/UDKConsts.h"
#include "core/spell/USynSpellCheck.h"
#include "ui/UMessages.h"
#include "ui/editors/UTxtFrame.h"
#include "support/USpellFixture.h"
#include "support/UZipFixture.h"

#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// Every test file lives in this folder inside the package.
const QString Folder = u"Maps/SingleMissions/T/"_s;
constexpr int Indicator = TDrawAutoSpellCheckPlugin::SpellIndicator;

QByteArray Utf16(const QString& text)
{
  // UTF-16 little-endian with a byte order mark, the form the tests expect text pages to be saved
  // in.
  return QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom).encode(text);
}

// Each test gets its own dictionaries, a package with four text files opened in Map, and a message
// handler that answers from Answer.
class TxtFrameTest : public testing::Test {
protected:
  void SetUp() override
  {
    WriteTestDictionary(Dir.path(), u"ru_RU"_s, "UTF-8", {u"кошка"_s, u"кошки"_s, u"дом"_s, u"и"_s});
    WriteTestDictionary(Dir.path(), u"en_US"_s, "UTF-8", {u"house"_s, u"cat"_s});
    SpellChecker().LoadDictionary(u"ru_RU"_s, {Dir.path()});
    SpellChecker().LoadUserDictionary(Dir.filePath(u"user.dic"_s));
    Package = Dir.filePath(u"t.krp"_s);
    // a.txt is UTF-16 with CRLF line ends, new.txt is empty, u8.txt starts with the UTF-8 byte
    // order mark, and old.txt has no mark at all.
    WritePackage(Package, {{Folder + u"a.txt"_s, Utf16(u"Кошка и дом\r\nhouse\r\n"_s)},
                           {Folder + u"new.txt"_s, {}},
                           {Folder + u"u8.txt"_s, "\xEF\xBB\xBF" "cat\r\n"},
                           {Folder + u"old.txt"_s, "\xE4\xEE\xEC"}}); // "дом" in Windows-1251
    Map.Open(Package);
    // Every message text is recorded in Asked and the reply is Answer, so a test chooses how
    // questions are answered; TearDown puts the earlier handler back.
    Previous = SetMessageHandler([this](TMessageKind, const QString& text) {
      Asked << text;
      return Answer;
    });
  }
  void TearDown() override { SetMessageHandler(Previous); }

  TTxtFrame& Open(const QString& name)
  {
    // The stream is dereferenced, so the named file must exist in the package.
    Frame.LoadText(&Map, Folder + name, *Map.OpenStream(Folder + name));
    Frame.SetOnModifiedChanged([this](QObject*) { ++Notified; });
    Frame.resize(600, 400);
    Frame.show();
    return Frame;
  }
  QsciScintilla* Editor() { return Frame.GetTextEditor(); }
  // Keys are sent one character at a time; a carriage return becomes the Return key.
  void Type(const QString& keys)
  {
    for (QChar c : keys)
      QTest::sendKeyEvent(QTest::Click, Editor(), c == u'\r' ? Qt::Key_Return : Qt::Key_unknown, c, {});
    QCoreApplication::processEvents(); // the marks come from a zero-delay timer
  }
  // Whether the squiggle lies under the first occurrence of word.
  bool Marked(const QString& word)
  {
    // Scintilla positions are UTF-8 byte offsets, so the word is looked up in the UTF-8 bytes of
    // the text.
    const int pos = int(Editor()->text().toUtf8().indexOf(word.toUtf8()));
    EXPECT_GE(pos, 0) << word.toStdString();
    return Editor()->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, Indicator, long(pos)) != 0;
  }
  void CaretAt(const QString& word, int offset = 1)
  {
    // The offset counts two bytes per character, which fits Cyrillic letters in UTF-8: an offset
    // of 5 on "Кошкв" gives 10 bytes, right after the word.
    const long pos = long(Editor()->text().toUtf8().indexOf(word.toUtf8())) + offset * 2;
    Editor()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, pos);
  }
  // The package is opened again by a fresh manager, so the bytes are those actually written to
  // disk.
  QByteArray Stored(const QString& name)
  {
    TMapManager reread;
    reread.Open(Package);
    return reread.OpenStream(Folder + name).value_or(QByteArray());
  }
  QAction* Item(QMenu* menu, const QString& text)
  {
    for (QAction* a : menu->actions())
      if (a->text() == text)
        return a;
    return nullptr;
  }

  QTemporaryDir Dir;
  QString Package;
  TMapManager Map;
  TTxtFrame Frame;
  int Notified = 0;
  bool Answer = true;
  QStringList Asked;
  TMessageHandler Previous;
};
} // namespace

TEST_F(TxtFrameTest, LoadedPageAnswersTheContractAndMarksUnknownWords)
{
  Open(u"a.txt"_s);
  EXPECT_EQ(Frame.GetCaption(), u"a.txt"_s);
  EXPECT_EQ(Frame.GetImageIndex(), 1);
  EXPECT_EQ(Frame.GetEditorCaps(), 6);
  EXPECT_FALSE(Frame.IsModified());
  EXPECT_FALSE(Editor()->isReadOnly());
  EXPECT_FALSE(Editor()->isUndoAvailable());
  // The final CRLF of the file is not part of the shown text.
  EXPECT_EQ(Editor()->text(), u"Кошка и дом\r\nhouse"_s);

  Editor()->setCursorPosition(1, 5);
  Type(u" hause кошкк"_s);
  EXPECT_TRUE(Frame.IsModified());
  EXPECT_GT(Notified, 0);
  EXPECT_TRUE(Marked(u"hause"_s));
  EXPECT_TRUE(Marked(u"кошкк"_s));
  EXPECT_FALSE(Marked(u"Кошка"_s));
  EXPECT_FALSE(Marked(u"house"_s));

  // Word wrap goes off and on again; text and marks stay.
  ASSERT_TRUE(Frame.acWordWrap->isChecked());
  EXPECT_EQ(Editor()->wrapMode(), QsciScintilla::WrapWord);
  // Each trigger flips the checked action and the editor's wrap mode with it.
  Frame.acWordWrap->trigger();
  EXPECT_EQ(Editor()->wrapMode(), QsciScintilla::WrapNone);
  Frame.acWordWrap->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(Editor()->wrapMode(), QsciScintilla::WrapWord);
  EXPECT_TRUE(Marked(u"hause"_s));
  EXPECT_EQ(Editor()->text(), u"Кошка и дом\r\nhouse hause кошкк"_s);
}

TEST_F(TxtFrameTest, SuggestionReplacesTheWordInOneUndoStepAndSavesAsUtf16)
{
  Open(u"new.txt"_s);
  Type(u"Кошкв и дом"_s);
  ASSERT_TRUE(Marked(u"Кошкв"_s));
  // CaretAt counts two bytes per letter, so 5 puts the caret just past the five letters of the
  // word.
  CaretAt(u"Кошкв"_s, 5); // right after the word, as after typing it
  QMenu* menu = Frame.PrepareSuggestionsMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_GE(menu->actions().size(), 3);
  // The menu starts with the add-to-dictionary item and a separator, and then lists the
  // suggestions.
  EXPECT_EQ(menu->actions()[0], Frame.acAddToDictionary);
  EXPECT_EQ(Frame.acAddToDictionary->text(), DKConsts().SADD_WORD_TO_DICT_FMT(u"Кошкв"_s));
  EXPECT_TRUE(menu->actions()[1]->isSeparator());
  QAction* fix = Item(menu, u"Кошка"_s);
  ASSERT_NE(fix, nullptr);
  EXPECT_NE(Item(menu, u"Кошки"_s), nullptr) << "a suggestion was dropped";

  fix->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(Editor()->text(), u"Кошка и дом"_s);
  EXPECT_FALSE(Marked(u"Кошка"_s));
  // One undo brings back the whole misspelt word, so the replacement was a single undo step.
  Editor()->undo();
  EXPECT_EQ(Editor()->text(), u"Кошкв и дом"_s);
  Editor()->redo();

  ASSERT_TRUE(Frame.Save());
  EXPECT_FALSE(Frame.IsModified());
  // The page text had no line break, yet the stored file ends with CRLF and is UTF-16 with a mark.
  EXPECT_EQ(Stored(u"new.txt"_s), Utf16(u"Кошка и дом\r\n"_s));
  TMapManager reread;
  reread.Open(Package);
  TTxtFrame again;
  again.LoadText(&reread, Folder + u"new.txt"_s, *reread.OpenStream(Folder + u"new.txt"_s));
  EXPECT_EQ(again.GetTextEditor()->text(), u"Кошка и дом"_s);
}

TEST_F(TxtFrameTest, CorrectOrHopelessWordsLeaveTheOrdinaryMenuAndAddingClearsTheMark)
{
  Open(u"new.txt"_s);
  Type(u"дом Калдоранщина ы"_s);
  CaretAt(u"дом"_s);
  // A correctly spelt word gets no suggestions menu, and neither does the one-letter word at
  // offset 0.
  EXPECT_EQ(Frame.PrepareSuggestionsMenu(), nullptr);
  CaretAt(u"ы"_s, 0);
  EXPECT_EQ(Frame.PrepareSuggestionsMenu(), nullptr);
  CaretAt(u"Калдоранщина"_s);
  EXPECT_EQ(Frame.PrepareSuggestionsMenu(), nullptr) << "no suggestion, so no add item either";
  // With no suggestions menu, PopupContextMenu returns false, so the ordinary context menu is left
  // to show.
  EXPECT_FALSE(Frame.PopupContextMenu(Editor(), {}));

  ASSERT_TRUE(Marked(u"Калдоранщина"_s));
  // The add item still refers to the word at the caret, even though no menu was built for it.
  Frame.acAddToDictionary->trigger();
  QCoreApplication::processEvents();
  EXPECT_FALSE(Marked(u"Калдоранщина"_s));
  // The word goes into the user dictionary in lower case.
  EXPECT_EQ(SpellChecker().UserWords(), QStringList{u"калдоранщина"_s});
}

TEST_F(TxtFrameTest, SaveKeepsAByteOrderMarkAndGivesLegacyTextOne)
{
  Open(u"u8.txt"_s);
  Type(u"x"_s);
  ASSERT_TRUE(Frame.Save());
  // The UTF-8 mark is kept and the typed "x" lands at the start of the first line.
  EXPECT_EQ(Stored(u"u8.txt"_s), "\xEF\xBB\xBF" "xcat\r\n");

  TTxtFrame legacy;
  legacy.LoadText(&Map, Folder + u"old.txt"_s, *Map.OpenStream(Folder + u"old.txt"_s));
  EXPECT_EQ(legacy.GetTextEditor()->text(), u"дом"_s);
  legacy.GetTextEditor()->append(u" и"_s);
  ASSERT_TRUE(legacy.Save());
  // The file without a mark is saved as marked UTF-16, not in the encoding it was read in.
  EXPECT_EQ(Stored(u"old.txt"_s), Utf16(u"дом и\r\n"_s));
}

TEST_F(TxtFrameTest, RevertAsksAndGoesBackToTheSavedText)
{
  Open(u"a.txt"_s);
  const QString loaded = Editor()->text();
  Type(u"abc"_s);
  // Refusing the question leaves the typed text and the modified state as they were.
  Answer = false;
  Frame.acTextReload->trigger();
  ASSERT_EQ(Asked, QStringList{DKConsts().SFILE_UNDO_CHANGES()});
  EXPECT_TRUE(Frame.IsModified());
  Answer = true;
  const int before = Notified;
  // With the answer set to yes, Revert reloads the saved text and sends another modified
  // notification.
  Frame.Revert();
  EXPECT_EQ(Editor()->text(), loaded);
  EXPECT_FALSE(Frame.IsModified());
  EXPECT_GT(Notified, before);
}

TEST_F(TxtFrameTest, OnlyTheLinesOnScreenAreChecked)
{
  QString text;
  // 3000 lines, each with a misspelt word, so the marks show exactly which lines were checked.
  for (int i = 0; i < 3000; ++i)
    text += u"ошибкаа дом\r\n"_s;
  WritePackage(Package, {{Folder + u"long.txt"_s, Utf16(text)}});
  Map.Open(Package);
  Open(u"long.txt"_s);
  Frame.SpellPlugin()->UpdateMarks();
  auto markedAtLine = [this](int line) {
    const long pos = Editor()->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, long(line));
    return Editor()->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, Indicator, pos) != 0;
  };
  EXPECT_TRUE(markedAtLine(0));
  // Right after the first pass only the lines near the top are checked.
  EXPECT_FALSE(markedAtLine(2900));

  Editor()->verticalScrollBar()->setValue(2890); // as dragging the scroll bar does
  QCoreApplication::processEvents();
  EXPECT_TRUE(markedAtLine(2900));
  EXPECT_FALSE(markedAtLine(2999)) << "beyond the screen and its margin";
  // Moving the caret to the end of the text scrolls there, and the next paint brings marks to the
  // last line.
  Editor()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, Editor()->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
  QTest::qWait(20); // a paint, then the zero-delay timer
  EXPECT_TRUE(markedAtLine(2999));
}
