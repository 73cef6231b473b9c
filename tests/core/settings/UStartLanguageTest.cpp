/*
 * Tests ChooseStartLanguage and the LCID mapping. ChooseStartLanguage picks the interface language
 * at startup from the Lang option, the detected system language and the .lng files in a folder,
 * then writes the result back into Lang. The mapping goes both ways between QLocale and Windows
 * language identifiers. Each case writes minimal files named after their identifiers into a fresh
 * folder.
 */
#include "core/settings/UAppIniOptions.h"
#include "core/settings/ULanguageManager.h"
#include "core/settings/UStartLanguage.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(StartLanguage, ChoosesOptionThenSystemThenEnglishAndStoresWhatIsInForce)
{
  struct RCase {
    const char* Name;
    QList<int> Files; // translation files present
    int Lang;         // option at start
    int System;       // detected system language
    int Expected;     // in force and stored
  };
  // Lang 0 takes the system language when a translation or the built-in Russian exists, otherwise
  // English 1033. An option that cannot be honoured, whether its file is gone or its identifier
  // has more than 16 bits, gives Russian 1049, not the system language.
  const RCase cases[] = {
      {"first run, Russian system, English present", {1033}, 0, 1049, 1049},
      {"first run, Russian system, no translations", {}, 0, 1049, 1049},
      {"first run, German system, German present", {1033, 1031}, 0, 1031, 1031},
      {"first run, German system, no German", {1033}, 0, 1031, 1033},
      {"first run, unknown system language", {1033}, 0, 0, 1033},
      {"English chosen, English file removed", {1031}, 1033, 1031, 1049},
      {"option beats the system language", {1033, 1031}, 1031, 1033, 1031},
      {"option with an impossible identifier", {1033}, 0x10409, 1049, 1049},
  };
  for (const RCase& c : cases) {
    QTemporaryDir dir;
    for (int id : c.Files) {
      QFile file(dir.filePath(QString("L%1.lng").arg(id)));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      // For 1031 this writes "ID=1031" and "Name=L1031".
      file.write(QString("[Language]\nID=%1\nName=L%1\n").arg(id).toUtf8());
    }
    TLanguageManager manager;
    TAppIniOptions options;
    options.Lang = c.Lang;
    ChooseStartLanguage(manager, options, dir.path(), c.System);
    EXPECT_EQ(manager.CurrentLanguage(), c.Expected) << c.Name;
    EXPECT_EQ(options.Lang, c.Expected) << c.Name;
  }
}

TEST(StartLanguage, MapsLocalesToWindowsLanguageIdentifiers)
{
  struct RCase {
    const char* Locale;
    int Id;
  };
  // Region matters for en, de, fr, pt and zh (en_GB is 2057, not 1033), but ru_UA still maps to
  // 1049. "C" and an unsupported locale give 0.
  const RCase cases[] = {
      {"ru_RU", 1049}, {"ru_UA", 1049}, {"en_US", 1033}, {"en_GB", 2057}, {"de_DE", 1031},
      {"de_AT", 3079}, {"fr_FR", 1036}, {"fr_CA", 3084}, {"pt_BR", 1046}, {"pt_PT", 2070},
      {"zh_CN", 2052}, {"zh_TW", 1028}, {"uk_UA", 1058}, {"pl_PL", 1045}, {"C", 0},
      {"sw_KE", 0},
  };
  for (const RCase& c : cases) {
    EXPECT_EQ(LanguageIdOfLocale(QLocale(c.Locale)), c.Id) << c.Locale;
    if (c.Id != 0) // and back, for the translations of Qt's own dialogs
      EXPECT_EQ(LanguageIdOfLocale(LocaleOfLanguageId(c.Id)), c.Id) << c.Locale;
  }
  EXPECT_EQ(LocaleOfLanguageId(0x0419).language(), QLocale::Russian);
  // An unknown identifier maps to the C locale.
  EXPECT_EQ(LocaleOfLanguageId(0x7777), QLocale::c());
}
