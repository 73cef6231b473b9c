#pragma once
#include <QString>
#include <QStringConverter>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class Hunspell;

// One Hunspell dictionary. Words cross in the dictionary's own encoding (its SET line), so
// UTF-8 and legacy 8-bit dictionaries both serve; a word that encoding cannot hold is unknown
// to it and gets no suggestions.
class THunSpell {
public:
  THunSpell();
  ~THunSpell();
  THunSpell(const THunSpell&) = delete;
  THunSpell& operator=(const THunSpell&) = delete;

  // False, *error set and the instance closed when a file is missing or the dictionary's
  // encoding is unknown.
  bool Open(const QString& affPath, const QString& dicPath, QString* error = nullptr);
  void Close();
  bool IsOpen() const { return FHandle != nullptr; }

  bool Spell(const QString& word) const;
  void AddWord(const QString& word);
  QStringList Suggest(const QString& word) const;

private:
  std::optional<std::string> ToDict(const QString& word) const;
  QString FromDict(const std::string& word) const;

  std::unique_ptr<Hunspell> FHandle;
  QByteArray FEncodingName; // as QStringEncoder names it
};

// Dictionaries asked in order: a word is correct when any of them accepts it.
class THunSpellExt {
public:
  // False and *error set when the dictionary cannot be opened; then it is not added.
  bool AddDictionary(const QString& affPath, const QString& dicPath, QString* error = nullptr);
  int Count() const { return int(FDictionaries.size()); }
  bool Spell(const QString& word) const;
  void AddWord(const QString& word);
  // Every dictionary's suggestions in dictionary order, each word once.
  QStringList Suggest(const QString& word) const;
  void Clear() { FDictionaries.clear(); }

private:
  std::vector<std::unique_ptr<THunSpell>> FDictionaries;
};
