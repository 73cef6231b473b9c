#include "app/UQtTranslations.h"
#include "core/settings/ULanguageManager.h"
#include "core/settings/UStartLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {
void LoadQtTranslation(QTranslator* translator)
{
  QCoreApplication::removeTranslator(translator);
  const QLocale locale = LocaleOfLanguageId(LanguageManager().CurrentLanguage());
  // A language Qt has no translation for (English among them) keeps Qt's own English.
  if (locale.language() != QLocale::English && locale != QLocale::c() &&
      translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator);
}
} // namespace

void FollowLanguageWithQtTranslations()
{
  auto* translator = new QTranslator(QCoreApplication::instance());
  LoadQtTranslation(translator);
  QObject::connect(&LanguageManager(), &TLanguageManager::LanguageChanged, translator,
                   [translator] { LoadQtTranslation(translator); });
}
