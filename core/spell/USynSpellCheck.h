#pragma once
#include "core/spell/UHunSpellLib.h"

#include <QHash>
#include <QObject>
#include <QStringList>

// The program's spell checker: the dictionaries (the main language, then always en_US), the
// user's own words and the word rules of USpellWords. Without any dictionary every word is
// correct, so nothing is marked.
class TSynSpellCheck : public QObject {
  Q_OBJECT
public:
  explicit TSynSpellCheck(QObject* parent = nullptr);

  // Drops what is open, then opens language and en_US, each from the first folder that holds
  // its ".aff" and ".dic". A dictionary that is not found is named in Problem().
  void LoadDictionary(const QString& language, const QStringList& folders);
  // Reads the user dictionary into every open dictionary; a missing file is no error, the
  // file is written there by SaveUserDictionary. While it does not exist, the words are read
  // from formerFileName, where an earlier version kept them, and saved to fileName.
  void LoadUserDictionary(const QString& fileName, const QString& formerFileName = {});
  // Writes the user's words when some were added since the load: a file that could not be
  // read is never replaced by a shorter list. False and *error set when it cannot be written.
  bool SaveUserDictionary(QString* error = nullptr);
  void CloseDictionary();

  bool IsAvailable() const { return FDictionaries.Count() > 0; }
  // One line for the status bar when a dictionary is missing, in the current language (the
  // checker loads before the language is chosen); empty when all opened.
  QString Problem() const;
  // The dictionaries not opened: their names, or why one could not be opened.
  const QStringList& MissingDictionaries() const { return FMissing; }
  QString UserDictionaryFileName() const { return FUserFileName; }
  const QStringList& UserWords() const { return FUserWords; }
  bool Modified() const { return FModified; }

  bool CheckWord(const QString& word) const;
  // Every suggestion of every dictionary, each once, the word itself left out.
  QStringList GetSuggestions(const QString& word) const;
  // Adds the word in lower case unless it is correct already; false when it was not added.
  bool AddDictWord(const QString& word);

signals:
  // The verdict on some words may have changed: marks are to be computed again.
  void DictionaryChanged();

private:
  void AddWordEverywhere(const QString& word);

  THunSpellExt FDictionaries;
  QStringList FMissing;
  QString FUserFileName;
  QStringList FUserWords;
  bool FModified = false;
  mutable QHash<QString, bool> FVerdicts; // checked form -> correct; typing asks the same words
};

// The process-wide checker, empty (every word correct) until loaded.
TSynSpellCheck& SpellChecker();
// "Dictionaries" beside the program, then the system's Hunspell folder.
QStringList DefaultDictionaryFolders();
// The folders dictionaries are looked up in, in order: the program's own, then the system's.
QStringList DictionaryFolders(const QString& ownFolder);
// The first of the folders that holds a dictionary the program opens (ru_RU, en_US); empty
// when none does.
QString DictionaryFolderInUse(const QStringList& folders);
// "user.dic" in the Dictionaries folder of a portable program when it can be written, else in
// the user's data folder (WritableDataFolder).
QString DefaultUserDictionaryPath();
// Where earlier versions kept it for an installed program: the application's own data folder.
QString FormerUserDictionaryPath();
