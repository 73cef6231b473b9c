/*
 * Joins the dictionaries, the user's words and a verdict cache into the program's single spell
 * checker. LoadDictionary runs CloseDictionary, which empties the user list too. The user
 * dictionary is therefore loaded after each LoadDictionary, so its words reach the new
 * dictionaries. Adding a word clears the cache, and DictionaryChanged asks for the marks to be
 * recomputed.
 */
#include "core/spell/USynSpellCheck.h"
#include "core/spell/USpellWords.h"
#include "core/spell/UUserDictionary.h"
#include "core/settings/UDKConsts.h"
#include "core/settings/UDataFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

TSynSpellCheck::TSynSpellCheck(QObject* parent) : QObject(parent) {}

void TSynSpellCheck::LoadDictionary(const QString& language, const QStringList& folders)
{
  CloseDictionary();
  for (const QString& name : {language, QStringLiteral("en_US")}) {
    bool opened = false;
    QString error;
    for (const QString& folder : folders) {
      const QDir dir(folder);
      const QString aff = dir.filePath(name + QStringLiteral(".aff"));
      const QString dic = dir.filePath(name + QStringLiteral(".dic"));
      // The first folder holding both files ends the search for that name, even when opening them
      // there fails.
      if (QFileInfo::exists(aff) && QFileInfo::exists(dic)) {
        opened = FDictionaries.AddDictionary(aff, dic, &error);
        break;
      }
    }
    if (!opened)
      FMissing.append(error.isEmpty() ? name : error);
  }
  emit DictionaryChanged();
}

void TSynSpellCheck::LoadUserDictionary(const QString& fileName, const QString& formerFileName)
{
  FUserFileName = fileName;
  FUserWords.clear();
  // The former file is read only while the new one does not exist; FUserFileName stays the new
  // name, so a save writes the words there.
  QFile file(QFileInfo::exists(fileName) || formerFileName.isEmpty() ? fileName : formerFileName);
  if (file.open(QIODevice::ReadOnly))
    FUserWords = DecodeUserDictionary(file.readAll());
  for (const QString& word : std::as_const(FUserWords))
    AddWordEverywhere(word);
  // Words read from a file are no change, so nothing is written back until AddDictWord adds one.
  FModified = false;
  emit DictionaryChanged();
}

bool TSynSpellCheck::SaveUserDictionary(QString* error)
{
  if (!FModified || FUserFileName.isEmpty())
    return true;
  if (!WriteUserDictionary(FUserFileName, FUserWords, error))
    return false;
  FModified = false;
  return true;
}

void TSynSpellCheck::CloseDictionary()
{
  FDictionaries.Clear();
  FUserWords.clear();
  FMissing.clear();
  FVerdicts.clear();
}

QString TSynSpellCheck::Problem() const
{
  if (FMissing.isEmpty())
    return {};
  // With no dictionary open all missing names are listed; with some open only the first is named.
  if (FDictionaries.Count() == 0)
    return DKConsts().SSPELL_NO_DICTIONARY_FMT(FMissing.join(QStringLiteral(", ")));
  return DKConsts().SSPELL_WITHOUT_DICTIONARY_FMT(FMissing.first());
}

bool TSynSpellCheck::CheckWord(const QString& word) const
{
  if (!IsAvailable())
    return true;
  const std::optional<QString> form = SpellCheckForm(word);
  if (!form)
    return true;
  // FVerdicts is mutable so this const check can cache its answers.
  const auto known = FVerdicts.constFind(*form);
  if (known != FVerdicts.cend())
    return *known;
  const bool correct = FDictionaries.Spell(*form);
  FVerdicts.insert(*form, correct);
  return correct;
}

QStringList TSynSpellCheck::GetSuggestions(const QString& word) const
{
  // A word the rules would not ask about is looked up trimmed instead.
  const QString w = SpellCheckForm(word).value_or(word.trimmed());
  QStringList list = FDictionaries.Suggest(w);
  list.removeAll(w);
  return list;
}

bool TSynSpellCheck::AddDictWord(const QString& word)
{
  const QString w = QLocale().toLower(word.trimmed());
  // With no dictionary open CheckWord answers true, so nothing is added.
  if (w.isEmpty() || CheckWord(w))
    return false;
  FUserWords.append(w);
  AddWordEverywhere(w);
  FModified = true;
  emit DictionaryChanged();
  return true;
}

void TSynSpellCheck::AddWordEverywhere(const QString& word)
{
  FDictionaries.AddWord(word);
  // Words judged wrong before may now be correct, so every cached verdict goes.
  FVerdicts.clear();
}

TSynSpellCheck& SpellChecker()
{
  static TSynSpellCheck checker;
  return checker;
}

QStringList DictionaryFolders(const QString& ownFolder)
{
  return {ownFolder, QStringLiteral("/usr/share/hunspell")};
}

QStringList DefaultDictionaryFolders()
{
  return DictionaryFolders(FindDataFolder(QStringLiteral("Dictionaries")));
}

QString DictionaryFolderInUse(const QStringList& folders)
{
  for (const QString& folder : folders)
    for (const char* name : {"ru_RU", "en_US"})
      if (QFileInfo::exists(QDir(folder).filePath(QLatin1String(name) + QStringLiteral(".dic"))))
        return folder;
  return {};
}

QString DefaultUserDictionaryPath()
{
  return QDir(WritableDataFolder(QStringLiteral("Dictionaries"))).filePath(QStringLiteral("user.dic"));
}

QString FormerUserDictionaryPath()
{
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
      .filePath(QStringLiteral("Kaldr Map Scripts Editor/user.dic"));
}
