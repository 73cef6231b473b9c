#pragma once
#include "core/base/UCancelTest.h"

#include <QString>
#include <QStringList>
#include <vector>

// What the script's names are and where: every local, global and dotted field with its
// definitions and uses, the script's functions and its blocks. Built in one pass of the Lua 4.0
// parser, so it follows the check's rules (`%` upvalues included). A script with a syntax error
// is analysed up to the error. Offsets are QString indices of the analysed text.
enum TLuaSymbolKind { skLocal, skParameter, skForVariable, skImplicit, skGlobal, skField };
enum TLuaRefKind { rkDeclaration, rkRead, rkWrite, rkCall };

struct RLuaTextRange {
  qsizetype Start = 0;
  qsizetype End = 0;
};

struct RLuaSymbol {
  TLuaSymbolKind Kind = skGlobal;
  QString Name;          // a field's whole dotted path (`Tab.Method`)
  qsizetype Start = -1;  // a local's declared name; -1 for globals, fields and implicit locals
  qsizetype ScopeEnd = -1; // where a local's scope ends; -1 while still open at a syntax error
  int Function = -1;     // a local's function (index into Functions), -1 the main chunk
  int Depth = 0;         // a local's block depth inside its function
  int Shadows = -1;      // a local of an enclosing block of the same function hidden by this one
  int Parent = -1;       // a field's table
};

struct RLuaReference {
  int Symbol = -1;
  qsizetype Start = 0; // the name itself
  qsizetype End = 0;
  TLuaRefKind Kind = rkRead;
  bool Upvalue = false;  // written `%name`
  int Function = -1;     // where it stands
  int Args = -1;         // calls: the arguments given
  bool OpenArgs = false; // calls: the last argument is a call, giving any number of values
};

struct RLuaFunction {
  QString Name;          // `f`, `a.b`, `Tab:Method`; empty when anonymous
  qsizetype Start = 0;   // the `function` keyword
  qsizetype End = -1;    // just past its `end`; -1 when the analysis stopped inside
  RLuaTextRange NameRange; // the name, or the keyword of an anonymous function
  QStringList Params;    // as written; a method's self is not among them
  bool Method = false;
  bool Dots = false;
  int Symbol = -1;       // what the function is stored into
};

class TLuaAnalysis {
public:
  TLuaAnalysis() = default;
  // Cancelled: stops early, with an analysis that means nothing.
  explicit TLuaAnalysis(const QString& text, const TCancelTest& cancelled = {});

  const QString& Text() const { return FText; }
  bool Complete() const { return FErrorOffset < 0; }
  qsizetype ErrorOffset() const { return FErrorOffset; } // where the parse stopped, -1 if it did not
  const std::vector<RLuaSymbol>& Symbols() const { return FSymbols; }
  const std::vector<RLuaReference>& References() const { return FRefs; } // in text order
  const std::vector<RLuaFunction>& Functions() const { return FFunctions; } // by keyword
  const std::vector<RLuaTextRange>& Blocks() const { return FBlocks; }     // scopes of locals

  // The reference whose name holds offset or ends at it (a caret just after a name); -1 off names.
  int ReferenceAt(qsizetype offset) const;
  // All references of a symbol, in text order.
  std::vector<int> ReferencesOf(int symbol) const;
  // Where the symbol under offset gets its value: a local's declaration, a global's or a
  // field's assignments (none for a name the script only reads).
  std::vector<RLuaTextRange> Definitions(qsizetype offset) const;
  // Every occurrence of the symbol under offset; with declarations or without.
  std::vector<RLuaTextRange> Occurrences(qsizetype offset, bool withDeclarations = true) const;
  // The ranges to replace to rename the symbol under offset; empty with the reason in why
  // when it cannot be renamed (not a name, implicit, the new name not a name or reserved, or
  // it would capture or be captured by another name).
  std::vector<RLuaTextRange> RenameRanges(qsizetype offset, const QString& newName, QString* why) const;
  // The function whose name is the reference's, or -1.
  int FunctionOfSymbol(int symbol) const;

  static bool IsReservedWord(const QString& name);
  static bool IsName(const QString& name);

private:
  friend class TLuaAnalysisBuilder;
  bool Captures(int symbol, const QString& newName) const;

  QString FText;
  qsizetype FErrorOffset = -1;
  std::vector<RLuaSymbol> FSymbols;
  std::vector<RLuaReference> FRefs;
  std::vector<RLuaFunction> FFunctions;
  std::vector<RLuaTextRange> FBlocks;
};
