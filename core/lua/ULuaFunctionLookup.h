#pragma once
#include "core/libs/UCommonLibDefs.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

class TAbstractLibParser;
class TLuaLibs;

// Identifier characters of the call search: digits, Latin letters, "_" and the Cyrillic
// letters of the legacy code page (А-я, Ё, ё).
bool IsLuaIdentChar(QChar c);

// The function call around a caret.
struct RLuaEnclosingCall {
  bool Found = false;
  QString Name;       // upper case, as met in the text (`STRING.SUB`)
  int ParamIndex = 0; // 0-based
};

// Function lookups over the ticked libraries and the script's own functions, both read when
// the object is made (neither is owned; both must outlive it). The index of full names is
// built once, so each lookup costs a hash probe.
class TLuaFunctionLookup {
public:
  TLuaFunctionLookup(const TLuaLibs* libs, const TAbstractLibParser* scriptLib);
  // The index of libraries (one built without a script, kept while they stay) with the
  // script's functions added: only the script's part is built again.
  TLuaFunctionLookup(const TLuaFunctionLookup& libraries, const TAbstractLibParser* scriptLib);

  // Every function whose full name equals name, letter case ignored: the libraries' in their
  // order, then the script's.
  QList<const TXFuncItem*> FindFunctions(const QString& name) const;
  // The parameter count when exactly one function answers the name, else -1.
  int GetParamCount(const QString& name) const;
  // GetParamCount of the function's own full name, without building the name again.
  int ParamCountOf(const TXFuncItem* function) const { return FParamCountOf.value(function, -1); }
  // The categories of parameter index of the first answering function that has one.
  QStringList GetParamCategories(const QString& name, int index) const;
  // Walks left from caret (an offset into text) to the "(" of a known function: "," counts a
  // parameter, ")" skips its bracketed group. Strings and comments are passed over, so their
  // commas and brackets count for nothing. Lines are joined by a blank.
  RLuaEnclosingCall FindEnclosingCall(QStringView text, qsizetype caret) const;

private:
  void AddFunctions(const TAbstractLibParser* parser);

  QHash<QString, QList<const TXFuncItem*>> FByName; // upper-case full name
  QHash<const TXFuncItem*, int> FParamCountOf;
};
