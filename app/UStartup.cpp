/*
 * Runs the program from its command line to its exit status. Help and version are answered from
 * the raw arguments with no GUI application. Otherwise the arguments are parsed again after Qt has
 * removed its own, the process-wide objects are created in a fixed order, the start language is
 * chosen, and the main window runs the event loop. Options and the user dictionary are saved after
 * the loop ends. TKmseApplication turns any exception thrown while delivering an event into an
 * error report.
 */
#include "app/UStartup.h"

#include "app/UMainForm.h"
#include "app/UQtTranslations.h"
#include "core/base/UProcessSetup.h"
#include "core/settings/UAppIniOptions.h"
#include "core/settings/UDataFolders.h"
#include "core/settings/UDKConsts.h"
#include "core/settings/ULanguageManager.h"
#include "core/settings/UStartLanguage.h"
#include "core/spell/USynSpellCheck.h"
#include "ui/UAppController.h"
#include "ui/UErrorReport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <cstdio>

namespace {
// Last line of defence: an error that escaped a command's own boundary is reported here
// instead of crossing the event loop.
class TKmseApplication : public QApplication {
public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override
  {
    try {
      return QApplication::notify(receiver, event);
    } catch (...) {
      ReportError(nullptr, std::current_exception());
      // The event counts as not handled.
      return false;
    }
  }
};

void Print(FILE* stream, const QString& text)
{
  // Converted with the local 8-bit encoding, the same one used to read argv.
  std::fputs(text.toLocal8Bit().constData(), stream);
}
} // namespace

RCommandLine ParseCommandLine(const QStringList& arguments)
{
  RCommandLine line;
  bool optionsEnd = false;
  for (const QString& arg : arguments) {
    // "--" ends the options, so a later "-h" is taken as a map file; a lone "-" is a file name
    // too. Parsing goes on after an error and keeps the last error found: "a.krp b.krp" gives
    // MapFile a.krp and an error for b.krp.
    if (!optionsEnd && arg == u"--")
      optionsEnd = true;
    else if (!optionsEnd && (arg == u"--help" || arg == u"-h"))
      line.ShowHelp = true;
    else if (!optionsEnd && (arg == u"--version" || arg == u"-v"))
      line.ShowVersion = true;
    else if (!optionsEnd && arg.startsWith(u'-') && arg.size() > 1)
      line.Error = QStringLiteral("unknown option: %1").arg(arg);
    else if (line.MapFile.isEmpty())
      line.MapFile = arg;
    else
      line.Error = QStringLiteral("only one map file can be opened: %1").arg(arg);
  }
  return line;
}

QString UsageText()
{
  return QStringLiteral("Usage: kmse [MAP.krp]\n"
                        "Kaldr Map Scripts Editor: edits the scripts and files of a map package.\n\n"
                        "  MAP.krp        the map package to open\n"
                        "  -h, --help     show this help and exit\n"
                        "  -v, --version  show the version and exit\n\n"
                        "Options file: kmse.ini beside the program when its folder is writable\n"
                        "and it is not installed, else kmse.ini in the user's configuration folder.\n"
                        "Data folders (Libs, Languages, Dictionaries): the first that exists of\n"
                        "beside the program, ../share/kmse relative to it, the user's data folder;\n"
                        "dictionaries come from the system's folder when that one holds none.\n");
}

QString DataFoldersText(const QString& programDir, const QString& userDataDir)
{
  QString text = QStringLiteral("\nData folders of this program:\n");
  for (const char* name : {"Libs", "Languages", "Dictionaries"}) {
    QString folder = FindDataFolder(QLatin1String(name), programDir, userDataDir);
    if (qstrcmp(name, "Dictionaries") == 0) // an empty own folder gives way to the system's
      folder = DictionaryFolderInUse(DictionaryFolders(folder));
    // The width of -13 left-aligns each folder name in a 13-character column before the path.
    text += QStringLiteral("  %1 %2\n")
                .arg(QLatin1String(name), -13)
                .arg(QFileInfo(folder).isDir() ? QDir::toNativeSeparators(folder) : QStringLiteral("(not found)"));
  }
  return text;
}

int RunKmse(int argc, char** argv)
{
  SetUpProcess();
  // Help and version need no window (and no display).
  QStringList raw;
  for (int i = 1; i < argc; ++i)
    raw.append(QString::fromLocal8Bit(argv[i]));
  // Errors from this early parse are ignored, because Qt's own options such as -platform are still
  // in argv and would count as unknown.
  const RCommandLine early = ParseCommandLine(raw);
  if (early.ShowHelp) {
    // Only a core application is made, which is enough for applicationDirPath without a display.
    const QCoreApplication core(argc, argv); // for the program's own folder
    Print(stdout, UsageText() + DataFoldersText(QCoreApplication::applicationDirPath(), UserDataFolder()));
    return 0;
  }
  if (early.ShowVersion) {
    Print(stdout, QStringLiteral("kmse " KMSE_VERSION "\n"));
    return 0;
  }

  TKmseApplication app(argc, argv);
  // Qt has taken its own options (-platform...) out of argv by now.
  QStringList arguments = app.arguments();
  // Drops the program name, as ParseCommandLine expects.
  arguments.removeFirst();
  const RCommandLine line = ParseCommandLine(arguments);
  if (!line.Error.isEmpty()) {
    Print(stderr, QStringLiteral("kmse: %1\n%2").arg(line.Error, UsageText()));
    // Status 2 marks a command-line error; help and version return 0.
    return 2;
  }
  // The application title (message box captions). Not the display name: Qt would append that
  // to every window title.
  QApplication::setApplicationName(QStringLiteral("Kaldr Map Scripts Editor"));
  QApplication::setApplicationVersion(QStringLiteral(KMSE_VERSION));
  // Ties the windows to the installed desktop entry (icon and name in task bars).
  QGuiApplication::setDesktopFileName(QStringLiteral("kmse"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/kmse.svg")));

  // The process-wide objects, in their order: localised texts, options (read now), controller.
  DKConsts();
  OpenAppIniOptions(DefaultAppIniPath());
  AppController();
  // Options that failed to load only produce a warning, and the program still starts.
  if (!AppIniOptions().LoadError().isEmpty())
    qWarning("%s", qPrintable(AppIniOptions().LoadError()));
  SpellChecker().LoadDictionary(QStringLiteral("ru_RU"), DefaultDictionaryFolders());
  SpellChecker().LoadUserDictionary(DefaultUserDictionaryPath(), FormerUserDictionaryPath());

  QStringList problems;
  // Problems met while choosing the language become warnings, not failures.
  ChooseStartLanguage(LanguageManager(), AppIniOptions(),
                      DefaultLanguagesFolder(),
                      DetectSystemUILanguage(), &problems);
  for (const QString& problem : problems)
    qWarning("%s", qPrintable(problem));
  FollowLanguageWithQtTranslations();

  int status = 0;
  {
    // The window lives in this block, so it is destroyed after the controller's host is cleared
    // and the options are saved, and before the user dictionary is written.
    TMainForm window;
    window.show();
    if (!SpellChecker().Problem().isEmpty())
      window.SetStatusText(SpellChecker().Problem());
    if (!line.MapFile.isEmpty())
      window.OpenMap(QDir::fromNativeSeparators(line.MapFile));
    status = app.exec();
    AppController().SetHost(nullptr);
    QString error;
    if (!AppIniOptions().Save(&error))
      qWarning("%s", qPrintable(error));
  }
  QString error;
  if (!SpellChecker().SaveUserDictionary(&error))
    qWarning("%s", qPrintable(error));
  return status;
}
