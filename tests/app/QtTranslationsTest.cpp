/*
 * Checks that choosing Russian as the application language also loads Qt's own translations, so
 * standard dialog buttons and the file type names come out in Russian. The test is skipped when
 * Qt's Russian translation file is not installed.
 */
#include "app/UQtTranslations.h"
#include "core/settings/ULanguageManager.h"

#include <QCoreApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLibraryInfo>
#include <gtest/gtest.h>

// Russian dialogs answer "Да/Нет/Отмена", not "Yes/No/Cancel".
TEST(QtTranslations, QtsOwnButtonsFollowTheLanguage)
{
  const QString russian = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ru.qm");
  if (!QFileInfo::exists(russian))
    GTEST_SKIP() << "qt6-translations-l10n is not installed";
  // The language manager is global, so the Russian setting stays in place for any later test in
  // the same process.
  TLanguageManager& manager = LanguageManager();
  manager.SetDefaultLanguage(TLanguageManager::Russian, QStringLiteral("Русский"));
  manager.SetCurrentLanguage(TLanguageManager::Russian);
  FollowLanguageWithQtTranslations();
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Да"));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
  // the file dialog's type column
  EXPECT_EQ(QFileIconProvider().type(QFileInfo(QCoreApplication::applicationDirPath())), QStringLiteral("Папка"));
}
