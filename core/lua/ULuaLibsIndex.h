#pragma once
#include "core/lua/ULuaFunctionLookup.h"

#include <QHash>
#include <QString>
#include <memory>

class TLuaLibs;

// What completion and the parameter hint read of a set of libraries, worked out once for as
// long as the set stays: the function index and each item's display text. The libraries'
// parsers are not owned and must outlive the index.
class TLuaLibsIndex {
public:
  explicit TLuaLibsIndex(std::unique_ptr<TLuaLibs> libs);
  ~TLuaLibsIndex();

  const TLuaLibs& Libs() const { return *FLibs; }
  const TLuaFunctionLookup& Lookup() const { return FLookup; }
  const QHash<const TXLibRootTableItem*, QString>& DisplayTexts() const { return FDisplayTexts; }

private:
  std::unique_ptr<TLuaLibs> FLibs;
  TLuaFunctionLookup FLookup;
  QHash<const TXLibRootTableItem*, QString> FDisplayTexts;
};
