#pragma once
#include "core/base/UCancelTest.h"
#include "core/lua/ULua4Lexer.h"
#include "core/lua/ULua4ParseObserver.h"
#include "core/lua/ULua4Strings.h"

#include <string>
#include <string_view>
#include <vector>

// What running a compiled chunk needs to know: the engine executes nothing but the chunk's
// opening call of a global without arguments ("__stop()"), if there is one.
struct RLua4Chunk {
  std::string FirstCall; // the global's name, empty when the chunk does not open with such a call
  int FirstCallLine = 0;
};

// Recursive-descent compiler of the Lua 4.0 grammar that checks without generating code. It
// follows the code generator's stack use, constant tables and upvalues closely enough to report
// the same limits. The engine counts no nesting; a deeply nested script is parsed on a thread
// of its own with a stack large enough for far more nesting than the engine survives, and only
// beyond that depth is the nesting reported as too complex.
class TLua4Parser {
public:
  TLua4Parser(const char* data, size_t size, const QByteArray& chunkName);
  RLua4Chunk Parse(); // throws ELua4Error
  void SetObserver(ILua4ParseObserver* observer) { FObs = observer; }
  // Asked every few thousand tokens; once true, Parse throws as for a syntax error.
  void SetCancelTest(TCancelTest cancelled) { FCancelled = std::move(cancelled); }

private:
  RLua4Chunk ParseHere();
  enum TExpKind { ekGlobal, ekLocal, ekIndexed, ekValue, ekCall };
  struct RExp {
    TExpKind Kind = ekValue;
    std::string_view Name; // of a global
  };
  // Upvalues are told apart by kind and index, as the engine does: a global's index is that of
  // its name among the enclosing function's constants.
  struct RUpvalue {
    bool Local;
    int Index; // of a local of the enclosing function, or of a global's name constant there
  };
  struct TFunc {
    TFunc* Prev = nullptr;
    std::vector<std::string_view> Active;  // locals in scope, innermost last
    std::vector<int> ActiveIds;            // their string ids
    std::vector<std::string_view> Pending; // declared, not yet in scope
    std::vector<RUpvalue> Upvalues;
    std::vector<int> Constants; // string constants by the id of their value, as the engine appends them
    int Functions = 0;          // function bodies defined directly inside
    int Level = 0;              // values on the function's stack
    int Loops = 0;
  };
  struct RExpList {
    int Count;
    bool OpenCall;
  };

  void Next();
  void Lookahead();
  [[noreturn]] void Error(const char* what) const;
  [[noreturn]] void ErrorExpected(int token) const;
  void Check(int token);
  bool Optional(int token);
  void CheckMatch(int what, int who, int line);
  std::string_view CheckName();
  void CheckLimit(int value, int limit, const char* what) const;
  void Enter();
  void Leave() { --FDepth; }

  void Push(int n);
  void Pop(int n) { FFs->Level -= n; }
  void ToStack(RExp& v);
  void NewLocal(std::string_view name, int n);
  void ActivateLocals(int n);
  void RemoveLocals(int n);
  void AdjustAssign(int nvars, const RExpList& exps);
  int LocalIndex(const TFunc* fs, std::string_view name) const;
  int StringId(std::string_view value);
  bool IsOuterLocal(int id) const;
  int StringConstant(TFunc* fs, int id);
  std::string_view NameConstant(); // the name read, made a constant

  void Chunk();
  void Block();
  bool Statement();
  void IfStat(int line);
  void WhileStat(int line);
  void RepeatStat(int line);
  void ForStat(int line);
  void ForBody(int nvars, int prepPush);
  void FuncStat(int line);
  void LocalStat();
  void ReturnStat();
  void BreakStat();
  void ExprStat(bool watch);
  void Assignment(int nvars);
  void Body(bool needSelf, int line, size_t keyword);
  void ParList();
  void Constructor();
  int ConstructorPart();
  void ListFields();
  void RecFields();
  void RecField();

  void Condition();
  void Exp1();
  RExpList ExpList1();
  void Expr(RExp& v);
  int SubExpr(RExp& v, int limit);
  void SimpleExp(RExp& v);
  void VarOrFunc(RExp& v, bool watch);
  void SingleVar(std::string_view name, RExp& v);
  void PushUpvalue(std::string_view name);
  int FuncArgs(int self);

  TLua4Lexer FLex;
  const char* FData;
  size_t FSize;
  QByteArray FChunkName;
  RLua4Token FTok;
  RLua4Token FAhead;
  bool FHasAhead = false;
  int FLastLine = 1;
  int FDepth = 0;
  int FDepthLimit = 0; // set by Parse
  TFunc* FFs = nullptr;
  // Per string value: the locals of that name in scope in every open function, so that telling
  // a global from an outer local does not walk all enclosing functions; and the index the
  // engine remembers in the string, its last as a constant of any function (a constant is
  // reused only while that index still names it in the function).
  TLua4Strings FStrings;
  std::vector<int> FLocalCounts;
  std::vector<int> FConstantHints;
  int FAllLocals = 0;
  bool FFirstStatement = true;
  RLua4Chunk FChunk;
  ILua4ParseObserver* FObs = nullptr;
  TCancelTest FCancelled;
  unsigned FTokens = 0; // read since the last cancel test
};
