#include "core/libs/UExtLuaLibs.h"

TLuaLibs::~TLuaLibs() { ClearParsers(); }
void TLuaLibs::Add(TAbstractLibParser* parser) { FParsers.push_back(parser); }
void TLuaLibs::ClearParsers() { FParsers.clear(); }
TExtLuaLibs::TExtLuaLibs() { FOwnsParsers = true; }
void TExtLuaLibs::SetFolder(const QString& path) { FFolder = path; }
void TExtLuaLibs::Reload(bool) {}
