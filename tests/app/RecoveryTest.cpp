// Unsaved work survives a crash: an editor process edits three pages and is killed; the next
// start offers the edits back and they save byte for byte.
#include "app/UInputQuery.h"
#include "app/UMainForm.h"
#include "core/map/UKRPManager.h"
#include "core/map/UMapManager.h"
#include "core/map/URecoveryStore.h"
#include "core/settings/UAppIniOptions.h"
#include "core/settings/UDKConsts.h"
#include "ui/UMessages.h"
#include "support/UZipFixture.h"

#include <Qsci/qsciscintilla.h>
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <csignal>

namespace {
const QString MapDir = QStringLiteral("Maps/SingleMissions/M/");
const QString Script = MapDir + QStringLiteral("MapScript.lua");
const QString Notes = MapDir + QStringLiteral("notes.txt");
const QString Fresh = MapDir + QStringLiteral("fresh.lua");
const char ChildVariable[] = "KMSE_RECOVERY_CHILD_PACKAGE";
const char ChildDataVariable[] = "KMSE_RECOVERY_CHILD_DATA"; // the test program sets its own XDG_DATA_HOME

template <size_t N> QByteArray Bytes(const char (&text)[N]) { return QByteArray(text, N - 1); }

// A NUL and a byte cp1251 leaves undefined in the script, UTF-16 text in the notes.
void WriteFixturePackage(const QString& package)
{
  const QString notes = QStringLiteral("Привет\r\nмир");
  WritePackage(package, {
      {MapDir + QStringLiteral("map.xdb"), "<AdvMapDesc><MapScript href=\"MapScript.xdb#xpointer(/Script)\"/></AdvMapDesc>"},
      {MapDir + QStringLiteral("MapScript.xdb"), "<Script><FileName href=\"MapScript.lua\"/></Script>"},
      {Script, Bytes("a = \"\x98\"\r\nb = \"\0\"\r\n")},
      {Notes, QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(notes.utf16()), notes.size() * 2)},
  });
}

QByteArray Utf16Le(const QString& s) { return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2); }

// Message and input boxes answered as a user who says yes and names the new file "fresh.lua".
struct RAnswers {
  RAnswers()
  {
    FMessages = SetMessageHandler([](TMessageKind, const QString&) { return true; });
    FChoices = SetChoiceHandler([this](const QString&, const QStringList&) { return ++Asked, 0; });
    FInput = SetInputQueryHandler([](const QString&, const QString&, QString& value) {
      value = QStringLiteral("fresh.lua");
      return true;
    });
  }
  ~RAnswers()
  {
    SetMessageHandler(FMessages);
    SetChoiceHandler(FChoices);
    SetInputQueryHandler(FInput);
  }
  int Asked = 0;
  TMessageHandler FMessages;
  TChoiceHandler FChoices;
  TInputQueryHandler FInput;
};

QsciScintilla* EditorOf(TMainForm& form, const QString& path)
{
  const int index = AppController().IndexOfPage(path);
  auto* frame = index < 0 ? nullptr : dynamic_cast<TCommonTabbedEditorFrame*>(form.GetPage(index).Editor);
  return frame ? frame->GetTextEditor() : nullptr;
}

int RecoveryFiles()
{
  return int(QDir(TRecoveryStore::DefaultFolder()).entryList({"*.kmserec"}, QDir::Files).size());
}
} // namespace

// The editor process the test below kills: it runs only when started by it.
TEST(RecoveryChild, EditThreePagesAndWait)
{
  const QString package = qEnvironmentVariable(ChildVariable);
  if (package.isEmpty())
    GTEST_SKIP() << "started by UnsavedEditsOfThreePagesSurviveAKill";
  qputenv("XDG_DATA_HOME", qgetenv(ChildDataVariable));
  RAnswers answers;
  AppIniOptions() = TAppIniOptions();
  AppIniOptions().OpenMapXDB = false;
  TMainForm form;
  form.show();
  ASSERT_TRUE(form.OpenMap(package));
  form.OpenPage(Notes, Notes);
  form.CreateEntry(nekLuaFile);
  ASSERT_EQ(form.GetPageCount(), 3);
  // A moment between the pages, so that their copies are written in this order.
  EditorOf(form, Script)->insertAt(QStringLiteral("-- edited\r\n"), 0, 0);
  QTest::qWait(20);
  EditorOf(form, Notes)->append(QStringLiteral("!"));
  QTest::qWait(20);
  EditorOf(form, Fresh)->insert(QStringLiteral("x = 1"));
  // The copies are written once typing has paused.
  for (int i = 0; i < 200 && RecoveryFiles() < 3; ++i)
    QTest::qWait(50);
  ASSERT_EQ(RecoveryFiles(), 3);
  printf("READY\n");
  fflush(stdout);
  QTest::qWait(60000); // killed long before
}

TEST(Recovery, UnsavedEditsOfThreePagesSurviveAKill)
{
  QTemporaryDir dir;
  const QString package = dir.filePath(QStringLiteral("m.krp"));
  WriteFixturePackage(package);
  const QByteArray data = QFile::encodeName(dir.filePath(QStringLiteral("data")));
  const QByteArray oldData = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", data);

  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(ChildVariable), package);
  env.insert(QString::fromLatin1(ChildDataVariable), QFile::decodeName(data));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=RecoveryChild.*")});
  ASSERT_TRUE(child.waitForStarted());
  QByteArray output;
  while (!output.contains("READY") && child.waitForReadyRead(30000))
    output += child.readAllStandardOutput();
  ASSERT_TRUE(output.contains("READY")) << output.toStdString() << child.readAllStandardError().toStdString();
  ::kill(pid_t(child.processId()), SIGKILL);
  ASSERT_TRUE(child.waitForFinished());
  EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
  ASSERT_EQ(RecoveryFiles(), 3);

  {
    RAnswers answers;
    AppIniOptions() = TAppIniOptions();
    AppIniOptions().OpenMapXDB = false;
    TMainForm form;
    ASSERT_TRUE(form.OpenMap(package));
    EXPECT_EQ(answers.Asked, 1); // one question for all three
    ASSERT_EQ(form.GetPageCount(), 3);
    for (int i = 0; i < 3; ++i)
      EXPECT_TRUE(form.GetPage(i).Editor->IsModified()) << i;
    EXPECT_EQ(form.GetPage(form.GetActivePageIndex()).Editor->GetFileName(), Fresh); // edited last
    for (int i = 0; i < 3; ++i) {
      form.PageControl()->setCurrentIndex(i);
      form.SavePage();
      EXPECT_FALSE(form.GetPage(i).Editor->IsModified()) << i;
    }
    EXPECT_EQ(RecoveryFiles(), 0);
  }
  TKRPManager saved;
  saved.Open(package);
  EXPECT_EQ(saved.Extract(u'/' + Script).value(), Bytes("-- edited\r\na = \"\x98\"\r\nb = \"\0\"\r\n"));
  EXPECT_EQ(saved.Extract(u'/' + Notes).value(), "\xFF\xFE" + Utf16Le(QStringLiteral("Привет\r\nмир!\r\n")));
  EXPECT_EQ(saved.Extract(u'/' + Fresh).value(), "x = 1\r\n");

  // Edits given up at a clean exit leave nothing to recover.
  {
    RAnswers answers;
    TMainForm form;
    ASSERT_TRUE(form.OpenMap(package));
    EditorOf(form, Script)->insert(QStringLiteral("-- more"));
    for (int i = 0; i < 100 && RecoveryFiles() < 1; ++i)
      QTest::qWait(50);
    EXPECT_EQ(RecoveryFiles(), 1);
    EXPECT_TRUE(form.close()); // the user agrees to drop the changes
  }
  EXPECT_EQ(RecoveryFiles(), 0);
  qputenv("XDG_DATA_HOME", oldData);
}
