#pragma once
#include <QByteArray>
#include <QString>

class TXmlDocument;

// The text of an XML file as its document reads it: byte-order mark or UTF-16 pattern first,
// then the encoding the document declares, UTF-8 otherwise.
QString XmlSourceText(const QByteArray& bytes, const TXmlDocument& document);
