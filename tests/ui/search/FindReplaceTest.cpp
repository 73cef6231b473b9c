/*
 * Tests TFindReplaceCommands doing search and replace on a QScintilla editor. Dialogs run through
 * the ExecDialog hook, which records the text each one offers and lets the per-test Dialog
 * callback fill in and accept the form. Messages are caught by a replaced handler. Options and
 * history stay in the commands object, so later dialogs see earlier choices. The last test checks
 * by plain geometry where ReplaceQueryPlace puts the prompt box.
 */
#include "core/base/UErrors.h"
#include "core/settings/UDKConsts.h"
#include "ui/UMessages.h"
#include "ui/search/UFindReplaceCommands.h"
#include "ui/search/UReplaceForm.h"
#include "ui/search/UReplaceQueryForm.h"
#include "ui/search/USearchForm.h"

#include <Qsci/qsciscintilla.h>
#include <QCheckBox>
#include <QComboBox>
#include <QList>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A window with an editor; dialogs are answered by Dialog, messages recorded.
class FindReplaceTest : public testing::Test {
protected:
  QWidget Window;
  QsciScintilla* Editor = new QsciScintilla(&Window);
  // Members are built in declaration order, so Window exists before Commands receives it.
  TFindReplaceCommands Commands{&Window};
  QStringList Messages;
  QStringList Offered; // the search text each dialog showed
  std::function<void(QDialog&)> Dialog;
  TMessageHandler FOld;

  void SetUp() override
  {
    Editor->setUtf8(true);
    Editor->setText(QString::fromUtf8("local герой = 1\nгерой = герой + 1\nprint(герой)"));
    FOld = SetMessageHandler([this](TMessageKind, const QString& text) {
      Messages.append(text);
      return true;
    });
    // Returns the dialog's result, which stays rejected unless the callback accepts the form.
    Commands.ExecDialog = [this](QDialog& dialog) {
      auto* combo = dialog.findChild<QComboBox*>("cboSearchText");
      Offered.append(combo->currentText());
      if (Dialog)
        Dialog(dialog);
      return dialog.result();
    };
  }
  void TearDown() override { SetMessageHandler(FOld); }

  // The find dialog accepts text (or what it offers when text is empty) with these choices.
  void FindWith(const QString& text, int direction = 0, int origin = 0)
  {
    Dialog = [=](QDialog& d) {
      auto& form = static_cast<TSearchForm&>(d);
      if (!text.isEmpty())
        form.cboSearchText->setEditText(text);
      // Direction 1 searches backwards and origin 1 starts from the scope's start, as the tests
      // below use them.
      form.optDirection->SetItemIndex(direction);
      form.optOrigin->SetItemIndex(origin);
      form.acOKExecute();
    };
    Commands.Find(Editor);
  }
  void ReplaceWith(const QString& text, const QString& with, bool all, bool prompt)
  {
    Dialog = [=](QDialog& d) {
      auto& form = static_cast<TReplaceForm&>(d);
      form.cboSearchText->setEditText(text);
      form.cboReplaceText->setEditText(with);
      form.chkPrompt->setChecked(prompt);
      all ? form.acReplaceAllExecute() : form.acOkExecute();
    };
    Commands.Replace(Editor);
  }
};

TEST_F(FindReplaceTest, SearchTextComesFromAOneLineSelectionOrTheWordAtTheCaret)
{
  Editor->setSelection(1, 0, 1, 1); // "г" on one line
  FindWith({});
  Editor->setSelection(0, 0, 1, 2); // two lines: the word at the caret
  FindWith({});
  Editor->setCursorPosition(2, 2);
  FindWith({});
  EXPECT_EQ(Offered, (QStringList{QString::fromUtf8("г"), QString::fromUtf8("герой"), "print"}));
}

TEST_F(FindReplaceTest, FindAndFindAgainWalkTheMatchesWithoutWrapping)
{
  Commands.FindAgain(Editor); // before any search: not found, empty text
  EXPECT_EQ(Messages, QStringList{DKConsts().SSTRING_NOT_FOUND_FMT("")});
  Messages.clear();

  Editor->setCursorPosition(0, 0);
  // Upper-case text finds the lower-case word, so searching ignores case by default.
  FindWith(QString::fromUtf8("ГЕРОЙ"));
  QList<int> lines;
  int line = 0, index = 0;
  for (int i = 0; i < 4; ++i) {
    Editor->getCursorPosition(&line, &index);
    lines.append(line);
    EXPECT_EQ(Editor->selectedText(), QString::fromUtf8("герой"));
    Commands.FindAgain(Editor);
  }
  EXPECT_EQ(lines, (QList<int>{0, 1, 1, 2}));
  EXPECT_EQ(Messages, QStringList{DKConsts().SSTRING_NOT_FOUND_FMT(QString::fromUtf8("ГЕРОЙ"))});

  // From the scope's start every time; backwards from the very start finds nothing.
  FindWith("print", 0, 1);
  Commands.FindAgain(Editor);
  Editor->getCursorPosition(&line, &index);
  EXPECT_EQ(line, 2);
  Editor->setCursorPosition(0, 0);
  Messages.clear();
  // Searching backwards from 0,0 gives one message and clears the selection.
  FindWith("local", 1, 0);
  EXPECT_EQ(Messages.size(), 1);
  EXPECT_FALSE(Editor->hasSelectedText());
}

TEST_F(FindReplaceTest, ReplaceAllIsOneUndoStepAndPromptAnswersAreHonoured)
{
  const QString original = Editor->text();
  QStringList status;
  Commands.ShowStatus = [&](const QString& text) { status << text; };
  Editor->setCursorPosition(0, 0);
  ReplaceWith(QString::fromUtf8("герой"), "hero", true, false);
  EXPECT_EQ(Editor->text(), "local hero = 1\nhero = hero + 1\nprint(hero)");
  EXPECT_EQ(status, QStringList{DKConsts().SREPLACED_FMT(4)}); // replace-all says how many
  Editor->undo();
  EXPECT_EQ(Editor->text(), original);

  // Replace without "all" replaces one; the next replace again one.
  Editor->setCursorPosition(0, 0);
  ReplaceWith(QString::fromUtf8("герой"), "h", false, false);
  ReplaceWith(QString::fromUtf8("герой"), "h", false, false);
  EXPECT_EQ(Editor->text(), QString::fromUtf8("local h = 1\nh = герой + 1\nprint(герой)"));
  Editor->setText(original);

  // Answers are used in order: the first match is skipped and replace-all takes the remaining
  // three.
  QList<TSynReplaceAction> answers = {raSkip, raReplaceAll};
  int asked = 0;
  Commands.AskReplace = [&](QsciScintilla*, const QString&, const QString&, RTextPos) {
    ++asked;
    return answers.takeFirst();
  };
  Editor->setCursorPosition(0, 0);
  ReplaceWith(QString::fromUtf8("герой"), "hero", true, true);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(Editor->text(), QString::fromUtf8("local герой = 1\nhero = hero + 1\nprint(hero)"));
  EXPECT_EQ(status.last(), DKConsts().SREPLACED_FMT(3)); // the skipped one is not counted

  // The prompt box keeps its tick from the last use; the options their choices.
  Dialog = [](QDialog& d) {
    EXPECT_TRUE(static_cast<TReplaceForm&>(d).chkPrompt->isChecked());
    EXPECT_EQ(static_cast<TReplaceForm&>(d).cboReplaceText->currentText(), "hero"); // the last one, again
    d.reject(); // the title bar's close
  };
  const QString before = Editor->text();
  Commands.Replace(Editor);
  EXPECT_EQ(Editor->text(), before);
  EXPECT_TRUE(Commands.SearchOptions().Prompt);
}

TEST_F(FindReplaceTest, ReplaceAllKeepsEveryLineEndAndUntouchedLine)
{
  const QString original = QString::fromUtf8("x Ж\r\nnone\nЖ x\rnone\r\nx");
  Editor->setText(original);
  Editor->setCursorPosition(0, 0);
  // The text mixes CRLF, LF and CR line ends and lines with no match, and all of them must come
  // through unchanged.
  ReplaceWith("x", QString::fromUtf8("йй"), true, false);
  EXPECT_EQ(Editor->text(), QString::fromUtf8("йй Ж\r\nnone\nЖ йй\rnone\r\nйй"));
  int line = 0, index = 0;
  Editor->getCursorPosition(&line, &index);
  EXPECT_EQ(std::make_pair(line, index), std::make_pair(4, 2)); // after the last replacement
  Editor->undo();
  EXPECT_EQ(Editor->text(), original);
}

TEST_F(FindReplaceTest, RegexGroupsAndErrors)
{
  Editor->setText("SetHp(a, 1)\nSetHp(b, 2)");
  Commands.SearchOptions().RegularExpression = true;
  Commands.SearchOptions().Origin = 1;
  // The replacement uses both $2 and \1 forms for groups.
  ReplaceWith("SetHp\\((\\w), (\\d)\\)", "SetHp($2, \\1)", true, false);
  EXPECT_EQ(Editor->text(), "SetHp(1, a)\nSetHp(2, b)");

  // The unbalanced parenthesis throws EKmseError and leaves the text as it was.
  EXPECT_THROW(ReplaceWith("SetHp(", "x", true, false), EKmseError);
  EXPECT_EQ(Editor->text(), "SetHp(1, a)\nSetHp(2, b)");
}

TEST_F(FindReplaceTest, DialogsShareOptionsAndHistory)
{
  FindWith("beta", 1);
  FindWith("alpha", 1);
  FindWith("beta", 1);
  Dialog = [](QDialog& d) {
    auto& form = static_cast<TReplaceForm&>(d);
    EXPECT_EQ(form.optDirection->ItemIndex(), 1);
    QStringList items;
    for (int i = 0; i < form.cboSearchText->count(); ++i)
      items.append(form.cboSearchText->itemText(i));
    // Three searches with two distinct texts leave two history entries, and backward direction
    // from the find dialog carries over to the replace dialog.
    EXPECT_EQ(items, (QStringList{"alpha", "beta"}));
  };
  Editor->setCursorPosition(0, 0);
  Commands.Replace(Editor);

  // OK with an empty text warns and keeps the dialog open.
  TSearchForm form;
  form.cboSearchText->setEditText({});
  // Empty text disables OK; running it anyway only warns and leaves SearchText empty.
  EXPECT_FALSE(form.acOK->isEnabled());
  Messages.clear();
  form.acOKExecute();
  EXPECT_EQ(Messages, QStringList{DKConsts().SBLANK_SEARCH_STRING_WARNING()});
  EXPECT_TRUE(form.SearchText().isEmpty());
}

TEST(ReplaceQueryPlace, GoesAboveInTheLowerThirdAndStaysInsideTheArea)
{
  const QRect area(100, 100, 600, 300); // lower third starts at y 300
  const QSize box(329, 95);
  struct RCase {
    const char* What;
    int X, Y1, Y2;
    QPoint Expected;
  };
  const QList<RCase> cases = {
      {"below the match", 200, 150, 165, {200, 169}},
      {"above the match in the lower third", 200, 300, 315, {200, 300 - 95 - 4}},
      {"two thirds exactly is not below", 200, 285, 300, {200, 304}},
      {"kept inside the right edge", 600, 150, 165, {700 - 329, 169}},
  };
  for (const RCase& c : cases)
    EXPECT_EQ(ReplaceQueryPlace(area, box, c.X, c.Y1, c.Y2), c.Expected) << c.What;
  // A box wider than the area is centred over it.
  EXPECT_EQ(ReplaceQueryPlace(QRect(100, 100, 300, 300), QSize(329, 95), 150, 120, 135).x(), 100 - 14);
}

} // namespace
