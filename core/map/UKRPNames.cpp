#include "core/map/UKRPNames.h"
#include "core/base/UErrors.h"
#include "core/base/ULegacyCodec.h"

#include <QStringDecoder>

namespace {

constexpr qsizetype MaxNameBytes = 0xFFFF; // a ZIP name's length is 16 bits

bool HasHighBytes(const QByteArray& bytes)
{
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 128)
      return true;
  return false;
}

// The game runs on Windows, where a name the file system cannot hold makes the map unusable
// once unpacked. The rule a part breaks, or empty.
QString WindowsNameRule(const QStringList& parts)
{
  static const QStringList devices = {"CON", "PRN", "AUX", "NUL", "COM1", "COM2", "COM3", "COM4", "COM5", "COM6",
                                      "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6",
                                      "LPT7", "LPT8", "LPT9"};
  for (const QString& part : parts) {
    if (part.isEmpty())
      continue;
    for (QChar c : part)
      if (QStringView(u"<>:\"|?*").contains(c))
        return QStringLiteral("Windows does not allow < > : \" | ? * in names");
    if (part.endsWith(u' ') || part.endsWith(u'.'))
      return QStringLiteral("Windows does not allow a name to end with a blank or a dot");
    // Windows takes "NUL.txt" and "nul .lua" for the device too.
    const QString device = part.section(u'.', 0, 0).trimmed().toUpper();
    if (devices.contains(device))
      return QStringLiteral("\"%1\" is a device name on Windows, with any extension").arg(device);
  }
  return {};
}

} // namespace

QString DecodeEntryName(const QByteArray& raw, bool utf8, int host)
{
  if (!HasHighBytes(raw))
    return QString::fromLatin1(raw);
  if (utf8) {
    // A writer that flags any name as UTF-8: a name that is not is read as the legacy text it
    // most likely is, as other readers do; its stored bytes stay as they are.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(raw);
    if (!decoder.hasError())
      return text;
    return DecodeLegacy(raw, LegacyCodePage());
  }
  return DecodeLegacy(raw, host == 0 ? OemCodePage : LegacyCodePage());
}

int FindEntryName(const QStringList& names, const QString& name, const QList<int>& skip)
{
  for (int i = 0; i < names.size(); ++i)
    if (names[i] == name && !skip.contains(i))
      return i;
  for (int i = 0; i < names.size(); ++i)
    if (names[i].compare(name, EntryNameCase) == 0 && !skip.contains(i))
      return i;
  return -1;
}

void CheckNewEntryName(const QString& name, const QByteArray& raw)
{
  const QStringList parts = name.split(u'/');
  bool bad = name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\') || (name.size() > 1 && name[1] == u':');
  for (qsizetype i = 0; i < parts.size() && !bad; ++i)
    bad = parts[i] == u".." || parts[i] == u"." || (parts[i].isEmpty() && i + 1 < parts.size());
  for (QChar c : name)
    bad = bad || c.category() == QChar::Other_Control; // C0, DEL and C1: they forge lines of listings
  if (bad)
    throw EKmseError(QStringLiteral("Invalid entry name \"%1\".").arg(PrintableText(name)));
  if (raw.size() > MaxNameBytes)
    throw EKmseError(QStringLiteral("Invalid entry name \"%1...\": longer than %2 bytes.").arg(PrintableText(name.left(40))).arg(MaxNameBytes));
  const QString rule = WindowsNameRule(parts);
  if (!rule.isEmpty())
    throw EKmseError(QStringLiteral("Invalid entry name \"%1\": %2.").arg(PrintableText(name), rule));
}

void CheckNoFileFolderClash(const QStringList& names, const QString& name, const QList<int>& skip)
{
  const bool folder = name.endsWith(u'/');
  const QString base = folder ? name.chopped(1) : name;
  const QString below = base + u'/';
  // One pass, nothing folded into copies: packages may hold a hundred thousand names.
  for (int i = 0; i < names.size(); ++i) {
    const QString& other = names[i];
    if (skip.contains(i))
      continue;
    if (!folder && other.startsWith(below, EntryNameCase))
      throw EKmseError(QStringLiteral("Cannot add the file \"%1\": a folder of that name exists (\"%2\").").arg(PrintableText(name), PrintableText(other)));
    if (other.endsWith(u'/'))
      continue;
    if (other.size() < base.size() && base[other.size()] == u'/' && base.startsWith(other, EntryNameCase))
      throw EKmseError(QStringLiteral("Cannot add \"%1\": \"%2\" is a file, not a folder.").arg(PrintableText(name), PrintableText(name.left(other.size()))));
    if (folder && other.compare(base, EntryNameCase) == 0)
      throw EKmseError(QStringLiteral("Cannot add the folder \"%1\": a file of that name exists.").arg(PrintableText(name)));
  }
}

int CheckEntryTarget(const QStringList& names, const QString& path, bool folder, const QList<int>& skip)
{
  const int replaces = FindEntryName(names, path, skip);
  const bool onFolder = path.endsWith(u'/') || (replaces >= 0 && names[replaces].endsWith(u'/'));
  if (!folder && onFolder)
    throw EKmseError(QStringLiteral("Cannot write \"%1\": it is a folder.").arg(PrintableText(path)));
  if (replaces < 0) {
    CheckNewEntryName(path, EncodeLegacyOrThrow(path));
    CheckNoFileFolderClash(names, path, skip);
  }
  return replaces;
}
