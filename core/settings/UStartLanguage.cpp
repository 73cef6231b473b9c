/*
 * Maps locales to Windows language identifiers through one table and picks the interface language
 * at start. DetectSystemUILanguage looks the system's preferred interface language up in the
 * table. ChooseStartLanguage resets the manager to built-in Russian and loads the translation
 * files. It then switches to the saved option, the system language or English, and writes the
 * result back into the option.
 */
#include "core/settings/UStartLanguage.h"
#include "core/settings/UAppIniOptions.h"
#include "core/settings/UDataFolders.h"
#include "core/settings/ULanguageManager.h"


namespace {

// One table row: a language, optionally narrowed to a territory, and its identifier.
struct RLocaleId {
  QLocale::Language Language;
  QLocale::Territory Territory; // AnyTerritory: the language's usual identifier
  int Id;
};

// Rows with a territory come before their language's catch-all row.
constexpr RLocaleId LocaleIds[] = {
    {QLocale::English, QLocale::UnitedKingdom, 0x0809},
    {QLocale::English, QLocale::Australia, 0x0C09},
    {QLocale::English, QLocale::Canada, 0x1009},
    {QLocale::English, QLocale::AnyTerritory, 0x0409},
    {QLocale::Russian, QLocale::AnyTerritory, 0x0419},
    {QLocale::Ukrainian, QLocale::AnyTerritory, 0x0422},
    {QLocale::Belarusian, QLocale::AnyTerritory, 0x0423},
    {QLocale::Kazakh, QLocale::AnyTerritory, 0x043F},
    {QLocale::German, QLocale::Switzerland, 0x0807},
    {QLocale::German, QLocale::Austria, 0x0C07},
    {QLocale::German, QLocale::AnyTerritory, 0x0407},
    {QLocale::French, QLocale::Belgium, 0x080C},
    {QLocale::French, QLocale::Canada, 0x0C0C},
    {QLocale::French, QLocale::Switzerland, 0x100C},
    {QLocale::French, QLocale::AnyTerritory, 0x040C},
    {QLocale::Spanish, QLocale::Mexico, 0x080A},
    {QLocale::Spanish, QLocale::AnyTerritory, 0x0C0A},
    {QLocale::Italian, QLocale::AnyTerritory, 0x0410},
    {QLocale::Portuguese, QLocale::Portugal, 0x0816},
    {QLocale::Portuguese, QLocale::AnyTerritory, 0x0416},
    {QLocale::Dutch, QLocale::Belgium, 0x0813},
    {QLocale::Dutch, QLocale::AnyTerritory, 0x0413},
    {QLocale::Polish, QLocale::AnyTerritory, 0x0415},
    {QLocale::Czech, QLocale::AnyTerritory, 0x0405},
    {QLocale::Slovak, QLocale::AnyTerritory, 0x041B},
    {QLocale::Hungarian, QLocale::AnyTerritory, 0x040E},
    {QLocale::Romanian, QLocale::AnyTerritory, 0x0418},
    {QLocale::Bulgarian, QLocale::AnyTerritory, 0x0402},
    {QLocale::Croatian, QLocale::AnyTerritory, 0x041A},
    {QLocale::Serbian, QLocale::AnyTerritory, 0x281A},
    {QLocale::Slovenian, QLocale::AnyTerritory, 0x0424},
    {QLocale::Lithuanian, QLocale::AnyTerritory, 0x0427},
    {QLocale::Latvian, QLocale::AnyTerritory, 0x0426},
    {QLocale::Estonian, QLocale::AnyTerritory, 0x0425},
    {QLocale::Finnish, QLocale::AnyTerritory, 0x040B},
    {QLocale::Swedish, QLocale::AnyTerritory, 0x041D},
    {QLocale::NorwegianBokmal, QLocale::AnyTerritory, 0x0414},
    {QLocale::Danish, QLocale::AnyTerritory, 0x0406},
    {QLocale::Greek, QLocale::AnyTerritory, 0x0408},
    {QLocale::Turkish, QLocale::AnyTerritory, 0x041F},
    {QLocale::Hebrew, QLocale::AnyTerritory, 0x040D},
    {QLocale::Arabic, QLocale::AnyTerritory, 0x0401},
    {QLocale::Georgian, QLocale::AnyTerritory, 0x0437},
    {QLocale::Armenian, QLocale::AnyTerritory, 0x042B},
    {QLocale::Chinese, QLocale::Taiwan, 0x0404},
    {QLocale::Chinese, QLocale::HongKong, 0x0C04},
    {QLocale::Chinese, QLocale::AnyTerritory, 0x0804},
    {QLocale::Japanese, QLocale::AnyTerritory, 0x0411},
    {QLocale::Korean, QLocale::AnyTerritory, 0x0412},
    {QLocale::Vietnamese, QLocale::AnyTerritory, 0x042A},
    {QLocale::Thai, QLocale::AnyTerritory, 0x041E},
    {QLocale::Hindi, QLocale::AnyTerritory, 0x0439},
};

} // namespace

int LanguageIdOfLocale(const QLocale& locale)
{
  // Rows are read top to bottom and the first match wins: English in Canada hits the Canada row,
  // while English in the United States matches no territory row and falls to the English catch-all
  // row.
  for (const RLocaleId& row : LocaleIds)
    if (row.Language == locale.language() &&
        (row.Territory == QLocale::AnyTerritory || row.Territory == locale.territory()))
      return row.Id;
  return 0;
}

QLocale LocaleOfLanguageId(int id)
{
  // The first row with that ID gives its language and territory as they are; a catch-all row
  // passes AnyTerritory to QLocale.
  for (const RLocaleId& row : LocaleIds)
    if (row.Id == id)
      return QLocale(row.Language, row.Territory);
  return QLocale::c();
}

int DetectSystemUILanguage()
{
  const QStringList languages = QLocale::system().uiLanguages();
  // The first entry is the most preferred interface language, turned into a QLocale from its name;
  // an empty list gives 0.
  return languages.isEmpty() ? 0 : LanguageIdOfLocale(QLocale(languages.first()));
}

QString DefaultLanguagesFolder()
{
  return FindDataFolder(QStringLiteral("Languages"));
}

void ChooseStartLanguage(TLanguageManager& manager, TAppIniOptions& options, const QString& languagesFolder,
                         int systemLanguage, QStringList* problems)
{
  // Russian is made default and current before scanning, so a translation left in force by an
  // earlier call is undone and AddLanguage refuses any file with the Russian ID.
  manager.SetDefaultLanguage(TLanguageManager::Russian, QStringLiteral("Русский"));
  manager.SetCurrentLanguage(TLanguageManager::Russian);
  manager.ScanForLanguages(languagesFolder, QStringLiteral("*.lng"), problems);
  // A saved option wins; an ID without a loaded file makes the manager fall back to Russian.
  if (options.Lang != 0)
    manager.SetCurrentLanguage(options.Lang);
  else if (manager.IndexOfLanguage(systemLanguage) < 0) // the built-in Russian counts as available
    manager.SetCurrentLanguage(TLanguageManager::English);
  else
    manager.SetCurrentLanguage(systemLanguage);
  // The option is nonzero from now on, so the next start skips the system-language check.
  options.Lang = manager.CurrentLanguage();
}
