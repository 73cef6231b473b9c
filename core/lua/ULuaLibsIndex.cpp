/*
 * Works out once, per set of libraries, what completion reads: the function lookup, each item's
 * display text, the case-folded item names and the table paths. The constructor keeps its own list
 * of the parsers and builds the lookup over that list without a script.
 */
#include "core/lua/ULuaLibsIndex.h"
#include "core/libs/UExtLuaLibs.h"

static std::unique_ptr<TLuaLibs> CopyOf(const TLuaLibs& libs)
{
  auto copy = std::make_unique<TLuaLibs>(); // does not own the parsers
  for (int l = 0; l < libs.Count(); ++l)
    copy->Add(libs.Items(l));
  return copy;
}

// FLibs is declared before FLookup, so it is set first and the lookup reads the copied list.
TLuaLibsIndex::TLuaLibsIndex(const TLuaLibs& libs) : FLibs(CopyOf(libs)), FLookup(FLibs.get(), nullptr)
{
  for (int l = 0; l < FLibs->Count(); ++l) {
    const TAbstractLibParser& lib = *FLibs->Items(l);
    for (int i = 0; i < lib.Count(); ++i)
      FDisplayTexts.insert(lib.Items(i), lib.Items(i)->GetDisplayText());
    AddKnownNames(lib, FKnownNames);
    AddTables(lib, FTables);
  }
}

TLuaLibsIndex::~TLuaLibsIndex() = default;

void TLuaLibsIndex::AddKnownNames(const TAbstractLibParser& lib, QSet<QString>& names)
{
  for (int i = 0; i < lib.Count(); ++i)
    names.insert(lib.Items(i)->Name.toCaseFolded());
}

void TLuaLibsIndex::AddTables(const TAbstractLibParser& lib, TLuaTableNames& tables)
{
  for (const QString& t : lib.GetTables())
    tables.AddPath(t);
  for (int i = 0; i < lib.Count(); ++i)
    tables.AddPath(lib.Items(i)->TablePath);
}
