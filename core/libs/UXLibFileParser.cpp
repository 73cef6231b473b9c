#include "core/libs/UXLibFileParser.h"
#include "core/base/UXmlDocument.h"

TXLibFileParser::TXLibFileParser() = default;
TXLibFileParser::~TXLibFileParser() = default;
void TXLibFileParser::Load(const QByteArray&, const QString& defaultName) { FLibName = defaultName; }
void TXLibFileParser::AddItemsFor(const xmlNode*, TXLibItemClass) {}
