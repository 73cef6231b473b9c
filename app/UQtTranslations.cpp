#include "app/UQtTranslations.h"
#include "core/settings/ULanguageManager.h"
#include "core/settings/UStartLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {
// Qt 6 asks for the file dialog's type column ("Folder", "File", "Drive") under a context of
// its own that the shipped translations do not carry yet; they still hold these texts under
// the file dialog's context.
class TQtTranslator : public QTranslator {
public:
  using QTranslator::QTranslator;
  QString translate(const char* context, const char* source, const char* disambiguation, int n) const override
  {
    QString text = QTranslator::translate(context, source, disambiguation, n);
    if (text.isEmpty() && qstrcmp(context, "QAbstractFileIconProvider") == 0) {
      text = QTranslator::translate("QFileDialog", source, disambiguation, n);
      if (text.isEmpty())
        text = QTranslator::translate("QFileDialog", source, nullptr, n);
    }
    return text;
  }
};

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
  auto* translator = new TQtTranslator(QCoreApplication::instance());
  LoadQtTranslation(translator);
  QObject::connect(&LanguageManager(), &TLanguageManager::LanguageChanged, translator,
                   [translator] { LoadQtTranslation(translator); });
}
