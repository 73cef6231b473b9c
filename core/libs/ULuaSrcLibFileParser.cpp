/*
 * Turns a Lua script into library items: the bytes are decoded, the text is scanned for function
 * definitions, and LoadScan copies each scanned item, then adds one library item per dotted table
 * path.
 */
#include "core/libs/ULuaSrcLibFileParser.h"
#include "core/base/ULegacyCodec.h"
#include "core/lua/ULuaScriptFunctionsScaner.h"

#include <QStringDecoder>

QString TLuaSrcLibFileParser::DecodeSource(const QByteArray& content)
{
  // A value comes back only when the bytes name their encoding; the others go to DecodeLegacy.
  if (auto encoding = QStringConverter::encodingForData(content)) {
    QStringDecoder decoder(*encoding);
    return decoder.decode(content);
  }
  return DecodeLegacy(content);
}

void TLuaSrcLibFileParser::Load(const QByteArray& content, const QString& name)
{
  LoadText(DecodeSource(content), name);
}

void TLuaSrcLibFileParser::LoadText(const QString& text, const QString& name)
{
  TLuaScriptFunctionsScaner scaner;
  scaner.Scan(text);
  LoadScan(scaner, name);
}

void TLuaSrcLibFileParser::LoadScan(const TLuaScriptFunctionsScaner& scaner, const QString& name)
{
  FTables.clear();
  FItems.clear();
  FLibName = name;
  FSource = scaner.Text();
  for (int i = 0; i < scaner.Count(); ++i)
    FItems.push_back(CloneAs(*scaner.Items(i)));
  for (const QString& path : scaner.FunctionTable().Paths()) {
    auto lib = std::make_unique<TXLibItem>();
    lib->Name = path;
    FItems.push_back(std::move(lib));
  }
}
