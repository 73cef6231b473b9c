/*
 * Parses bytes into a libxml2 tree that TXmlDocument owns and frees, with the global parser set-up
 * done once and external entities refused. Parse reports failure through *error and a null result,
 * and ParseOrThrow turns that into an EKmseError. A well-formed document with an internal subset
 * must also validate against it before it is returned. XmlText and XmlNodeText copy libxml2's
 * UTF-8 strings into QString.
 */
#include "core/base/UXmlDocument.h"
#include "core/base/UErrors.h"

#include <libxml/parser.h>
#include <libxml/valid.h>
#include <mutex>

namespace {

void Silent(void*, const char*, ...) {}

xmlParserInputPtr NoExternalEntities(const char*, const char*, xmlParserCtxtPtr)
{
  return nullptr; // never read files or URLs named by a document
}

void InitOnce()
{
  // call_once runs the global init and the loader hook a single time even when parses start on
  // several threads; the loader is a libxml2 global, not a setting of one context.
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    xmlSetExternalEntityLoader(NoExternalEntities);
  });
}

QString ErrorText(const xmlError* e)
{
  if (!e || !e->message)
    return QStringLiteral("The document is not well-formed XML.");
  return QStringLiteral("line %1: %2").arg(e->line).arg(QString::fromUtf8(e->message).trimmed());
}

} // namespace

TXmlDocument::~TXmlDocument() { xmlFreeDoc(FDoc); }

std::unique_ptr<TXmlDocument> TXmlDocument::Parse(const QByteArray& bytes, QString* error)
{
  InitOnce();
  std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> ctxt(xmlNewParserCtxt(), xmlFreeParserCtxt);
  if (!ctxt) {
    *error = QStringLiteral("Out of memory.");
    return nullptr;
  }
  // NOENT substitutes internal entities only (the loader above refuses external ones);
  // without XML_PARSE_HUGE the parser's amplification limits stop entity bombs.
  const int options = XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_NOWARNING | XML_PARSE_NOERROR |
                      XML_PARSE_COMPACT | XML_PARSE_BIG_LINES;
  xmlDocPtr doc = xmlCtxtReadMemory(ctxt.get(), bytes.constData(), int(bytes.size()), nullptr, nullptr, options);
  // Both a null result and a document marked not well-formed count as failure, and the partial
  // tree is freed before returning.
  if (!doc || !ctxt->wellFormed) {
    *error = ErrorText(xmlCtxtGetLastError(ctxt.get()));
    xmlFreeDoc(doc);
    return nullptr;
  }
  if (doc->intSubset) {
    std::unique_ptr<xmlValidCtxt, void (*)(xmlValidCtxtPtr)> valid(xmlNewValidCtxt(), xmlFreeValidCtxt);
    valid->error = Silent; // reported through the last error instead of stderr
    valid->warning = Silent;
    // Clearing the global last error first keeps an older error from being reported when
    // validation fails.
    xmlResetLastError();
    if (!xmlValidateDocument(valid.get(), doc)) {
      *error = ErrorText(xmlGetLastError());
      xmlFreeDoc(doc);
      return nullptr;
    }
  }
  return std::unique_ptr<TXmlDocument>(new TXmlDocument(doc));
}

std::unique_ptr<TXmlDocument> TXmlDocument::ParseOrThrow(const QByteArray& bytes)
{
  QString error;
  auto doc = Parse(bytes, &error);
  if (!doc)
    throw EKmseError(error);
  return doc;
}

QString XmlText(const xmlChar* text)
{
  return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString();
}

QString XmlNodeText(const xmlNode* node)
{
  if (!node)
    return {};
  xmlChar* content = xmlNodeGetContent(node);
  QString result = XmlText(content);
  xmlFree(content);
  return result;
}
