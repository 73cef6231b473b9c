#pragma once
#include "core/lua/ULuaFunctionLookup.h"
#include "core/lua/ULuaTableNames.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <memory>

class TAbstractLibParser;
class TLuaLibs;

// What completion and the parameter hint read of a set of libraries, worked out once for as
// long as the set stays: the function index, each item's display text, the items' names and
// their tables. The libraries' parsers are not owned and must outlive the index.
class TLuaLibsIndex {
public:
  explicit TLuaLibsIndex(const TLuaLibs& libs);
  ~TLuaLibsIndex();

  const TLuaLibs& Libs() const { return *FLibs; }
  const TLuaFunctionLookup& Lookup() const { return FLookup; }
  const QHash<const TXLibRootTableItem*, QString>& DisplayTexts() const { return FDisplayTexts; }
  const QSet<QString>& KnownNames() const { return FKnownNames; } // case-folded
  const TLuaTableNames& Tables() const { return FTables; }

  // The parts of one library, for a list built without an index.
  static void AddKnownNames(const TAbstractLibParser& lib, QSet<QString>& names);
  static void AddTables(const TAbstractLibParser& lib, TLuaTableNames& tables);

private:
  std::unique_ptr<TLuaLibs> FLibs;
  TLuaFunctionLookup FLookup;
  QHash<const TXLibRootTableItem*, QString> FDisplayTexts;
  QSet<QString> FKnownNames;
  TLuaTableNames FTables;
};
