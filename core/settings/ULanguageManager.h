#pragma once
#include "core/settings/ULanguageFile.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

// The user-interface language. The default (source) language is the one the program's own
// texts are written in and needs no file; it is index 0 of the language list, and each
// accepted translation file follows from index 1. Windows and frames register themselves and
// are translated by object name: the section named after the registered object's name sets
// properties of that object and of its children ("object.property=text").
class TLanguageManager : public QObject {
  Q_OBJECT
public:
  static constexpr int Russian = 1049;
  static constexpr int English = 1033;

  explicit TLanguageManager(QObject* parent = nullptr);

  void SetDefaultLanguage(int id, const QString& name);
  int DefaultLanguage() const { return FDefaultId; }

  // Adds every file of the folder matching the mask (subfolders are not searched) that is a
  // valid translation file; files that are not, or repeat a language already in the list, are
  // skipped with a message in *problems. Returns the number added.
  int ScanForLanguages(const QString& folder, const QString& mask = QStringLiteral("*.lng"),
                       QStringList* problems = nullptr);
  bool AddLanguage(TLanguageFile file, QString* problem = nullptr);

  int LanguageCount() const { return int(FFiles.size()) + 1; }
  int LanguageId(int index) const;
  QString LanguageName(int index) const;
  // -1 when no entry of the list has that identifier.
  int IndexOfLanguage(int id) const;

  // Switches to the language; one without a loaded translation gives the default language.
  // Re-translates every registered object and emits LanguageChanged when the language changes.
  void SetCurrentLanguage(int id);
  int CurrentLanguage() const { return FCurrentId; }

  // The current translation of a localised constant; a null string when the default language
  // is in force or the translation does not carry it.
  QString Constant(const QString& name) const;

  // Translates the object now and again at every switch, until it is destroyed. Register a
  // window or frame once its children exist.
  void Register(QObject* root);

signals:
  void LanguageChanged();

private:
  struct ROriginal {
    QPointer<QObject> Object;
    QByteArray Property;
    QVariant Value;
  };
  const TLanguageFile* Current() const;
  void Apply(QObject* root);
  void SetText(QObject* object, const QByteArray& property, const QString& text);
  void RestoreOriginals();

  int FDefaultId = Russian;
  QString FDefaultName = QStringLiteral("Русский");
  int FCurrentId = Russian;
  QList<TLanguageFile> FFiles;
  QList<QPointer<QObject>> FRoots;
  QList<ROriginal> FOriginals; // source-language values of every property a translation set
};

TLanguageManager& LanguageManager();
