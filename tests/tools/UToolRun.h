#pragma once
#include <QProcess>
#include <QStringList>

// One run of the kmse-tool binary under test.
struct RToolRun {
  int Exit = -1;
  QByteArray Bytes; // stdout as written
  QString Out;      // stdout as UTF-8 text
  QString Err;
};

inline RToolRun RunTool(const QStringList& args)
{
  QProcess process;
  process.start(QStringLiteral(KMSE_TOOL), args);
  process.waitForFinished(60000);
  RToolRun run;
  run.Exit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.Bytes = process.readAllStandardOutput();
  run.Out = QString::fromUtf8(run.Bytes);
  run.Err = QString::fromUtf8(process.readAllStandardError());
  return run;
}
