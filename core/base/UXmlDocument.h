#pragma once
#include <QByteArray>
#include <QString>
#include <libxml/tree.h>
#include <memory>

// An XML document parsed from outside input: no network, no external entities or DTDs,
// internal entity expansion bounded by the parser, white space kept, the document's own
// encoding declaration (or byte-order mark) honoured. A document with an internal DTD is
// validated against it.
class TXmlDocument {
public:
  ~TXmlDocument();
  TXmlDocument(const TXmlDocument&) = delete;
  TXmlDocument& operator=(const TXmlDocument&) = delete;

  // nullptr and *error set ("line N: message") when the bytes do not parse.
  static std::unique_ptr<TXmlDocument> Parse(const QByteArray& bytes, QString* error);
  // Same, raising EKmseError with the parser's message.
  static std::unique_ptr<TXmlDocument> ParseOrThrow(const QByteArray& bytes);

  xmlDocPtr Doc() const { return FDoc; }
  xmlNodePtr Root() const { return xmlDocGetRootElement(FDoc); }

private:
  explicit TXmlDocument(xmlDocPtr doc) : FDoc(doc) {}
  xmlDocPtr FDoc;
};

// Helpers for libxml2's UTF-8 strings.
QString XmlText(const xmlChar* text);
QString XmlNodeText(const xmlNode* node); // text content of an element or attribute
