/*
 * Builds the data-folder search paths with QDir and checks them on disk with QFileInfo at every
 * call, with no caching. FindDataFolder picks the first existing candidate, and WritableDataFolder
 * builds on it to choose where user files go. The parameterless overloads supply the running
 * program's folder and the user data folder.
 */
#include "core/settings/UDataFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QStringList DataFolderCandidates(const QString& name, const QString& programDir, const QString& userDataDir)
{
  const QDir program(programDir);
  // cleanPath folds the "..", so a program dir "/usr/bin" with name "Libs" gives
  // "/usr/share/kmse/Libs".
  return {QDir::cleanPath(program.filePath(name)),
          QDir::cleanPath(program.filePath(QStringLiteral("../share/kmse/") + name)),
          QDir::cleanPath(QDir(userDataDir).filePath(name))};
}

QString FindDataFolder(const QString& name, const QString& programDir, const QString& userDataDir)
{
  const QStringList candidates = DataFolderCandidates(name, programDir, userDataDir);
  for (const QString& folder : candidates)
    if (QFileInfo(folder).isDir())
      return folder;
  return candidates.first();
}

QString FindDataFolder(const QString& name)
{
  return FindDataFolder(name, QCoreApplication::applicationDirPath(), UserDataFolder());
}

QString UserDataFolder()
{
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("kmse"));
}

bool IsInstalledProgram(const QString& programDir)
{
  return QFileInfo(QDir(programDir).filePath(QStringLiteral("../share/kmse"))).isDir();
}

QString WritableDataFolder(const QString& name, const QString& programDir, const QString& userDataDir)
{
  const QString folder = FindDataFolder(name, programDir, userDataDir);
  const QFileInfo info(folder);
  // A folder that does not exist yet is judged by its parent, that is, by whether it could be
  // created there.
  const bool writable = info.isDir() ? info.isWritable() : QFileInfo(info.path()).isWritable();
  if (writable && !IsInstalledProgram(programDir))
    return folder;
  // The last candidate is the one in the user's data folder.
  return DataFolderCandidates(name, programDir, userDataDir).last();
}

QString WritableDataFolder(const QString& name)
{
  return WritableDataFolder(name, QCoreApplication::applicationDirPath(), UserDataFolder());
}
