/*
 * Turns the bytes of a parsed XML file into text the way the parser read them. A UTF-16 pattern in
 * the first four bytes decides first, then a UTF-8 byte-order mark, then the encoding name the
 * parsed document carries. With no name, or UTF-8, Qt decodes the bytes; any other name goes
 * through libxml2's converter for that name.
 */
#include "core/base/UXMLFrame_SourceText.h"
#include "core/base/UXmlDocument.h"

#include <QStringDecoder>
#include <libxml/encoding.h>

namespace {

QString Decode(const QByteArray& bytes, QStringConverter::Encoding encoding)
{
  QStringDecoder decoder(encoding); // drops a leading byte-order mark
  return decoder(bytes);
}

// Any encoding the parser accepted, through the parser's own converters.
QString DecodeWithLibxml(const QByteArray& bytes, const char* encoding)
{
  xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(encoding);
  if (!handler)
    return QString::fromUtf8(bytes);
  xmlBufferPtr in = xmlBufferCreate();
  xmlBufferPtr out = xmlBufferCreate();
  xmlBufferAdd(in, reinterpret_cast<const xmlChar*>(bytes.constData()), int(bytes.size()));
  // Converts chunk by chunk until the input is used up; stopping when a pass consumes nothing
  // keeps an undecodable tail from looping forever.
  while (xmlBufferLength(in) > 0) {
    const int before = xmlBufferLength(in);
    if (xmlCharEncInFunc(handler, out, in) == -2 || xmlBufferLength(in) == before)
      break; // not convertible: keep what was converted
  }
  QString text = QString::fromUtf8(reinterpret_cast<const char*>(xmlBufferContent(out)), xmlBufferLength(out));
  xmlBufferFree(in);
  xmlBufferFree(out);
  xmlCharEncCloseFunc(handler);
  return text;
}

} // namespace

QString XmlSourceText(const QByteArray& bytes, const TXmlDocument& document)
{
  const auto* head = reinterpret_cast<const unsigned char*>(bytes.constData());
  switch (xmlDetectCharEncoding(head, int(std::min<qsizetype>(bytes.size(), 4)))) {
  case XML_CHAR_ENCODING_UTF16LE: return Decode(bytes, QStringConverter::Utf16LE);
  case XML_CHAR_ENCODING_UTF16BE: return Decode(bytes, QStringConverter::Utf16BE);
  default: break; // "<?xml" also reads as UTF-8 here: the declaration decides below
  }
  if (bytes.startsWith("\xEF\xBB\xBF"))
    return Decode(bytes, QStringConverter::Utf8);
  // A null name sends the bytes to UTF-8 as well, and the name is compared without regard to case.
  const char* declared = reinterpret_cast<const char*>(document.Doc()->encoding);
  if (!declared || qstricmp(declared, "UTF-8") == 0)
    return Decode(bytes, QStringConverter::Utf8);
  return DecodeWithLibxml(bytes, declared);
}
