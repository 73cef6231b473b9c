#include "core/map/UDocumentText.h"
#include "core/base/UErrors.h"
#include "core/base/ULegacyCodec.h"
#include "core/map/UMapManager_TextCodec.h"
#include "core/settings/UDKConsts.h"
#include <QStringDecoder>
#include <QStringEncoder>

TDocumentText::TEncoding TDocumentText::DetectEncoding(const QByteArray& content)
{
  if (content.startsWith("\xEF\xBB\xBF"))
    return enUtf8;
  if (content.startsWith("\xFF\xFE"))
    return enUtf16LE;
  if (content.startsWith("\xFE\xFF"))
    return enUtf16BE;
  return enLegacy;
}

// Only CR, LF and CR LF end a script's lines: the engine reads VT, FF and the Unicode line
// separators as characters, and so must a load + save that keeps every byte.
static QString JoinLinesWithCrLf(const QString& text)
{
  QString out;
  out.reserve(text.size() + text.size() / 32);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != u'\r' && c != u'\n') {
      out.append(c);
      continue;
    }
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
      ++i;
    if (i + 1 < text.size()) // a line end at the very end makes no empty last line
      out.append(QLatin1String("\r\n"));
  }
  return out;
}

QString TDocumentText::Load(const QByteArray& content)
{
  FEncoding = DetectEncoding(content);
  const QByteArray mark = ByteOrderMark();
  const QByteArray body = content.mid(mark.size());
  auto decode = [&body](QStringConverter::Encoding encoding) -> QString {
    // the mark is gone already: a second one is text
    return QStringDecoder(encoding, QStringConverter::Flag::ConvertInitialBom).decode(body);
  };
  QString text;
  switch (FEncoding) {
  case enUtf8: text = decode(QStringConverter::Utf8); break;
  case enUtf16LE: text = decode(QStringConverter::Utf16LE); break;
  case enUtf16BE: text = decode(QStringConverter::Utf16BE); break;
  case enLegacy: text = DecodeLegacy(body); break;
  }
  FSavedText = JoinLinesWithCrLf(text);
  return FSavedText;
}

QByteArray TDocumentText::ByteOrderMark() const
{
  switch (FEncoding) {
  case enUtf8: return QByteArray("\xEF\xBB\xBF");
  case enUtf16LE: return QByteArray("\xFF\xFE");
  case enUtf16BE: return QByteArray("\xFE\xFF");
  case enLegacy: break;
  }
  return {};
}

// Lines as an editor holds them: a final line end closes the last line, it does not open
// an empty one (the load drops it, so every line gets its CR LF back here).
static QString LinesWithCrLf(const QString& text)
{
  return text.isEmpty() ? text : JoinLinesWithCrLf(text) + QStringLiteral("\r\n");
}

// A lone surrogate has no form in any Unicode encoding: refuse it rather than write U+FFFD.
static QByteArray EncodeUnicode(const QString& text, QStringConverter::Encoding encoding)
{
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      ++i;
      continue;
    }
    if (c.isSurrogate())
      throw EKmseError(DKConsts().SCHAR_NOT_WRITABLE_FMT(QString::number(c.unicode(), 16).toUpper()));
  }
  QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
  return encoder.encode(text);
}

QString TDocumentText::DropMarkQuestion()
{
  return DKConsts().SLUA_DROP_BOM_FMT(LegacyCodePage());
}

QByteArray TDocumentText::Encode(const QString& text, bool withoutMark) const
{
  const QString lines = LinesWithCrLf(text);
  switch (withoutMark ? enLegacy : FEncoding) {
  case enUtf8: return EncodeUnicode(lines, QStringConverter::Utf8);
  case enUtf16LE: return EncodeUnicode(lines, QStringConverter::Utf16LE);
  case enUtf16BE: return EncodeUnicode(lines, QStringConverter::Utf16BE);
  case enLegacy: break;
  }
  return EncodeLegacyOrThrow(lines);
}
