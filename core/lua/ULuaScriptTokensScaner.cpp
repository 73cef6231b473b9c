#include "core/lua/ULuaScriptTokensScaner.h"
#include "core/libs/UAbstractLibParser.h"

void TLuaScriptTokensScaner::Scan(const QString&) { FItems.clear(); }
void TLuaScriptTokensScaner::RemoveKnown(const TAbstractLibParser&) {}
