/*
 * Keeps the languages (the built-in default at index 0, loaded translation files after it) and the
 * one in force, and translates registered windows and frames. On a switch, SetCurrentLanguage
 * writes back the property values saved in FOriginals. Apply then sets each live root's section
 * through SetText, which saves a property's first value before it overwrites it.
 */
#include "core/settings/ULanguageManager.h"

#include <QDir>
#include <QMetaProperty>
#include <algorithm>

TLanguageManager::TLanguageManager(QObject* parent) : QObject(parent) {}

void TLanguageManager::SetDefaultLanguage(int id, const QString& name)
{
  // Current follows the default only while the old default was in force, so a chosen translation
  // stays chosen; nothing is re-applied here.
  if (FCurrentId == FDefaultId)
    FCurrentId = id;
  FDefaultId = id;
  FDefaultName = name;
}

int TLanguageManager::ScanForLanguages(const QString& folder, const QString& mask, QStringList* problems)
{
  int added = 0;
  const QDir dir(folder);
  // Files come in name order, so of two files with the same ID the first by name is kept.
  for (const QString& name : dir.entryList({mask}, QDir::Files, QDir::Name)) {
    QString problem;
    std::optional<TLanguageFile> file = TLanguageFile::Load(dir.filePath(name), &problem);
    if (file && AddLanguage(std::move(*file), &problem))
      ++added;
    else if (problems)
      *problems << problem;
  }
  return added;
}

bool TLanguageManager::AddLanguage(TLanguageFile file, QString* problem)
{
  // IndexOfLanguage gives 0 for the default ID, so a file carrying the default language's ID is
  // refused too.
  if (IndexOfLanguage(file.Id) >= 0) {
    if (problem)
      *problem = QStringLiteral("%1: language %2 is already loaded").arg(file.FileName).arg(file.Id);
    return false;
  }
  FFiles.append(std::move(file));
  return true;
}

int TLanguageManager::LanguageId(int index) const
{
  return index == 0 ? FDefaultId : index > 0 && index <= FFiles.size() ? FFiles[index - 1].Id : 0;
}

QString TLanguageManager::LanguageName(int index) const
{
  return index == 0 ? FDefaultName : index > 0 && index <= FFiles.size() ? FFiles[index - 1].Name : QString();
}

int TLanguageManager::IndexOfLanguage(int id) const
{
  if (id == FDefaultId)
    return 0;
  for (int i = 0; i < FFiles.size(); ++i)
    if (FFiles[i].Id == id)
      return i + 1;
  return -1;
}

void TLanguageManager::SetCurrentLanguage(int id)
{
  const int inForce = IndexOfLanguage(id) >= 0 ? id : FDefaultId;
  if (inForce == FCurrentId)
    return;
  FCurrentId = inForce;
  // Restoring first returns properties the new translation does not set to their source text,
  // instead of leaving the old language's text.
  RestoreOriginals();
  FRoots.removeAll(nullptr);
  for (const QPointer<QObject>& root : std::as_const(FRoots))
    Apply(root);
  emit LanguageChanged();
}

QString TLanguageManager::Constant(const QString& name) const
{
  const TLanguageFile* file = Current();
  return file ? file->Sections.value(TLanguageFile::ConstantsSection).value(name) : QString();
}

void TLanguageManager::Register(QObject* root)
{
  if (!root || FRoots.contains(root))
    return;
  FRoots.append(root);
  Apply(root);
}

const TLanguageFile* TLanguageManager::Current() const
{
  const int index = IndexOfLanguage(FCurrentId);
  // Index 0 is the default language, which has no file, so it gives null just as an unknown ID
  // does.
  return index > 0 ? &FFiles[index - 1] : nullptr;
}

void TLanguageManager::Apply(QObject* root)
{
  const TLanguageFile* file = Current();
  if (!file || !root || root->objectName().isEmpty())
    return;
  const auto section = file->Sections.constFind(root->objectName());
  if (section == file->Sections.constEnd())
    return;
  for (auto it = section->constBegin(); it != section->constEnd(); ++it) {
    // The last dot splits the key: "btnOk.text" sets property "text" of objects named "btnOk", and
    // "a.b.c" sets "c" of objects named "a.b"; a key with no dot or only a leading dot is skipped.
    const qsizetype dot = it.key().lastIndexOf(u'.');
    if (dot <= 0)
      continue;
    const QString objectName = it.key().left(dot);
    const QByteArray property = it.key().mid(dot + 1).toLatin1();
    if (root->objectName() == objectName)
      SetText(root, property, it.value());
    // findChildren searches the whole subtree, so every descendant with that name is set.
    for (QObject* child : root->findChildren<QObject*>(objectName))
      SetText(child, property, it.value());
  }
}

void TLanguageManager::SetText(QObject* object, const QByteArray& property, const QString& text)
{
  // Only declared, writable properties: a misspelt name in a file must not add a new one.
  const QMetaProperty meta = object->metaObject()->property(object->metaObject()->indexOfProperty(property));
  if (!meta.isValid() || !meta.isWritable())
    return;
  // Only the first value is kept, so applying again never mistakes translated text for the source
  // text.
  const bool saved = std::any_of(FOriginals.cbegin(), FOriginals.cend(), [&](const ROriginal& o) {
    return o.Object == object && o.Property == property;
  });
  if (!saved)
    FOriginals.append({object, property, meta.read(object)});
  meta.write(object, text);
}

void TLanguageManager::RestoreOriginals()
{
  // Objects destroyed since are skipped; clearing lets the next translation record fresh
  // originals.
  for (const ROriginal& o : std::as_const(FOriginals))
    if (o.Object)
      o.Object->setProperty(o.Property.constData(), o.Value);
  FOriginals.clear();
}

TLanguageManager& LanguageManager()
{
  static TLanguageManager manager;
  return manager;
}
