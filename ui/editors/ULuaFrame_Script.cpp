#include "ui/editors/ULuaFrame_Script.h"
#include "core/base/UErrors.h"
#include "core/base/ULegacyCodec.h"
#include "core/map/UMapManager_TextCodec.h"
#include "core/settings/UDKConsts.h"
#include <QStringEncoder>

TLuaScriptText::TEncoding TLuaScriptText::DetectEncoding(const QByteArray& content)
{
  if (content.startsWith("\xEF\xBB\xBF"))
    return enUtf8;
  if (content.startsWith("\xFF\xFE"))
    return enUtf16LE;
  if (content.startsWith("\xFE\xFF"))
    return enUtf16BE;
  return enLegacy;
}

QString TLuaScriptText::Load(const QByteArray& content)
{
  FEncoding = DetectEncoding(content);
  FSavedText = DecodeMapText(content);
  return FSavedText;
}

// Lines as an editor holds them: a final line end closes the last line, it does not open
// an empty one (the map codec's line rule drops it, so every line gets its CR LF back here).
static QString LinesWithCrLf(const QString& text)
{
  return text.isEmpty() ? text : NormalizeLineEnds(text) + QStringLiteral("\r\n");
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

QByteArray TLuaScriptText::Encode(const QString& text) const
{
  const QString lines = LinesWithCrLf(text);
  switch (FEncoding) {
  case enUtf8: return EncodeUnicode(lines, QStringConverter::Utf8);
  case enUtf16LE: return EncodeUnicode(lines, QStringConverter::Utf16LE);
  case enUtf16BE: return EncodeUnicode(lines, QStringConverter::Utf16BE);
  case enLegacy: break;
  }
  return EncodeLegacyOrThrow(lines);
}
