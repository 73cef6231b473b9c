#include "core/map/UMapManager_TextCodec.h"
#include "core/base/UErrors.h"
#include "core/base/ULegacyCodec.h"

#include <QStringDecoder>

namespace {

bool StartsWith(const QByteArray& bytes, const char* mark) { return bytes.startsWith(mark); }

QString DecodeUnicode(QStringConverter::Encoding encoding, const QByteArray& bytes)
{
  // The mark is already gone; a second one is text.
  QStringDecoder decoder(encoding, QStringConverter::Flag::ConvertInitialBom);
  return decoder.decode(bytes);
}

} // namespace

QString NormalizeLineEnds(QString text)
{
  const char16_t* s = reinterpret_cast<const char16_t*>(text.utf16());
  const qsizetype n = text.size();
  // Most map files end their lines with CR LF already: such a text is kept as it is, unless
  // it ends with a break. Copying it character by character cost a search of a large map most
  // of its time.
  qsizetype i = 0;
  for (; i < n; ++i)
    if (IsMapLineBreak(s[i])) {
      if (s[i] != '\r' || i + 2 >= n || s[i + 1] != '\n')
        break;
      ++i;
    }
  const bool lastBreak = i < n && (i + 1 == n || (i + 2 == n && s[i] == '\r' && s[i + 1] == '\n'));
  if (i == n || lastBreak) {
    text.truncate(i); // no copy unless the caller still holds the text
    return text;
  }
  QString out;
  out.reserve(n + n / 32);
  out.append(QStringView(s, i));
  while (i < n) {
    qsizetype run = i;
    while (run < n && !IsMapLineBreak(s[run]))
      ++run;
    out.append(QStringView(s + i, run - i));
    if (run == n)
      break;
    if (s[run] == '\r' && run + 1 < n && s[run + 1] == '\n')
      ++run;
    if (run + 1 < n) // a break at the very end makes no empty last line
      out.append(QLatin1String("\r\n"));
    i = run + 1;
  }
  return out;
}

QString DecodeMapText(const QByteArray& bytes)
{
  QString text;
  if (StartsWith(bytes, "\xFF\xFE"))
    text = DecodeUnicode(QStringConverter::Utf16LE, bytes.mid(2));
  else if (StartsWith(bytes, "\xFE\xFF"))
    text = DecodeUnicode(QStringConverter::Utf16BE, bytes.mid(2));
  else if (StartsWith(bytes, "\xEF\xBB\xBF"))
    text = DecodeUnicode(QStringConverter::Utf8, bytes.mid(3));
  else
    text = DecodeLegacy(bytes);
  return NormalizeLineEnds(std::move(text));
}

QByteArray EncodeMapText(const QString& text)
{
  const QString lines = NormalizeLineEnds(text);
  QByteArray out;
  out.reserve(2 + lines.size() * 2);
  out.append("\xFF\xFE", 2);
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QChar c = lines[i];
    const bool paired = c.isHighSurrogate() ? i + 1 < lines.size() && lines[i + 1].isLowSurrogate()
                                            : !c.isLowSurrogate() || (i > 0 && lines[i - 1].isHighSurrogate());
    if (!paired)
      throw EKmseError(QStringLiteral("The text cannot be saved: it holds the invalid character U+%1 at position %2.")
                           .arg(QString::number(c.unicode(), 16).toUpper())
                           .arg(i + 1));
    out.append(char(c.unicode() & 0xFF));
    out.append(char(c.unicode() >> 8));
  }
  return out;
}
