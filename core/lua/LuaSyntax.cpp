#include "core/lua/LuaSyntax.h"

TSynLuaSyn::TSynLuaSyn() { for (auto& h : FProcTable) h = &TSynLuaSyn::NullProc; }
void TSynLuaSyn::SetLine(const QString& text, int lineNumber) { FText = text; FLine = reinterpret_cast<const char16_t*>(FText.utf16()); FLineNumber = lineNumber; FRun = 0; Next(); }
void TSynLuaSyn::Next() { FTokenPos = FRun; FTokenKind = tkNull; }
void TSynLuaSyn::NullProc() {}
void TSynLuaSyn::SpaceProc() {}
void TSynLuaSyn::LFProc() {}
void TSynLuaSyn::CRProc() {}
void TSynLuaSyn::StringDoubleProc() {}
void TSynLuaSyn::StringSingleProc() {}
void TSynLuaSyn::MinusProc() {}
void TSynLuaSyn::BracketProc() {}
void TSynLuaSyn::NumberProc() {}
void TSynLuaSyn::IdentProc() {}
void TSynLuaSyn::UnknownProc() {}
void TSynLuaSyn::LongBody(TtkTokenKind, TRangeState) {}
