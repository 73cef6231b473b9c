/*
 * Reads a translation file into a TLanguageFile. Load refuses oversized or unopenable files, then
 * hands the bytes to Parse. Parse accepts only strict UTF-8 and gathers each section into a hash
 * of unescaped values. It then requires a header section with a numeric ID and a Name. Any failure
 * returns std::nullopt with the reason written through the error pointer.
 */
#include "core/settings/ULanguageFile.h"
#include "core/settings/UIniDocument.h"

#include <QFile>
#include <QStringDecoder>

namespace {

// Translation files hold a few hundred lines; a larger file is not one.
constexpr qint64 MaxLanguageFileSize = 4 * 1024 * 1024;

// Only "\n", "\t" and "\\" are escapes. For example, "a\nb" becomes a, a line break, then b, while
// "\q" and a trailing lone backslash are kept as written.
QString Unescape(QStringView text)
{
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
    if (c == u'\\' && (next == u'n' || next == u't' || next == u'\\')) {
      out += next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t') : QChar(u'\\');
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

} // namespace

std::optional<TLanguageFile> TLanguageFile::Load(const QString& fileName, QString* error)
{
  QFile file(fileName);
  // The size is checked before reading, so an oversized file is refused without loading it.
  if (file.size() > MaxLanguageFileSize) {
    *error = QStringLiteral("%1: the file is too large to be a translation file").arg(fileName);
    return std::nullopt;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("%1: %2").arg(fileName, file.errorString());
    return std::nullopt;
  }
  QString reason;
  // Reading at most the limit also bounds a file that grew after the size check.
  std::optional<TLanguageFile> result = Parse(file.read(MaxLanguageFileSize), &reason);
  if (!result) {
    *error = QStringLiteral("%1: %2").arg(fileName, reason);
    return std::nullopt;
  }
  // The file name is recorded only for a file that parsed successfully.
  result->FileName = fileName;
  return result;
}

std::optional<TLanguageFile> TLanguageFile::Parse(const QByteArray& bytes, QString* error)
{
  QStringDecoder utf8(QStringDecoder::Utf8); // drops a leading byte-order mark
  const QString text = utf8(bytes);
  // A NUL character marks a binary file even when its bytes happen to be valid UTF-8.
  if (utf8.hasError() || text.contains(QChar(0))) {
    *error = QStringLiteral("not a UTF-8 text file");
    return std::nullopt;
  }
  TLanguageFile file;
  QHash<QString, QString>* section = nullptr;
  for (QStringView line : QStringView(text).split(u'\n')) {
    // Only the '\r' of CRLF is removed. The value after '=' is not trimmed, so its spaces are
    // kept, unlike in TIniDocument.
    if (line.endsWith(u'\r'))
      line.chop(1);
    const QStringView trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u';'))
      continue;
    if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
      // operator[] creates the section on first sight; a repeated header adds to the same hash.
      section = &file.Sections[trimmed.mid(1, trimmed.size() - 2).trimmed().toString()];
      continue;
    }
    const qsizetype eq = line.indexOf(u'=');
    if (!section || eq < 0)
      continue;
    const QString key = line.left(eq).trimmed().toString();
    // The first of duplicate keys wins, and an empty key, as in "=x", is skipped.
    if (!key.isEmpty() && !section->contains(key))
      section->insert(key, Unescape(line.mid(eq + 1)));
  }
  const QHash<QString, QString> header = file.Sections.value(HeaderSection);
  int id = 0;
  // ParseInteger also accepts hexadecimal, so "0x10" gives 16. A missing ID reads as an empty
  // string, which fails.
  if (!TIniDocument::ParseInteger(header.value(QStringLiteral("ID")), &id) || id < 1 || id > 0xFFFF) {
    *error = QStringLiteral("no language identifier (ID from 1 to 65535 in section [%1])").arg(HeaderSection);
    return std::nullopt;
  }
  file.Id = id;
  // The name is trimmed, so a name of only spaces counts as missing.
  file.Name = header.value(QStringLiteral("Name")).trimmed();
  if (file.Name.isEmpty()) {
    *error = QStringLiteral("no language name (Name in section [%1])").arg(HeaderSection);
    return std::nullopt;
  }
  return file;
}
