#include "core/libs/ULuaLibTable.h"

void TLuaLibTable::AddFromFunctionDef(const QString& definition, QString* rest) { if (rest) *rest = definition; }
