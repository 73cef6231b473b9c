#pragma once
#include <QString>
#include <QStringList>

// Where the program's data folders (Libs, Languages, Dictionaries) are looked up, in order:
// beside the program (the build folder and portable copies), then ../share/kmse relative to
// the program (an installed program), then the user's data folder (~/.local/share/kmse).
QStringList DataFolderCandidates(const QString& name, const QString& programDir, const QString& userDataDir);

// The first candidate that is a folder; the one beside the program when none is, so that a
// message about a missing folder names the place the rule starts with. Not ending in "/".
QString FindDataFolder(const QString& name, const QString& programDir, const QString& userDataDir);
QString FindDataFolder(const QString& name);

// The user's data folder of the program (the last candidate's parent).
QString UserDataFolder();

// An installed program has ../share/kmse beside its folder. That folder is the system's,
// writable when run as root, and the user's own files do not belong there.
bool IsInstalledProgram(const QString& programDir);

// Where the user's own file of a data folder goes (user.dic of Dictionaries): the folder in use
// when the program is not installed and the folder can be written (or created), else the one
// in the user's data folder. Never a folder ahead of the one in use: it would hide that one.
QString WritableDataFolder(const QString& name, const QString& programDir, const QString& userDataDir);
QString WritableDataFolder(const QString& name);
