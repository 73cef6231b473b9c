#pragma once
#include <QLocale>
#include <QString>
#include <QStringList>

class TAppIniOptions;
class TLanguageManager;

// The 16-bit Windows language identifier (primary and sub-language in one word) of a locale,
// from a table of the common languages; 0 when the language is not in the table.
int LanguageIdOfLocale(const QLocale& locale);
// The locale of a language identifier of that table; the C locale for any other identifier.
QLocale LocaleOfLanguageId(int id);
// The identifier of the system's user-interface language, 0 when unknown.
int DetectSystemUILanguage();

// The Languages data folder (see UDataFolders.h).
QString DefaultLanguagesFolder();

// Chooses the language at start: the default language is Russian (1049); the translation files
// of languagesFolder are loaded; then the option LANG when it is set, else the system's
// language when it is available (the built-in Russian or a loaded translation), else English.
// The identifier really in force (after the manager's fallback to Russian) is stored back into
// the option. Problems with translation files go to *problems.
void ChooseStartLanguage(TLanguageManager& manager, TAppIniOptions& options, const QString& languagesFolder,
                         int systemLanguage, QStringList* problems = nullptr);
