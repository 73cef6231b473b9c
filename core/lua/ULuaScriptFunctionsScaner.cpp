#include "core/lua/ULuaScriptFunctionsScaner.h"

void TLuaScriptFunctionsScaner::Scan(const QString& text) { FText = text; FItems.clear(); FTable.Clear(); }
void TLuaScriptFunctionsScaner::SkipBlanks(bool) {}
bool TLuaScriptFunctionsScaner::ReadDottedName(QString*) { return false; }
void TLuaScriptFunctionsScaner::ReadParams(TXIntFuncItem*, int*) {}
