/*
 * Loads the source tree's English translation into the language manager unless the manager already
 * lists English at an index above 0.
 */
#include "support/ULanguageFixture.h"
#include "core/settings/ULanguageFile.h"
#include "core/settings/ULanguageManager.h"

#include <gtest/gtest.h>

void LoadEnglishTranslation()
{
  if (LanguageManager().IndexOfLanguage(TLanguageManager::English) > 0)
    return;
  QString error;
  auto english = TLanguageFile::Load(QStringLiteral(KMSE_SOURCE_DIR "/resources/Languages/English.lng"), &error);
  // ASSERT_TRUE returns from this helper only, so the calling test goes on after a failed load.
  ASSERT_TRUE(english) << error.toStdString();
  LanguageManager().AddLanguage(*english);
}
