/*
 * Keeps the program's settings in an INI document held in IniFile, so keys it does not know
 * survive a read and a write. Load resets every field to its default, then overlays the values
 * that were read. Save writes the fields back into the same document and replaces the file
 * atomically. A load error blocks Save, so a file that could not be read is never overwritten.
 * OpenAppIniOptions sets the process-wide instance, and AppIniPath picks either the program's
 * folder or the configuration folder for the file.
 */
#include "core/settings/UAppIniOptions.h"
#include "core/base/UAtomicFile.h"
#include "core/base/UErrors.h"
#include "core/base/ULegacyCodec.h"
#include "core/settings/UDataFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// An options file is a few hundred bytes; anything this large is not ours to rewrite.
constexpr qint64 MaxOptionsFileSize = 4 * 1024 * 1024;

const QString SCommon = QStringLiteral("COMMON");
const QString SPath = QStringLiteral("PATH");
const QString SStartup = QStringLiteral("STARTUP");
const QString SLuaEditor = QStringLiteral("LUA_EDITOR");
const QString SFiles = QStringLiteral("FILES");

} // namespace

TAppIniOptions::TAppIniOptions(const QString& fileName) : FFileName(fileName) { Load(); }

void TAppIniOptions::Load()
{
  // The name is kept aside because assigning a default object below clears FFileName.
  const QString fileName = FFileName;
  *this = TAppIniOptions();
  FFileName = fileName;
  QFile file(FFileName);
  // With no file name or no file, the defaults stand and FLoadError stays empty, so Save may
  // create the file.
  if (FFileName.isEmpty() || !file.exists())
    return;
  // A file that is too large or cannot be opened keeps the defaults and records why; Save then
  // refuses to write.
  if (file.size() > MaxOptionsFileSize)
    FLoadError = QStringLiteral("%1: the file is too large to be an options file").arg(FFileName);
  else if (!file.open(QIODevice::ReadOnly))
    FLoadError = QStringLiteral("%1: %2").arg(FFileName, file.errorString());
  if (!FLoadError.isEmpty())
    return;
  // The read is capped at MaxOptionsFileSize, in case the file grew after the size check.
  IniFile.Parse(file.read(MaxOptionsFileSize));

  Lang = IniFile.ReadInteger(SCommon, QStringLiteral("LANG"), Lang);
  const int codePage = IniFile.ReadInteger(SCommon, QStringLiteral("CodePage"), CodePage);
  // An unsupported code page keeps the default 1251.
  if (IsSupportedCodePage(codePage))
    CodePage = codePage;
  KLDRPath = IniFile.ReadString(SPath, QStringLiteral("KLDRPath"), KLDRPath);
  OpenMapXDB = IniFile.ReadBool(SStartup, QStringLiteral("OpenMapXDB"), OpenMapXDB);
  OpenMapScriptLUA = IniFile.ReadBool(SStartup, QStringLiteral("OpenMapScriptLUA"), OpenMapScriptLUA);
  // Only the four folder modes exist; any other number is a value of the wrong form.
  const int openFolders = IniFile.ReadInteger(SStartup, QStringLiteral("OpenFolders"), OpenFolders);
  // A stored 7, say, leaves OpenFolders at its default of 0.
  if (openFolders >= 0 && openFolders <= 3)
    OpenFolders = uint8_t(openFolders);
  UseGetMapDataPath = IniFile.ReadBool(SLuaEditor, QStringLiteral("UseGetMapDataPath"), UseGetMapDataPath);
  UseLongParamsDesc = IniFile.ReadBool(SLuaEditor, QStringLiteral("UseLongParamsDesc"), UseLongParamsDesc);
  SpellCheck = IniFile.ReadBool(SLuaEditor, QStringLiteral("SpellCheck"), SpellCheck);
  LintUndefinedGlobals = IniFile.ReadBool(SLuaEditor, QStringLiteral("LintUndefinedGlobals"), LintUndefinedGlobals);
  LintArgumentCount = IniFile.ReadBool(SLuaEditor, QStringLiteral("LintArgumentCount"), LintArgumentCount);
  LintUnusedLocals = IniFile.ReadBool(SLuaEditor, QStringLiteral("LintUnusedLocals"), LintUnusedLocals);
  LintShadowing = IniFile.ReadBool(SLuaEditor, QStringLiteral("LintShadowing"), LintShadowing);
  LintLibraryAssignment = IniFile.ReadBool(SLuaEditor, QStringLiteral("LintLibraryAssignment"), LintLibraryAssignment);
  // Recent files are read last, from their own section.
  MRUFiles.LoadFromIni(IniFile, SFiles);
}

bool TAppIniOptions::Save(QString* error)
{
  auto fail = [&](const QString& message) {
    if (error)
      *error = message;
    return false;
  };
  if (FFileName.isEmpty())
    return fail(QStringLiteral("No options file is set."));
  // Writing now would replace an unreadable file with defaults, so the load error is passed on
  // instead.
  if (!FLoadError.isEmpty())
    return fail(FLoadError + QStringLiteral("; it was left unchanged."));

  // Every value goes into IniFile, so sections and keys this class never reads are written back
  // untouched.
  MRUFiles.SaveToIni(IniFile, SFiles);
  IniFile.WriteInteger(SCommon, QStringLiteral("LANG"), Lang);
  IniFile.WriteInteger(SCommon, QStringLiteral("CodePage"), CodePage);
  IniFile.WriteString(SPath, QStringLiteral("KLDRPath"), KLDRPath);
  IniFile.WriteBool(SStartup, QStringLiteral("OpenMapXDB"), OpenMapXDB);
  IniFile.WriteBool(SStartup, QStringLiteral("OpenMapScriptLUA"), OpenMapScriptLUA);
  IniFile.WriteInteger(SStartup, QStringLiteral("OpenFolders"), OpenFolders);
  IniFile.WriteBool(SLuaEditor, QStringLiteral("UseGetMapDataPath"), UseGetMapDataPath);
  IniFile.WriteBool(SLuaEditor, QStringLiteral("UseLongParamsDesc"), UseLongParamsDesc);
  IniFile.WriteBool(SLuaEditor, QStringLiteral("SpellCheck"), SpellCheck);
  IniFile.WriteBool(SLuaEditor, QStringLiteral("LintUndefinedGlobals"), LintUndefinedGlobals);
  IniFile.WriteBool(SLuaEditor, QStringLiteral("LintArgumentCount"), LintArgumentCount);
  IniFile.WriteBool(SLuaEditor, QStringLiteral("LintUnusedLocals"), LintUnusedLocals);
  IniFile.WriteBool(SLuaEditor, QStringLiteral("LintShadowing"), LintShadowing);
  IniFile.WriteBool(SLuaEditor, QStringLiteral("LintLibraryAssignment"), LintLibraryAssignment);

  // mkpath's result is not checked; a folder that cannot be made shows up as a write error below.
  QDir().mkpath(QFileInfo(FFileName).absolutePath());
  // A crash or a full disk while writing leaves the old file in place.
  try {
    WriteFileAtomically(FFileName, IniFile.Serialize());
  } catch (const EKmseError& e) {
    return fail(e.Message());
  }
  return true;
}

TAppIniOptions& AppIniOptions()
{
  // Built on first use, holding the defaults and an empty file name.
  static TAppIniOptions options;
  return options;
}

void OpenAppIniOptions(const QString& fileName)
{
  // The whole object is replaced, FLoadError included, and the constructor reads the file.
  AppIniOptions() = TAppIniOptions(fileName);
  // The code page comes from the file, or stays at the default when the file is missing or
  // unreadable.
  SetLegacyCodePage(AppIniOptions().CodePage);
}

QString AppIniPath(const QString& programFile, const QString& configDir)
{
  const QFileInfo program(programFile);
  const QString fileName = program.completeBaseName() + QStringLiteral(".ini");
  // A portable copy in a writable, non-installed folder keeps its options beside the program;
  // otherwise they go in configDir under the same file name.
  if (!IsInstalledProgram(program.absolutePath()) && QFileInfo(program.absolutePath()).isWritable())
    return program.absoluteDir().filePath(fileName);
  return QDir(configDir).filePath(fileName);
}

QString DefaultAppIniPath()
{
  return AppIniPath(QCoreApplication::applicationFilePath(),
                    QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}
