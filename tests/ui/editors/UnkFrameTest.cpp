/*
 * Tests the page for files that have no editor of their own. It keeps its own copy of the bytes
 * and shows them in a byte viewer in text, hex or Unicode mode, chosen with radio buttons. As a
 * page it reports not modified, refuses to save and offers no text editor.
 */
#include "ui/editors/UUnkFrame.h"
#include "ui/editors/UUnkFrame_ByteViewer.h"

#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

TEST(UnkFrame, LoadsOwnCopyInTextModeAndSwitchesModes)
{
  QByteArray content = "first line\nsecond line\n";
  TUnkFrame frame;
  frame.resize(600, 400);
  EXPECT_FALSE(frame.Viewer()->HasContent()); // "No file loaded"
  frame.LoadContent(nullptr, QStringLiteral("Maps/A/tex/stone.dds"), content);
  EXPECT_EQ(frame.GetCaption(), QStringLiteral("stone.dds"));
  EXPECT_EQ(frame.GetImageIndex(), 4);
  EXPECT_FALSE(frame.IsModified());
  EXPECT_FALSE(frame.Save());
  EXPECT_EQ(frame.GetTextEditor(), nullptr);
  EXPECT_EQ(frame.Mode(), vmText);
  EXPECT_TRUE(frame.findChild<QRadioButton*>(QStringLiteral("chkModeText"))->isChecked());
  const QStringList text = frame.Viewer()->VisibleText();
  EXPECT_EQ(text, QStringList({"first line", "second line"}));

  // Hex mode still shows "66 69", the ASCII codes of the lower-case "fi" that was loaded, so the
  // page kept its own bytes.
  content[0] = 'F'; // the caller's bytes change, the page's do not
  frame.findChild<QRadioButton*>(QStringLiteral("chkModeHex"))->click();
  EXPECT_EQ(frame.Mode(), vmHex);
  EXPECT_TRUE(frame.Viewer()->VisibleText().value(0).startsWith(QStringLiteral("00000000  66 69")));
  frame.findChild<QRadioButton*>(QStringLiteral("chkModeUnicode"))->click();
  EXPECT_EQ(frame.Mode(), vmUnicode);
  frame.findChild<QRadioButton*>(QStringLiteral("chkModeText"))->click();
  EXPECT_EQ(frame.Viewer()->VisibleText(), text);
}

TEST(UnkFrame, EmptyAndLargeFiles)
{
  TUnkFrame empty;
  empty.LoadContent(nullptr, QStringLiteral("empty.bin"), {});
  // Empty content still counts as loaded, unlike a frame that was never given any content.
  EXPECT_TRUE(empty.Viewer()->HasContent());
  EXPECT_TRUE(empty.Viewer()->VisibleText().isEmpty());

  // one line of 32 MB: only the rows in sight are laid out, both ends reachable
  TUnkFrame big;
  big.resize(500, 300);
  // 32 << 20 is 33,554,432 bytes with no line break, all 'z' except a final 'E'.
  QByteArray bytes(32 << 20, 'z');
  bytes.back() = 'E';
  big.LoadContent(nullptr, QStringLiteral("big.bin"), bytes);
  TByteViewer* viewer = big.Viewer();
  QTest::keyClick(viewer, Qt::Key_End);
  EXPECT_TRUE(viewer->VisibleText().last().endsWith(u'E'));
  QTest::keyClick(viewer, Qt::Key_Up);
  // One row up from the end, the bottom visible row now ends in 'z' rather than 'E'.
  EXPECT_TRUE(viewer->VisibleText().value(viewer->VisibleRows() - 1).endsWith(u'z'));
  QTest::keyClick(viewer, Qt::Key_Home);
  EXPECT_EQ(viewer->TopOffset(), 0);
  QTest::keyClick(viewer, Qt::Key_PageDown);
  // PageDown moves the top offset by the number of visible rows times the bytes per row.
  EXPECT_EQ(viewer->TopOffset(), qint64(viewer->VisibleRows()) * viewer->View().Columns());
}
