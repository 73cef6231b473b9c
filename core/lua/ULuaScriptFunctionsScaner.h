#pragma once
#include "core/base/UCancelTest.h"
#include "core/libs/UCommonLibDefs.h"
#include "core/libs/ULuaLibTable.h"
#include "core/lua/LuaSyntax.h"

#include <memory>
#include <vector>

// Finds the function definitions of a script in one pass over its tokens: every `function`
// keyword in the code (nested or anonymous) gives one entry, in text order.
class TLuaScriptFunctionsScaner {
public:
  // Cancelled: stops early, with the functions found so far.
  void Scan(const QString& text, const TCancelTest& cancelled = {});
  int Count() const { return int(FItems.size()); }
  TXIntFuncItem* Items(int index) const { return FItems.at(size_t(index)).get(); }
  // Table paths of the dotted function names (`a`, `a.b` for `function a.b.c(x)`).
  const TLuaLibTable& FunctionTable() const { return FTable; }
  const QString& Text() const { return FText; }

private:
  void SkipBlanks(bool advanceFirst);
  bool ReadDottedName(QString* name);
  bool ReadMethodName(TXIntFuncItem* item);
  bool IsDots();
  void ReadParams(TXIntFuncItem* item, int* state);

  TSynLuaSyn FLexer;
  std::vector<std::unique_ptr<TXIntFuncItem>> FItems;
  TLuaLibTable FTable;
  QString FText;
};
