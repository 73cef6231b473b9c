/*
 * Wraps Hunspell for QString words. Each THunSpell encodes words into its dictionary's SET
 * encoding on the way in and decodes suggestions on the way out. THunSpellExt asks several of them
 * in turn. Until Open succeeds, Spell answers false and AddWord and Suggest do nothing.
 */
#include "core/spell/UHunSpellLib.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <hunspell/hunspell.hxx>

namespace {
// Hunspell's SET names as the converter knows them.
QByteArray ConverterName(const std::string& set)
{
  const QByteArray name = QByteArray::fromStdString(set).trimmed();
  if (name.compare("microsoft-cp1251", Qt::CaseInsensitive) == 0)
    return "windows-1251";
  // "ISO8859-5" becomes "ISO-8859-5"; this prefix test is case-sensitive.
  if (name.startsWith("ISO8859-"))
    return "ISO-8859-" + name.mid(8);
  return name.isEmpty() ? QByteArray("ISO-8859-1") : name; // Hunspell's own default
}
} // namespace

THunSpell::THunSpell() = default;
THunSpell::~THunSpell() = default;

bool THunSpell::Open(const QString& affPath, const QString& dicPath, QString* error)
{
  // Closing first leaves the instance closed whenever a check below fails.
  Close();
  auto fail = [error](const QString& why) {
    if (error)
      *error = why;
    return false;
  };
  for (const QString& path : {affPath, dicPath})
    if (!QFileInfo(path).isFile())
      return fail(QStringLiteral("%1: no such file").arg(path));
  auto handle = std::make_unique<Hunspell>(QFile::encodeName(affPath).constData(),
                                           QFile::encodeName(dicPath).constData());
  const QByteArray encoding = ConverterName(handle->get_dict_encoding());
  if (!QStringEncoder(encoding.constData()).isValid())
    return fail(QStringLiteral("%1: unknown encoding %2").arg(affPath, QString::fromLatin1(encoding)));
  // FHandle and FEncodingName are set only after every check passed; a failure above destroys the
  // local handle.
  FHandle = std::move(handle);
  FEncodingName = encoding;
  return true;
}

void THunSpell::Close()
{
  FHandle.reset();
}

std::optional<std::string> THunSpell::ToDict(const QString& word) const
{
  QStringEncoder encoder(FEncodingName.constData(), QStringConverter::Flag::Stateless);
  const QByteArray bytes = encoder.encode(word);
  // An encoder error gives nullopt, which Spell answers with false and AddWord and Suggest skip.
  if (encoder.hasError())
    return std::nullopt;
  return bytes.toStdString();
}

QString THunSpell::FromDict(const std::string& word) const
{
  QStringDecoder decoder(FEncodingName.constData(), QStringConverter::Flag::Stateless);
  return decoder.decode(QByteArrayView(word.data(), qsizetype(word.size())));
}

bool THunSpell::Spell(const QString& word) const
{
  if (!FHandle)
    return false;
  const auto bytes = ToDict(word);
  return bytes && FHandle->spell(*bytes);
}

void THunSpell::AddWord(const QString& word)
{
  // The word goes in through Hunspell's add; nothing here writes the dictionary files.
  if (const auto bytes = FHandle ? ToDict(word) : std::nullopt)
    FHandle->add(*bytes);
}

QStringList THunSpell::Suggest(const QString& word) const
{
  QStringList list;
  if (const auto bytes = FHandle ? ToDict(word) : std::nullopt)
    for (const std::string& s : FHandle->suggest(*bytes))
      list.append(FromDict(s));
  return list;
}

bool THunSpellExt::AddDictionary(const QString& affPath, const QString& dicPath, QString* error)
{
  auto dictionary = std::make_unique<THunSpell>();
  if (!dictionary->Open(affPath, dicPath, error))
    return false;
  FDictionaries.push_back(std::move(dictionary));
  return true;
}

bool THunSpellExt::Spell(const QString& word) const
{
  // An empty list answers false.
  for (const auto& d : FDictionaries)
    if (d->Spell(word))
      return true;
  return false;
}

void THunSpellExt::AddWord(const QString& word)
{
  for (const auto& d : FDictionaries)
    d->AddWord(word);
}

QStringList THunSpellExt::Suggest(const QString& word) const
{
  QStringList all;
  // Example: suggestions [a, b] from the first dictionary and [b, c] from the second give [a, b,
  // c].
  for (const auto& d : FDictionaries)
    for (const QString& s : d->Suggest(word))
      if (!all.contains(s))
        all.append(s);
  return all;
}
