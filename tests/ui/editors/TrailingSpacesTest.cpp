#include "ui/editors/UTrailingSpaces.h"

#include <Qsci/qsciscintilla.h>
#include <QTest>
#include <gtest/gtest.h>

namespace {
void MoveTo(QsciScintilla& editor, int line, int index)
{
  editor.setCursorPosition(line, index);
  QTest::qWait(30); // the editor reports the move when it paints; the trim runs after that
}
} // namespace

TEST(TrailingSpaces, OnlyTheLinesTheUserEditedAreTrimmedOnceLeft)
{
  QsciScintilla editor;
  editor.show(); // caret moves are reported as the editor paints
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
  auto* trimmer = new TTrailingSpaceTrimmer(&editor);
  editor.setText(QStringLiteral("a  \nb \t\nc  \n"));
  trimmer->Forget();

  MoveTo(editor, 0, 3);
  QTest::keyClicks(&editor, QStringLiteral(" x  "));
  EXPECT_EQ(editor.text(0), QStringLiteral("a   x  \n")) << "the caret's line is left alone";
  MoveTo(editor, 2, 0);
  EXPECT_EQ(editor.text(), QStringLiteral("a   x\nb \t\nc  \n"));

  // Undo gives the blanks back and does not count as an edit.
  editor.undo();
  MoveTo(editor, 1, 0);
  EXPECT_EQ(editor.text(0), QStringLiteral("a   x  \n"));

  // A line break typed after blanks: the line left behind is trimmed, the new one is the caret's.
  MoveTo(editor, 2, 3);
  QTest::keyClick(&editor, Qt::Key_Return);
  MoveTo(editor, 3, 0);
  EXPECT_EQ(editor.text(), QStringLiteral("a   x  \nb \t\nc\n\n"));
}

// Lines left together are trimmed as one step: the editor's changes come while the trimmer
// says so, and one Trimmed() after them (a page refreshes once, not once a line).
TEST(TrailingSpaces, LinesLeftTogetherAreTrimmedAsOneStep)
{
  QsciScintilla editor;
  editor.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
  auto* trimmer = new TTrailingSpaceTrimmer(&editor);
  editor.setText(QStringLiteral("a\nb\nc\nd\n"));
  trimmer->Forget();
  MoveTo(editor, 0, 1);
  editor.insert(QStringLiteral(" \n1 \n2 \n3  ")); // four edited lines; the caret stays on the first
  int changesOutside = 0, trims = 0;
  QObject::connect(&editor, &QsciScintilla::textChanged, [&] { changesOutside += !trimmer->IsTrimming(); });
  QObject::connect(trimmer, &TTrailingSpaceTrimmer::Trimmed, [&] { ++trims; });

  MoveTo(editor, 5, 0);
  EXPECT_EQ(editor.text(), QStringLiteral("a\n1\n2\n3\nb\nc\nd\n"));
  EXPECT_EQ(changesOutside, 0);
  EXPECT_EQ(trims, 1);
  editor.undo();
  EXPECT_EQ(editor.text(), QStringLiteral("a \n1 \n2 \n3  \nb\nc\nd\n"));
  MoveTo(editor, 4, 0); // nothing left to trim
  EXPECT_EQ(trims, 1);
}
