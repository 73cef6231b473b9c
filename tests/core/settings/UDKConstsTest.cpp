/*
 * Tests TDKConsts, the table of user-facing texts. The table must be sorted by name with no
 * repeats, and its defaults are the Russian texts. The *_FMT accessors fill %s/%u placeholders in
 * order, and the Format and Plural helpers are checked. The English language file must cover every
 * entry with the same placeholders. The shared LanguageManager() decides which language the
 * accessors return, so a test that switches it restores Russian afterwards.
 */
#include "core/settings/UDKConsts.h"
#include "core/settings/ULanguageManager.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// KMSE_SOURCE_DIR is a string literal joined at compile time, so the tests read the language files
// from the source tree.
QString LanguagesFolder() { return QStringLiteral(KMSE_SOURCE_DIR "/resources/Languages"); }

// Collects %s, %u and %% in order, so a translation can be compared with its original by
// placeholder sequence alone.
QStringList Placeholders(const QString& text)
{
  QStringList found;
  for (const QRegularExpressionMatch& m : QRegularExpression("%[su%]").globalMatch(text))
    found << m.captured();
  return found;
}

// Switches the process-wide manager for one test and back to the source language after it.
struct TEnglishScope {
  TEnglishScope()
  {
    // The shared manager scans the folder only if English is not known to it yet.
    if (LanguageManager().IndexOfLanguage(TLanguageManager::English) < 0)
      LanguageManager().ScanForLanguages(LanguagesFolder());
    LanguageManager().SetCurrentLanguage(TLanguageManager::English);
  }
  // The destructor runs even when an ASSERT ends the test early, so later tests still see the
  // Russian defaults.
  ~TEnglishScope() { LanguageManager().SetCurrentLanguage(TLanguageManager::Russian); }
};

} // namespace

TEST(DKConsts, DefaultsAreTheRussianTextsAndFormatsFillPlaceholdersInOrder)
{
  // Sorting and de-duplicating a copy and comparing it with the original proves the table is in
  // name order with no repeats.
  QStringList names; // unique and in name order
  for (const RDKConst& c : TDKConsts::Table())
    names.append(QString::fromLatin1(c.Name));
  QStringList sorted = names;
  sorted.sort();
  sorted.removeDuplicates();
  EXPECT_EQ(names, sorted);

  const TDKConsts& k = DKConsts();
  EXPECT_EQ(k.SASK_REPLACE_TEXT_FMT("a", "b"), QStringLiteral("Заменить текcт \"a\" на \"b\"?"));
  EXPECT_EQ(k.SLUA_ERROR_FMT("oops", 12, "01.01.2026 10:00:00"),
            QStringLiteral("[Ошибка]: oops (в строке: 12) - 01.01.2026 10:00:00"));
  EXPECT_EQ(k.SLUA_HINT_FMT("now"), QStringLiteral("[Подсказка]:  Синтаксис успешно проверен - now"));
  // Some defaults are English text even in the Russian table.
  EXPECT_EQ(k.SOPEN_ZIPFILE_ERROR_FMT("/x.krp"), QStringLiteral("Open file \"/x.krp\" error."));
  EXPECT_EQ(k.SWITHOUT_PARAMS(), QStringLiteral("* Без параметров *"));
  EXPECT_EQ(k.SKLDRA2_TITLE(), QStringLiteral("Kaldoran - Emberfell"));
  EXPECT_EQ(TDKConsts::DefaultText("SHELP_FILENAME"), QStringLiteral("help_ru.chm"));
}

TEST(DKConsts, FormatNeverReadsPastItsValues)
{
  struct RCase {
    const char* Pattern;
    QStringList Values;
    const char* Expected;
  };
  // In these cases extra placeholders get empty strings, and inserted values are not scanned
  // again. "%%" becomes "%", while %d, %x and a lone trailing % pass through unchanged.
  const RCase cases[] = {
      {"%s-%u", {"a", "7"}, "a-7"},
      {"%s %s %s", {"x"}, "x  "},       // a translation with more placeholders than values
      {"%s", {"%s%u"}, "%s%u"},         // values are not formatted again
      {"100%% %d %x %", {}, "100% %d %x %"},
      {"", {"unused"}, ""},
  };
  for (const RCase& c : cases)
    EXPECT_EQ(TDKConsts::Format(QString::fromUtf8(c.Pattern), c.Values), QString::fromUtf8(c.Expected)) << c.Pattern;
}

TEST(DKConsts, PluralPicksTheFormOfTheCount)
{
  // The cases show the Russian rule: counts ending in 1 but not 11 take the first form, 2 to 4 but
  // not 12 to 14 the second, all others the third. So 21 gives "файл", 22 gives "файла", and 111
  // and 12 give "файлов".
  const QString russian = QStringLiteral("файл|файла|файлов");
  const QString english = QStringLiteral("file|files");
  const std::pair<int, const char*> russianCases[] = {{0, "файлов"}, {1, "файл"}, {2, "файла"}, {4, "файла"},
                                                      {5, "файлов"}, {11, "файлов"}, {12, "файлов"}, {14, "файлов"},
                                                      {21, "файл"}, {22, "файла"}, {111, "файлов"}, {101, "файл"}};
  for (const auto& [count, form] : russianCases)
    EXPECT_EQ(TDKConsts::Plural(russian, count), QString::fromUtf8(form)) << count;
  // English takes the singular only for exactly 1, so 21 gives "files".
  for (const auto& [count, form] : {std::pair{0, "files"}, {1, "file"}, {2, "files"}, {21, "files"}})
    EXPECT_EQ(TDKConsts::Plural(english, count), QString::fromUtf8(form)) << count;
  EXPECT_EQ(TDKConsts::Plural(QStringLiteral("only"), 7), QStringLiteral("only")); // one form serves every count
}

TEST(DKConsts, EnglishTranslatesEveryConstantWithTheSamePlaceholders)
{
  TLanguageManager manager;
  // The real Languages folder yields exactly one translation, English.
  ASSERT_EQ(manager.ScanForLanguages(LanguagesFolder()), 1);
  manager.SetCurrentLanguage(TLanguageManager::English);
  ASSERT_EQ(manager.CurrentLanguage(), TLanguageManager::English);
  // Only these four entries may read the same in both languages. Any other identical pair counts
  // as untranslated.
  const QSet<QString> sameInEnglish = {"SKLDR_TITLE", "SKLDRA1_TITLE", "SKLDRA2_TITLE", "SOPEN_ZIPFILE_ERROR_FMT"};
  for (const RDKConst& c : TDKConsts::Table()) {
    const QString english = manager.Constant(c.Name);
    const QString russian = QString::fromUtf16(c.Default);
    ASSERT_FALSE(english.isEmpty()) << c.Name;
    // Same placeholders in the same order, so Format fills the same values in either language.
    EXPECT_EQ(Placeholders(english), Placeholders(russian)) << c.Name;
    EXPECT_EQ(english == russian, sameInEnglish.contains(c.Name)) << c.Name;
  }
}

TEST(DKConsts, AccessorsFollowTheCurrentLanguage)
{
  {
    // The scope ends at the brace and restores Russian, so the last check sees the Russian text.
    TEnglishScope english;
    EXPECT_EQ(DKConsts().SFILE_NOT_FOUND_FMT("/m.krp"), "The file \"/m.krp\" was not found.");
    EXPECT_EQ(DKConsts().SLUA_LUA5_WARN_FMT("x", 3, "t"), "[Incompatible with LUA 5]: x (at line: 3) - t");
    EXPECT_EQ(DKConsts().SOPTIONS_LANG(), "Language");
  }
  EXPECT_EQ(DKConsts().SOPTIONS_LANG(), QStringLiteral("Язык"));
}
