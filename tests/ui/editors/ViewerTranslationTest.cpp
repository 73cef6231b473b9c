#include "core/settings/ULanguageManager.h"
#include "ui/editors/UUnkFrame.h"
#include "ui/editors/UUnkFrame_ByteViewer.h"
#include "ui/editors/UXMLFrame.h"
#include "ui/editors/UXMLFrame_TreeModel.h"

#include <QGroupBox>
#include <QLabel>
#include <QTabBar>
#include <gtest/gtest.h>

// The frames' sections of the shipped English file reach their controls whatever object name
// the main window gives the frame, and switching back restores the Russian texts.
TEST(ViewerTranslation, EnglishFileTranslatesBothFrames)
{
  QString error;
  auto english = TLanguageFile::Load(QStringLiteral(KMSE_SOURCE_DIR "/resources/Languages/English.lng"), &error);
  ASSERT_TRUE(english) << error.toStdString();
  LanguageManager().AddLanguage(*english); // false when another test loaded it already

  TXMLFrame xml;
  xml.setObjectName(QStringLiteral("TXMLFrame_7"));
  TUnkFrame unk;
  unk.setObjectName(QStringLiteral("TUnkFrame_8"));
  LanguageManager().SetCurrentLanguage(TLanguageManager::English);
  auto* tabs = xml.findChild<QTabBar*>(QStringLiteral("JvTabBar1"));
  EXPECT_EQ(tabs->tabText(0), QStringLiteral("Tree"));
  EXPECT_EQ(tabs->tabText(1), QStringLiteral("Text"));
  EXPECT_EQ(xml.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Filter"));
  EXPECT_EQ(xml.TreeModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Element/Attribute"));
  EXPECT_EQ(unk.findChild<QGroupBox*>(QStringLiteral("GroupBox2"))->title(), QStringLiteral(" View mode "));
  EXPECT_EQ(unk.Viewer()->EmptyCaption, QStringLiteral("No file loaded"));

  LanguageManager().SetCurrentLanguage(TLanguageManager::Russian);
  EXPECT_EQ(tabs->tabText(0), QStringLiteral("Дерево"));
  EXPECT_EQ(xml.TreeModel()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Значение"));
  EXPECT_EQ(unk.findChild<QGroupBox*>(QStringLiteral("GroupBox1"))->title(), QStringLiteral(" Содержимое файла "));
}
