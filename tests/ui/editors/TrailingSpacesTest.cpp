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
