/*
 * Keeps an INI file as an ordered list of sections, each holding an ordered list of key/value
 * pairs. Parse rebuilds that list from bytes, and Serialize writes it back. The read and write
 * methods locate entries through FindSection and FindKey, which search linearly and compare names
 * case-insensitively. Writes update a key in place or append new keys and sections at the end, so
 * a Parse/Serialize round trip keeps the file's order.
 */
#include "core/settings/UIniDocument.h"
#include "core/base/ULegacyCodec.h"

#include <QStringDecoder>

namespace {

QString DecodeIniText(const QByteArray& bytes)
{
  // After a byte-order mark, the rest is decoded as UTF-8 without any validity check.
  if (bytes.startsWith("\xEF\xBB\xBF"))
    return QString::fromUtf8(bytes.mid(3));
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8(bytes);
  // hasError is checked after the whole buffer is decoded, so a single invalid sequence sends the
  // entire file to the legacy decoder. Pure ASCII is valid UTF-8 and reads the same either way.
  return utf8.hasError() ? DecodeLegacy(bytes) : text;
}

// For example, "Main" and "MAIN" name the same section.
bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A line break inside a name or value would start a new line of the file, so such an entry
// cannot be written (a file name may hold one on some systems).
bool OneLine(const QString& text) { return !text.contains(u'\n') && !text.contains(u'\r'); }

} // namespace

void TIniDocument::Parse(const QByteArray& bytes)
{
  // Clearing first makes Parse a replacement, not a merge with earlier content.
  FSections.clear();
  RSection* current = nullptr;
  const QString text = DecodeIniText(bytes);
  for (QStringView line : QStringView(text).split(u'\n')) {
    // Trimming also drops the '\r' of CRLF line ends.
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith(u';'))
      continue;
    if (line.startsWith(u'[') && line.endsWith(u']')) {
      // For example, "[ Paths ]" gives the section name "Paths".
      const QString name = line.mid(1, line.size() - 2).trimmed().toString();
      // A repeated header continues the existing section, so keys under both copies end up in one
      // section.
      current = FindSection(name);
      if (!current) {
        FSections.append({name, {}});
        // The pointer is taken after the append, so a reallocation of FSections cannot leave it
        // dangling; later appends go to its Keys and do not move sections.
        current = &FSections.last();
      }
      continue;
    }
    const qsizetype eq = line.indexOf(u'=');
    // eq <= 0 also rejects a line starting with '=', which would have an empty key.
    if (!current || eq <= 0)
      continue; // text outside a section or not a key line
    const QString key = line.left(eq).trimmed().toString();
    if (key.isEmpty())
      continue;
    bool known = false;
    for (const RKey& k : current->Keys)
      known = known || SameName(k.Name, key);
    if (!known) // the first of duplicate keys is the one read, as in any INI reader
      current->Keys.append({key, line.mid(eq + 1).trimmed().toString()});
  }
}

QByteArray TIniDocument::Serialize() const
{
  QString out;
  for (const RSection& s : FSections) {
    // A section whose name holds a line break is skipped together with all its keys.
    if (!OneLine(s.Name))
      continue;
    out += u'[' + s.Name + QStringLiteral("]\n");
    for (const RKey& k : s.Keys)
      if (OneLine(k.Name) && OneLine(k.Value))
        out += k.Name + u'=' + k.Value + u'\n';
    // The empty line after each section is dropped again by Parse, so round trips do not add blank
    // lines.
    out += u'\n';
  }
  // Always UTF-8 without a byte-order mark, which Parse reads back as UTF-8.
  return out.toUtf8();
}

QStringList TIniDocument::Sections() const
{
  QStringList names;
  for (const RSection& s : FSections)
    names << s.Name;
  return names;
}

QStringList TIniDocument::Keys(const QString& section) const
{
  QStringList names;
  if (const RSection* s = FindSection(section))
    for (const RKey& k : s->Keys)
      names << k.Name;
  return names;
}

bool TIniDocument::SectionExists(const QString& section) const { return FindSection(section) != nullptr; }

bool TIniDocument::ValueExists(const QString& section, const QString& key) const
{
  return FindKey(section, key) != nullptr;
}

QString TIniDocument::ReadString(const QString& section, const QString& key, const QString& fallback) const
{
  const RKey* k = FindKey(section, key);
  return k ? k->Value : fallback;
}

bool TIniDocument::ParseInteger(const QString& text, int* value)
{
  const QString t = text.trimmed();
  bool ok = false;
  qint64 v = 0;
  // "0x" alone is too short for hexadecimal and goes to the decimal parse, which fails; "$" alone
  // leaves no digits, and toUInt fails.
  if ((t.startsWith(u"0x", Qt::CaseInsensitive) && t.size() >= 3) || t.startsWith(u'$')) {
    const QStringView digits = QStringView(t).mid(t.startsWith(u'$') ? 1 : 2);
    // A hexadecimal value is a 32-bit pattern: $FFFFFFFF reads as -1.
    if (!digits.startsWith(u'+') && !digits.startsWith(u'-'))
      v = qint32(digits.toUInt(&ok, 16));
  } else {
    // A decimal outside the int range fails, and the caller keeps its fallback.
    v = t.toInt(&ok, 10);
  }
  if (ok)
    *value = int(v);
  return ok;
}

int TIniDocument::ReadInteger(const QString& section, const QString& key, int fallback) const
{
  const RKey* k = FindKey(section, key);
  int value = fallback;
  if (k && ParseInteger(k->Value, &value))
    return value;
  return fallback;
}

bool TIniDocument::ReadBool(const QString& section, const QString& key, bool fallback) const
{
  // A value such as "true" is not an integer, so it gives the fallback, not true.
  return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void TIniDocument::WriteString(const QString& section, const QString& key, const QString& value)
{
  RSection* s = FindSection(section);
  if (!s) {
    FSections.append({section, {}});
    s = &FSections.last();
  }
  for (RKey& k : s->Keys)
    if (SameName(k.Name, key)) {
      k.Value = value;
      return;
    }
  s->Keys.append({key, value});
}

void TIniDocument::WriteInteger(const QString& section, const QString& key, int value)
{
  WriteString(section, key, QString::number(value));
}

void TIniDocument::WriteBool(const QString& section, const QString& key, bool value)
{
  // Written as "1"/"0", which ReadBool reads back through ReadInteger.
  WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniDocument::EraseSection(const QString& section)
{
  // Removes every section whose name matches in any letter case.
  FSections.removeIf([&](const RSection& s) { return SameName(s.Name, section); });
}

const TIniDocument::RSection* TIniDocument::FindSection(const QString& name) const
{
  for (const RSection& s : FSections)
    if (SameName(s.Name, name))
      return &s;
  return nullptr;
}

TIniDocument::RSection* TIniDocument::FindSection(const QString& name)
{
  // The const_cast is sound because this overload runs only on a non-const object.
  return const_cast<RSection*>(std::as_const(*this).FindSection(name));
}

// Returns the first matching key. Parse keeps only the first of duplicates and WriteString updates
// in place, so one match is the normal case.
const TIniDocument::RKey* TIniDocument::FindKey(const QString& section, const QString& key) const
{
  if (const RSection* s = FindSection(section))
    for (const RKey& k : s->Keys)
      if (SameName(k.Name, key))
        return &k;
  return nullptr;
}
