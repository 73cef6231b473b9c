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

bool IsLineBreak(char16_t c) { return c == '\n' || c == '\r' || c == 0x0B || c == 0x0C || c == 0x2028 || c == 0x2029; }

} // namespace

QString NormalizeLineEnds(const QString& text)
{
  QString out;
  out.reserve(text.size() + text.size() / 32);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (!IsLineBreak(c)) {
      out.append(text[i]);
      continue;
    }
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == u'\n')
      ++i;
    if (i + 1 < text.size()) // a break at the very end makes no empty last line
      out.append(QLatin1String("\r\n"));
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
  return NormalizeLineEnds(text);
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
