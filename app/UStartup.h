#pragma once
#include <QString>
#include <QStringList>

// What the command line asks for: kmse [MAP.krp] | --help | --version.
struct RCommandLine {
  QString MapFile;
  bool ShowHelp = false;
  bool ShowVersion = false;
  QString Error; // set for an unknown option or a second map file
};

RCommandLine ParseCommandLine(const QStringList& arguments); // without the program's name
QString UsageText();
// Which data folder each kind of data comes from for a program in programDir, and which are missing.
QString DataFoldersText(const QString& programDir, const QString& userDataDir);

// Start-up and end of the program: the process-wide objects, the language, the main window,
// the event loop, and the options written at the end. Returns the exit status.
int RunKmse(int argc, char** argv);
