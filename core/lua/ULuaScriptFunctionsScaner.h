#pragma once
#include "core/base/UCancelTest.h"
#include "core/libs/UCommonLibDefs.h"
#include "core/libs/ULuaLibTable.h"
#include "core/lua/LuaSyntax.h"

#include <memory>
#include <utility>
#include <vector>

// Finds the function definitions of a script in one pass over its tokens: every `function`
// keyword in the code (nested or anonymous) gives one entry, in text order.
class TLuaScriptFunctionsScaner {
public:
  // Cancelled: stops early, with the functions found so far.
  void Scan(const QString& text, const TCancelTest& cancelled = {});
  int Count() const { return int(FItems.size()); }
  TXIntFuncItem* Items(int index) const { return FItems.at(size_t(index)).get(); }
  // Table paths of the dotted function names (`a`, `a.b` for `function a.b.c(x)`), worked out
  // when asked: an outline needs none.
  TLuaLibTable FunctionTable() const;
  const QString& Text() const { return FText; }

private:
  // A dotted name as read: where its parts lie in the text, and whether a dot ends it. The
  // text is made only for the names a function gets: most names are no function's.
  struct RDottedName {
    std::vector<std::pair<int, int>> Parts; // position, length
    bool Dangling = false;
    bool IsEmpty() const { return Parts.empty(); }
    void Clear()
    {
      Parts.clear();
      Dangling = false;
    }
    QString Text(const QString& source) const; // "a.b", "a.???" when dangling
  };

  void SkipBlanks(bool advanceFirst);
  bool ReadDottedName(RDottedName* name);
  bool ReadMethodName(TXIntFuncItem* item);
  bool IsDots();
  void ReadParams(TXIntFuncItem* item, int* state);

  TSynLuaSyn FLexer;
  std::vector<std::unique_ptr<TXIntFuncItem>> FItems;
  QString FText;
};
