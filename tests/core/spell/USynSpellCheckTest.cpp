/*
 * Tests TSynSpellCheck, which accepts a word found in the main dictionary, in en_US or in the
 * user's word list. The fixture writes small .aff/.dic pairs, ru_RU in UTF-8 and en_US in
 * ISO-8859-1, loads ru_RU by name and points at a user dictionary that does not exist yet. Added
 * words are lowercased, emit DictionaryChanged once and keep Modified true until saved. The user
 * file is UTF-16LE with a byte order mark and CRLF lines.
 */
#include "core/settings/ULanguageFile.h"
#include "core/settings/ULanguageManager.h"
#include "core/spell/USynSpellCheck.h"
#include "core/spell/UUserDictionary.h"
#include "support/USpellFixture.h"
#include "support/UZipFixture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
class SpellCheckTest : public testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(FDir.isValid());
    WriteTestDictionary(FDir.path(), u"ru_RU"_s, "UTF-8", {u"кошка"_s, u"кошки"_s, u"дом"_s, u"кто-то"_s});
    WriteTestDictionary(FDir.path(), u"en_US"_s, "ISO8859-1", {u"cat"_s, u"cot"_s, u"cut"_s, u"house"_s},
                    "ISO-8859-1");
    // Only ru_RU is named, yet the English words are accepted too, so en_US is loaded alongside.
    FChecker.LoadDictionary(u"ru_RU"_s, {FDir.path()});
    FChecker.LoadUserDictionary(UserDic());
  }
  QString UserDic() const { return FDir.filePath(u"user/user.dic"_s); }

  QTemporaryDir FDir;
  TSynSpellCheck FChecker;
};
} // namespace

TEST_F(SpellCheckTest, EitherDictionaryAcceptsAWord)
{
  ASSERT_TRUE(FChecker.IsAvailable());
  EXPECT_TRUE(FChecker.Problem().isEmpty());
  // Case is ignored and a leading quote is stripped. A word with a digit or a single letter is not
  // checked and counts as correct, while "ыы" is checked and fails.
  const struct {
    QString Word;
    bool Correct;
  } cases[] = {
      {u"кошка"_s, true}, {u"Кошки"_s, true}, {u"house"_s, true}, {u"\"дом"_s, true},
      {u"кто-то"_s, true}, {u"кошко"_s, false}, {u"hause"_s, false}, {u"домм1"_s, true},
      {u"ы"_s, true},     {u"ыы"_s, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FChecker.CheckWord(c.Word), c.Correct) << c.Word.toStdString();
}

TEST_F(SpellCheckTest, SuggestionsKeepEveryWordOfEveryDictionary)
{
  const QStringList en = FChecker.GetSuggestions(u"cxt"_s);
  for (const QString& w : {u"cat"_s, u"cot"_s, u"cut"_s})
    EXPECT_TRUE(en.contains(w)) << w.toStdString() << " in " << en.join(u',').toStdString();
  EXPECT_TRUE(FChecker.GetSuggestions(u"кошкв"_s).contains(u"кошка"_s));
  // A word already correct is not offered as a correction of itself.
  EXPECT_FALSE(FChecker.GetSuggestions(u"кошка"_s).contains(u"кошка"_s));
}

TEST_F(SpellCheckTest, AddedWordsAreLowerCaseOnceAndSurviveTheUserDictionary)
{
  QSignalSpy changed(&FChecker, &TSynSpellCheck::DictionaryChanged);
  ASSERT_FALSE(FChecker.CheckWord(u"Калдоран"_s)); // remembered as unknown before the add
  // The word is trimmed and stored in lower case. Adding it again, adding a word the dictionary
  // knows or adding a blank gives false and no signal.
  EXPECT_TRUE(FChecker.AddDictWord(u" Калдоран "_s));
  EXPECT_FALSE(FChecker.AddDictWord(u"калдоран"_s));
  EXPECT_FALSE(FChecker.AddDictWord(u"кошка"_s));
  EXPECT_FALSE(FChecker.AddDictWord(u"  "_s));
  EXPECT_EQ(FChecker.UserWords(), QStringList{u"калдоран"_s});
  EXPECT_EQ(changed.count(), 1);
  // The earlier negative answer does not stick after the add.
  EXPECT_TRUE(FChecker.CheckWord(u"Калдоран"_s));
  EXPECT_TRUE(FChecker.AddDictWord(u"Orc"_s));

  // The "user" folder did not exist, so Save also creates it.
  ASSERT_TRUE(FChecker.SaveUserDictionary());
  // FF FE is the UTF-16LE byte order mark. "калдоран\r\norc\r\n" is 15 code units, which is 30
  // bytes.
  EXPECT_EQ(ReadAll(UserDic()), QByteArray("\xFF\xFE", 2) + QByteArray::fromRawData(
                                     reinterpret_cast<const char*>(u"калдоран\r\norc\r\n"), 30));

  TSynSpellCheck again;
  again.LoadDictionary(u"ru_RU"_s, {FDir.path()});
  again.LoadUserDictionary(UserDic());
  EXPECT_TRUE(again.CheckWord(u"калдоран"_s));
  EXPECT_TRUE(again.CheckWord(u"ORC"_s));
  EXPECT_FALSE(again.Modified());
}

TEST_F(SpellCheckTest, UnchangedOrUnwritableUserDictionaryIsLeftAlone)
{
  // With no changes, Save succeeds and writes no file.
  EXPECT_TRUE(FChecker.SaveUserDictionary());
  EXPECT_FALSE(QFile::exists(UserDic()));

  WriteAll(FDir.filePath(u"blocker"_s), "a file where a folder should be");
  // The parent of this path is a regular file, so saving fails. Modified stays true, so a later
  // save can retry.
  FChecker.LoadUserDictionary(FDir.filePath(u"blocker/user.dic"_s));
  FChecker.AddDictWord(u"слово"_s);
  QString error;
  EXPECT_FALSE(FChecker.SaveUserDictionary(&error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(FChecker.Modified());
}

TEST_F(SpellCheckTest, WordsKeptAtTheFormerPlaceMoveToTheNewOne)
{
  const QString former = FDir.filePath(u"former/user.dic"_s);
  ASSERT_TRUE(WriteUserDictionary(former, {u"калдоран"_s}));
  // The second argument is the former location. Its words are loaded while the new file is
  // missing, the save goes to the new file only, and the former file is left as it was.
  FChecker.LoadUserDictionary(UserDic(), former);
  EXPECT_TRUE(FChecker.CheckWord(u"Калдоран"_s));
  ASSERT_TRUE(FChecker.AddDictWord(u"orc"_s));
  ASSERT_TRUE(FChecker.SaveUserDictionary());
  EXPECT_EQ(DecodeUserDictionary(ReadAll(UserDic())), (QStringList{u"калдоран"_s, u"orc"_s}));
  EXPECT_EQ(DecodeUserDictionary(ReadAll(former)), QStringList{u"калдоран"_s});

  ASSERT_TRUE(WriteUserDictionary(former, {u"гоблин"_s}));
  FChecker.LoadUserDictionary(UserDic(), former);
  EXPECT_EQ(FChecker.UserWords(), (QStringList{u"калдоран"_s, u"orc"_s})) << "the new file wins once it exists";
}

TEST(UserDictionary, ReadsEitherByteOrderAndNoMark)
{
  const QStringList expected{u"один"_s, u"два"_s};
  // Encoding trims words and drops blanks. Decoding reads the same list without the 2-byte mark
  // and in big-endian UTF-16 with LF endings.
  QByteArray le = EncodeUserDictionary({u" один "_s, u""_s, u"два"_s});
  EXPECT_EQ(DecodeUserDictionary(le), expected);
  EXPECT_EQ(DecodeUserDictionary(le.mid(2)), expected);
  QByteArray be = QStringEncoder(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom).encode(u"один\nдва"_s);
  EXPECT_EQ(DecodeUserDictionary(be), expected);
  // An empty list encodes as the byte order mark alone.
  EXPECT_EQ(EncodeUserDictionary({}), QByteArray("\xFF\xFE", 2));
}

TEST(SpellDictionaries, LegacyEncodedDictionaryTakesAndGivesUnicodeWords)
{
  QTemporaryDir dir;
  // ru_RU is stored in cp1251 and en_US in KOI8-R; words are converted to each dictionary's
  // encoding for lookup.
  WriteTestDictionary(dir.path(), u"ru_RU"_s, "microsoft-cp1251", {u"ёжик"_s, u"ёжики"_s}, "windows-1251");
  WriteTestDictionary(dir.path(), u"en_US"_s, "KOI8-R", {u"ёлка"_s}, "KOI8-R");
  TSynSpellCheck checker;
  checker.LoadDictionary(u"ru_RU"_s, {dir.path()});
  ASSERT_EQ(checker.Problem(), QString());
  EXPECT_TRUE(checker.CheckWord(u"Ёжик"_s));
  EXPECT_TRUE(checker.CheckWord(u"ёлка"_s));
  EXPECT_FALSE(checker.CheckWord(u"ёжек"_s));
  EXPECT_FALSE(checker.CheckWord(u"漢字"_s)); // no byte for it: unknown, not a crash
  EXPECT_TRUE(checker.GetSuggestions(u"ёжек"_s).contains(u"ёжик"_s));
  EXPECT_TRUE(checker.AddDictWord(u"Ёжище"_s));
  EXPECT_TRUE(checker.CheckWord(u"ёжище"_s));
}

TEST(SpellDictionaries, MissingDictionariesMarkNothingAndSaySo)
{
  QTemporaryDir dir;
  TSynSpellCheck none;
  // Neither folder holds a dictionary. Every word is then accepted and nothing is suggested, so
  // nothing gets marked.
  none.LoadDictionary(u"ru_RU"_s, {dir.path(), dir.filePath(u"absent"_s)});
  EXPECT_FALSE(none.IsAvailable());
  EXPECT_TRUE(none.CheckWord(u"ыыыы"_s));
  EXPECT_TRUE(none.GetSuggestions(u"ыыыы"_s).isEmpty());
  EXPECT_EQ(none.Problem(), u"Проверка орфографии выключена: нет словарей (ru_RU, en_US)"_s);

  WriteTestDictionary(dir.path(), u"ru_RU"_s, "UTF-8", {u"дом"_s});
  // An .aff file without its .dic counts as missing, so the problem names en_US alone.
  WriteAll(dir.filePath(u"en_US.aff"_s), "SET UTF-8\n"); // its .dic is missing
  TSynSpellCheck half;
  half.LoadDictionary(u"ru_RU"_s, {dir.path()});
  EXPECT_TRUE(half.IsAvailable());
  EXPECT_TRUE(half.Problem().contains(u"en_US"_s));
  EXPECT_FALSE(half.Problem().contains(u"ru_RU"_s));
  EXPECT_FALSE(half.CheckWord(u"house"_s));

  // The status line is worded when it is shown, in the language chosen after the load.
  QString error;
  // KMSE_SOURCE_DIR joins the u"" literal at compile time.
  auto english = TLanguageFile::Load(u"" KMSE_SOURCE_DIR "/resources/Languages/English.lng"_s, &error);
  ASSERT_TRUE(english) << error.toStdString();
  LanguageManager().AddLanguage(*english); // false when another test loaded it already
  LanguageManager().SetCurrentLanguage(TLanguageManager::English);
  EXPECT_TRUE(half.Problem().startsWith(u"Spell checking without "_s)) << half.Problem().toStdString();
  // Russian is restored for the other tests that share the manager.
  LanguageManager().SetCurrentLanguage(TLanguageManager::Russian);
  EXPECT_TRUE(half.Problem().startsWith(u"Проверка орфографии без словаря "_s)) << half.Problem().toStdString();
}
