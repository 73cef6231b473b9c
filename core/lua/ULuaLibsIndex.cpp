#include "core/lua/ULuaLibsIndex.h"
#include "core/libs/UExtLuaLibs.h"

TLuaLibsIndex::TLuaLibsIndex(std::unique_ptr<TLuaLibs> libs)
    : FLibs(std::move(libs)), FLookup(FLibs.get(), nullptr)
{
  for (int l = 0; l < FLibs->Count(); ++l) {
    const TAbstractLibParser* lib = FLibs->Items(l);
    for (int i = 0; i < lib->Count(); ++i)
      FDisplayTexts.insert(lib->Items(i), lib->Items(i)->GetDisplayText());
  }
}

TLuaLibsIndex::~TLuaLibsIndex() = default;
