#include "core/libs/ULuaSrcLibFileParser.h"

void TLuaSrcLibFileParser::Load(const QByteArray&, const QString& name) { FLibName = name; }
void TLuaSrcLibFileParser::LoadText(const QString& text, const QString& name) { FSource = text; FLibName = name; }
