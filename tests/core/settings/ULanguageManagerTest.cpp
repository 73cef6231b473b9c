/*
 * Tests TLanguageFile parsing and TLanguageManager. The manager loads translation files from a
 * folder and applies them to registered QObject trees. Entries are "objectName.property=value"
 * lines under a section named after the registered top-level object. Switching language writes
 * matching properties on that object and its descendants and emits LanguageChanged. Switching back
 * to the default restores the source texts.
 */
#include "core/settings/ULanguageManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// MEMBER makes text and toolTip writable through setProperty, which is how the manager reaches
// them. version has only READ, so it cannot be set. The .moc include at the end of the file
// supplies Q_OBJECT's code.
class TFakeWidget : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString text MEMBER FText)
  Q_PROPERTY(QString toolTip MEMBER FToolTip)
  Q_PROPERTY(QString version READ Version)

public:
  TFakeWidget(const QString& name, QObject* parent, const QString& text)
      : QObject(parent), FText(text), FToolTip(text + " tip")
  {
    setObjectName(name);
  }
  // Reads through the property system to see what the manager wrote.
  QString Text() const { return property("text").toString(); }
  QString ToolTip() const { return property("toolTip").toString(); }
  QString Version() const { return QStringLiteral("1"); }

private:
  QString FText;
  QString FToolTip;
};

void WriteFile(const QString& fileName, const QByteArray& bytes)
{
  QFile file(fileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// The file starts with the UTF-8 byte order mark, uses CRLF endings and gives ID in hex (0x407 =
// 1031). Its values contain "\n" and "\\" escapes, and it adds a read-only property, an unknown
// property and a key without a dot.
const QByteArray GermanFile = "\xEF\xBB\xBF; comment\r\n[Language]\r\nID=0x407\r\nName=Deutsch\r\n"
                              "[Constants]\r\nSOPTIONS_LANG=Sprache\r\n"
                              "[MainForm]\r\nMainForm.text=Hauptfenster\r\nacSave.text=&Speichern\r\n"
                              "acSave.toolTip= Zeile 1\\nZeile 2\\\\n\r\nacSave.version=2\r\n"
                              "acSave.bogus=x\r\nnodot=x\r\n";

} // namespace

TEST(LanguageFile, RejectsFilesThatAreNotTranslations)
{
  struct RCase {
    QByteArray Bytes;
    const char* Problem;
  };
  // A single NUL byte marks an otherwise valid file as not text. An ID of 70000 or a non-numeric
  // ID counts as missing, and so does a blank name.
  const RCase cases[] = {
      {QByteArray("\x00\x01\x02\xFF\xFE", 5), "not a UTF-8 text file"},
      {QByteArray("[Language]\nID=1031\nName=Deutsch\n") + '\0', "not a UTF-8 text file"},
      {"[Constants]\nSOPTIONS_LANG=x\n", "no language identifier"},
      {"[Language]\nID=70000\nName=X\n", "no language identifier"},
      {"[Language]\nID=Deutsch\nName=X\n", "no language identifier"},
      {"[Language]\nID=1031\nName=  \n", "no language name"},
  };
  for (const RCase& c : cases) {
    QString problem;
    EXPECT_FALSE(TLanguageFile::Parse(c.Bytes, &problem));
    EXPECT_TRUE(problem.startsWith(c.Problem)) << problem.toStdString();
  }
  QString problem;
  const auto file = TLanguageFile::Parse(GermanFile, &problem);
  ASSERT_TRUE(file) << problem.toStdString();
  EXPECT_EQ(file->Id, 1031);
  EXPECT_EQ(file->Name, "Deutsch");
  // The escape "\n" becomes a line break and "\\n" becomes a backslash followed by n. The leading
  // space of the value is kept.
  EXPECT_EQ(file->Sections["MainForm"]["acSave.toolTip"], " Zeile 1\nZeile 2\\n");
}

TEST(LanguageManager, ScansOneFolderAndListsTheDefaultLanguageFirst)
{
  QTemporaryDir dir;
  WriteFile(dir.filePath("German.lng"), GermanFile);
  // Of the other files, three are rejected: PNG-like bytes, a file without a [Language] header,
  // and a second file for 1031. The .txt file is outside the pattern and the sub folder is not
  // searched.
  WriteFile(dir.filePath("Binary.lng"), QByteArray("\x89PNG\r\n\x1A\n\0\0", 10));
  WriteFile(dir.filePath("NoHeader.lng"), "[Constants]\nSVERSION=v\n");
  WriteFile(dir.filePath("Zweites.lng"), "[Language]\nID=1031\nName=Deutsch 2\n");
  WriteFile(dir.filePath("notes.txt"), "[Language]\nID=1036\nName=Francais\n");
  QDir(dir.path()).mkdir("sub");
  WriteFile(dir.filePath("sub/French.lng"), "[Language]\nID=1036\nName=Francais\n");

  TLanguageManager manager;
  QStringList problems;
  // Returns the number of languages added, and the problems list gets one entry per rejected file.
  EXPECT_EQ(manager.ScanForLanguages(dir.path(), "*.lng", &problems), 1);
  EXPECT_EQ(problems.size(), 3); // binary, no header, language repeated
  EXPECT_EQ(manager.LanguageCount(), 2);
  // Index 0 is the built-in Russian, listed without any file.
  EXPECT_EQ(manager.LanguageId(0), 1049);
  EXPECT_EQ(manager.LanguageName(0), QStringLiteral("Русский"));
  EXPECT_EQ(manager.LanguageId(1), 1031);
  EXPECT_EQ(manager.LanguageName(1), "Deutsch");
  EXPECT_EQ(manager.IndexOfLanguage(1049), 0);
  EXPECT_EQ(manager.IndexOfLanguage(1031), 1);
  EXPECT_EQ(manager.IndexOfLanguage(1036), -1);
  // An index past the end gives 0.
  EXPECT_EQ(manager.LanguageId(2), 0);

  EXPECT_EQ(TLanguageManager().ScanForLanguages(dir.filePath("missing")), 0);
}

TEST(LanguageManager, TranslatesRegisteredObjectsByNameAndRestoresTheSourceTexts)
{
  QTemporaryDir dir;
  WriteFile(dir.filePath("German.lng"), GermanFile);
  TLanguageManager manager;
  manager.ScanForLanguages(dir.path());
  int changed = 0;
  // Counts how often LanguageChanged is emitted.
  QObject::connect(&manager, &TLanguageManager::LanguageChanged, [&] { ++changed; });

  TFakeWidget form("MainForm", nullptr, QStringLiteral("Главное окно"));
  auto* toolbar = new TFakeWidget("toolbar", &form, "bar");
  auto* save = new TFakeWidget("acSave", toolbar, QStringLiteral("Сохранить"));
  // Two objects with the same name in different branches both receive the "acSave" entries.
  auto* otherSave = new TFakeWidget("acSave", &form, QStringLiteral("Сохранить"));
  TFakeWidget unregistered("Other", nullptr, "x");
  new TFakeWidget("acSave", &unregistered, QStringLiteral("Сохранить"));
  // Only the form is registered; its descendants are reached through it.
  manager.Register(&form);

  manager.SetCurrentLanguage(1031);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(form.Text(), "Hauptfenster");
  EXPECT_EQ(save->Text(), "&Speichern");
  EXPECT_EQ(otherSave->Text(), "&Speichern");
  EXPECT_EQ(save->ToolTip(), " Zeile 1\nZeile 2\\n");
  EXPECT_EQ(save->property("version").toString(), "1"); // read-only: left alone
  EXPECT_FALSE(save->property("bogus").isValid());      // unknown: no property added
  EXPECT_EQ(unregistered.findChild<TFakeWidget*>("acSave")->Text(), QStringLiteral("Сохранить"));
  EXPECT_EQ(manager.Constant("SOPTIONS_LANG"), "Sprache");
  EXPECT_TRUE(manager.Constant("SVERSION").isNull());

  manager.SetCurrentLanguage(1031); // no change, no signal
  EXPECT_EQ(changed, 1);

  delete otherSave; // a destroyed object is simply forgotten
  // 1036 has no translation, so the default 1049 takes effect. The signal fires because the
  // language did change from 1031.
  manager.SetCurrentLanguage(1036); // no translation: the default language
  EXPECT_EQ(manager.CurrentLanguage(), 1049);
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(form.Text(), QStringLiteral("Главное окно"));
  EXPECT_EQ(save->Text(), QStringLiteral("Сохранить"));
  EXPECT_EQ(save->ToolTip(), QStringLiteral("Сохранить tip"));
  EXPECT_TRUE(manager.Constant("SOPTIONS_LANG").isNull());

  {
    // late is destroyed at the closing brace while still registered.
    TFakeWidget late("MainForm", nullptr, "late");
    manager.SetCurrentLanguage(1031);
    manager.Register(&late); // registered while German is in force: translated at once
    EXPECT_EQ(late.Text(), "Hauptfenster");
  }
  manager.SetCurrentLanguage(1049); // the destroyed registered object is skipped
  EXPECT_EQ(form.Text(), QStringLiteral("Главное окно"));
}

#include "ULanguageManagerTest.moc"
