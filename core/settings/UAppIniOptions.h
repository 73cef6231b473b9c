#pragma once
#include "core/settings/UIniDocument.h"
#include "core/settings/UMRUOpenFiles.h"

#include <QString>
#include <cstdint>

// The program's settings, read from the options file at start and written back at the end.
// The fields are the one current truth for every part of the program; the file is a copy.
class TAppIniOptions {
public:
  TAppIniOptions() = default;
  // Reads the file at once; a missing file gives the defaults.
  explicit TAppIniOptions(const QString& fileName);

  QString FileName() const { return FFileName; }
  // Empty after a successful read or when the file does not exist; otherwise why the file
  // could not be read. Such a file is left alone by Save, so it is never lost.
  QString LoadError() const { return FLoadError; }

  // Reads FileName (every key of the table; recent files last).
  void Load();
  // Writes every value back into IniFile and replaces the file through a temporary file and a
  // rename. False and *error set when the file cannot be written or was unreadable at load.
  bool Save(QString* error = nullptr);

  int32_t Lang = 0;                // COMMON/LANG: language identifier, 0 = detect at start
  int32_t CodePage = 1251;         // COMMON/CodePage: legacy code page of the game's files
  QString KLDRPath;                // PATH/KLDRPath: game installation folder as typed
  bool OpenMapXDB = true;          // STARTUP/OpenMapXDB: open map.xdb in a page
  bool OpenMapScriptLUA = true;    // STARTUP/OpenMapScriptLUA: open the map's script
  uint8_t OpenFolders = 0;         // STARTUP/OpenFolders: 0 none, 1 map folder, 2 + inside, 3 all
  bool UseGetMapDataPath = false;  // LUA_EDITOR/UseGetMapDataPath
  bool UseLongParamsDesc = true;   // LUA_EDITOR/UseLongParamsDesc
  bool SpellCheck = false;         // LUA_EDITOR/SpellCheck: mark unknown words in strings and comments
  // LUA_EDITOR/Lint...: the script warnings, each kind on or off
  bool LintUndefinedGlobals = true;  // LintUndefinedGlobals: globals nothing defines
  bool LintArgumentCount = true;     // LintArgumentCount: library calls with too many or few arguments
  bool LintUnusedLocals = true;      // LintUnusedLocals
  bool LintShadowing = true;         // LintShadowing: a local hiding another
  bool LintLibraryAssignment = true; // LintLibraryAssignment: a library function's name assigned
  TMRUOpenFiles MRUFiles;          // FILES/0..9, key 0 the most recent

  TIniDocument IniFile; // everything read, unknown sections and keys included

private:
  QString FFileName;
  QString FLoadError;
};

// The process-wide options. Until OpenAppIniOptions points them at a file they hold the
// defaults and Save writes nothing.
TAppIniOptions& AppIniOptions();
// Points the process-wide options at a file, reads it and makes its code page the legacy one.
void OpenAppIniOptions(const QString& fileName);
// The program's path with ".ini" when the program's folder is writable and the program is not an
// installed one (its data in ../share/kmse); otherwise the same file name in configDir.
QString AppIniPath(const QString& programFile, const QString& configDir);
// AppIniPath of this program and the user's configuration folder.
QString DefaultAppIniPath();
