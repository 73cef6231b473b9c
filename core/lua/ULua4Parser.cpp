#include "core/lua/ULua4Parser.h"

#include <QThread>
#include <exception>
#include <memory>
#include <new>

namespace {

// The compiler's limits, as the engine reports them.
const int MaxStack = 250;
const int MaxLocals = 200;
const int MaxParams = 100;
const int MaxUpvalues = 32;
const int MaxAssignVars = 254;
const int ListFlush = 62;   // list items stored per instruction: a quarter of the stack
const int RecordFlush = 31; // record fields stored per instruction
const int MaxListGroups = 131071; // the largest operand of the list store instruction
const int MaxConstants = 131071;  // string constants of one function
const int MaxFunctions = 131070;  // function bodies directly inside one function
// Nesting of blocks, functions and subexpressions. The engine counts none and fails where its C
// stack ends (about 10,650 nested parentheses or 4,000 blocks with a 1 MB stack); this is well
// beyond that, and ParseStackSize holds it in every build.
const int MaxDepth = 25000;
// A release build needs at most about 300 bytes of stack per level, 7.5 MB in all; unoptimised
// and sanitizer builds need several times that. The stack is reserved, only used as deep as
// the nesting goes.
#if defined(__SANITIZE_ADDRESS__)
const unsigned ParseStackSize = 256u << 20;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
const unsigned ParseStackSize = 256u << 20;
#else
const unsigned ParseStackSize = 64u << 20;
#endif
#else
const unsigned ParseStackSize = 64u << 20;
#endif
// Nesting that any thread's stack holds, even in a sanitizer build: most scripts stay below it
// and are parsed without a thread of their own.
const int ShallowDepth = 200;

// Thrown where a parse on the calling thread nests deeper than ShallowDepth.
struct ETooDeepHere {};

const char* const Self = "self";
const char* const Arg = "arg";

struct RPriority {
  int Left;
  int Right;
};
const int UnaryPriority = 7;

// Binary operators: index into Priorities, or -1.
int BinaryOp(int token)
{
  switch (token) {
  case '+': return 0;
  case '-': return 1;
  case '*': return 2;
  case '/': return 3;
  case '^': return 4;
  case ltConcat: return 5;
  case ltEq: return 6;
  case ltNe: return 7;
  case '<': return 8;
  case ltLe: return 9;
  case '>': return 10;
  case ltGe: return 11;
  case ltAnd: return 12;
  case ltOr: return 13;
  default: return -1;
  }
}
const RPriority Priorities[] = {{5, 5}, {5, 5}, {6, 6}, {6, 6}, {9, 8}, {4, 3}, {2, 2},
                                {2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}, {1, 1}, {1, 1}};
inline bool IsLogical(int op) { return op >= 12; }

bool BlockFollow(int token)
{
  return token == ltElse || token == ltElseif || token == ltEnd || token == ltUntil || token == ltEos;
}

} // namespace

TLua4Parser::TLua4Parser(const char* data, size_t size, const QByteArray& chunkName)
  : FLex(data, size, chunkName), FData(data), FSize(size), FChunkName(chunkName)
{
}

// On the calling thread while the nesting stays shallow; deeper, again from the start on a
// thread of its own, whose stack is reserved but only used as deep as the nesting goes.
RLua4Chunk TLua4Parser::Parse()
{
  try {
    FDepthLimit = ShallowDepth;
    return ParseHere();
  } catch (const ETooDeepHere&) {
  }
  TLua4Parser deep(FData, FSize, FChunkName);
  deep.FObs = FObs;
  deep.FDepthLimit = MaxDepth;
  if (FObs)
    FObs->Restarted();
  RLua4Chunk chunk;
  std::exception_ptr failure;
  bool ran = false;
  std::unique_ptr<QThread> thread(QThread::create([&] {
    ran = true;
    try {
      chunk = deep.ParseHere();
    } catch (...) {
      failure = std::current_exception();
    }
  }));
  thread->setStackSize(ParseStackSize);
  thread->start();
  thread->wait();
  if (failure)
    std::rethrow_exception(failure);
  if (!ran) // no thread to be had: as the engine does when memory runs out
    throw std::bad_alloc();
  return chunk;
}

RLua4Chunk TLua4Parser::ParseHere()
{
  TFunc main;
  FFs = &main;
  Next();
  Chunk();
  if (FTok.Kind != ltEos)
    Error("<eof> expected");
  FFs = nullptr;
  return FChunk;
}

// --- tokens and errors ---------------------------------------------------------------------

void TLua4Parser::Next()
{
  if (FCancelled && ++FTokens == 4096) {
    FTokens = 0;
    if (FCancelled())
      FLex.Fail("cancelled");
  }
  FLastLine = FLex.Line();
  if (FHasAhead) {
    FTok = FAhead;
    FHasAhead = false;
  } else
    FLex.Next(FTok);
}

void TLua4Parser::Lookahead()
{
  FLex.Next(FAhead);
  FHasAhead = true;
}

void TLua4Parser::Error(const char* what) const { FLex.Error(what, FTok.Kind); }

void TLua4Parser::ErrorExpected(int token) const
{
  Error(("`" + TLua4Lexer::TokenString(token).left(20) + "' expected").constData());
}

void TLua4Parser::Check(int token)
{
  if (FTok.Kind != token)
    ErrorExpected(token);
  Next();
}

bool TLua4Parser::Optional(int token)
{
  if (FTok.Kind != token)
    return false;
  Next();
  return true;
}

void TLua4Parser::CheckMatch(int what, int who, int line)
{
  if (FTok.Kind != what) {
    if (line == FLex.Line())
      ErrorExpected(what);
    Error(("`" + TLua4Lexer::TokenString(what).left(20) + "' expected (to close `" +
           TLua4Lexer::TokenString(who).left(20) + "' at line " + QByteArray::number(line) + ")")
              .constData());
  }
  Next();
}

std::string_view TLua4Parser::CheckName()
{
  if (FTok.Kind != ltName)
    Error("<name> expected");
  std::string_view name = FTok.Name;
  Next();
  return name;
}

void TLua4Parser::CheckLimit(int value, int limit, const char* what) const
{
  if (value > limit)
    Error(QByteArray("too many ").append(what).append(" (limit=").append(QByteArray::number(limit)).append(')').constData());
}

void TLua4Parser::Enter()
{
  if (++FDepth > FDepthLimit) {
    if (FDepthLimit < MaxDepth)
      throw ETooDeepHere();
    Error("function or expression too complex");
  }
}

// --- the code generator's stack and the scopes ---------------------------------------------

void TLua4Parser::Push(int n)
{
  FFs->Level += n;
  if (FFs->Level > MaxStack)
    Error("function or expression too complex");
}

// Puts one value of the expression on the stack.
void TLua4Parser::ToStack(RExp& v)
{
  switch (v.Kind) {
  case ekGlobal:
  case ekLocal:
  case ekCall:
    Push(1);
    break;
  case ekIndexed: // table and key give way to the value
    Pop(1);
    break;
  case ekValue:
    break;
  }
  v.Kind = ekValue;
}

void TLua4Parser::NewLocal(std::string_view name, int n)
{
  CheckLimit(int(FFs->Active.size()) + n + 1, MaxLocals, "local variables");
  if (int(FFs->Pending.size()) <= n)
    FFs->Pending.resize(size_t(n) + 1);
  FFs->Pending[size_t(n)] = name;
}

void TLua4Parser::ActivateLocals(int n)
{
  for (int i = 0; i < n; ++i) {
    const int id = StringId(FFs->Pending[size_t(i)]);
    FFs->Active.push_back(FFs->Pending[size_t(i)]);
    FFs->ActiveIds.push_back(id);
    ++FLocalCounts[size_t(id)];
    if (FObs)
      FObs->LocalDeclared(FFs->Pending[size_t(i)]);
  }
  FAllLocals += n;
  FFs->Pending.clear();
}

void TLua4Parser::RemoveLocals(int n)
{
  for (int i = 0; i < n; ++i) {
    --FLocalCounts[size_t(FFs->ActiveIds.back())];
    FFs->Active.pop_back();
    FFs->ActiveIds.pop_back();
  }
  FAllLocals -= n;
  if (FObs && n > 0)
    FObs->LocalsRemoved(n);
}

// A local of an enclosing function, the current one having no local of that name.
bool TLua4Parser::IsOuterLocal(int id) const
{
  return FAllLocals != int(FFs->Active.size()) && FLocalCounts[size_t(id)] > 0;
}

int TLua4Parser::StringId(std::string_view value)
{
  const int id = FStrings.Id(value);
  if (id == int(FLocalCounts.size())) {
    FLocalCounts.push_back(0);
    FConstantHints.push_back(-1);
  }
  return id;
}

// The index of the value among the function's string constants, appended unless the value's one
// remembered index still names it there.
int TLua4Parser::StringConstant(TFunc* fs, int id)
{
  int& hint = FConstantHints[size_t(id)];
  if (hint >= 0 && hint < int(fs->Constants.size()) && fs->Constants[size_t(hint)] == id)
    return hint;
  if (int(fs->Constants.size()) >= MaxConstants)
    FLex.Fail("constant table overflow");
  hint = int(fs->Constants.size());
  fs->Constants.push_back(id);
  return hint;
}

// A field, method or record key name: a string constant.
std::string_view TLua4Parser::NameConstant()
{
  const std::string_view name = CheckName();
  StringConstant(FFs, StringId(name));
  return name;
}

int TLua4Parser::LocalIndex(const TFunc* fs, std::string_view name) const
{
  for (int i = int(fs->Active.size()) - 1; i >= 0; --i)
    if (fs->Active[size_t(i)] == name)
      return i;
  return -1;
}

// Brings the values of an expression list to the number of variables, with nils or by dropping.
void TLua4Parser::AdjustAssign(int nvars, const RExpList& exps)
{
  const int values = exps.OpenCall ? exps.Count - 1 : exps.Count;
  if (nvars > values)
    Push(nvars - values);
  else
    Pop(values - nvars);
}

// --- statements -----------------------------------------------------------------------------

void TLua4Parser::Chunk()
{
  bool last = false;
  while (!last && !BlockFollow(FTok.Kind)) {
    last = Statement();
    Optional(';');
    FFs->Level = int(FFs->Active.size()); // a statement leaves only the locals
  }
}

void TLua4Parser::Block()
{
  Enter();
  const int locals = int(FFs->Active.size());
  if (FObs)
    FObs->BlockBegin(FTok.Start);
  Chunk();
  RemoveLocals(int(FFs->Active.size()) - locals);
  if (FObs)
    FObs->BlockEnd(FTok.Start);
  FFs->Level = locals;
  Leave();
}

// True for the statements that must end their block.
bool TLua4Parser::Statement()
{
  const int line = FLex.Line();
  const bool watch = FFirstStatement && !FFs->Prev;
  FFirstStatement = false;
  switch (FTok.Kind) {
  case ltIf:
    IfStat(line);
    return false;
  case ltWhile:
    WhileStat(line);
    return false;
  case ltDo:
    Next();
    Block();
    CheckMatch(ltEnd, ltDo, line);
    return false;
  case ltFor:
    ForStat(line);
    return false;
  case ltRepeat:
    RepeatStat(line);
    return false;
  case ltFunction:
    FuncStat(line);
    return false;
  case ltLocal:
    LocalStat();
    return false;
  case ltReturn:
    ReturnStat();
    return true;
  case ltBreak:
    BreakStat();
    return true;
  case ltName:
  case '%':
    ExprStat(watch);
    return false;
  default:
    Error("<statement> expected");
  }
}

void TLua4Parser::IfStat(int line)
{
  do { // IF or ELSEIF cond THEN block
    Next();
    Condition();
    Check(ltThen);
    Block();
  } while (FTok.Kind == ltElseif);
  if (Optional(ltElse))
    Block();
  CheckMatch(ltEnd, ltIf, line);
}

void TLua4Parser::WhileStat(int line)
{
  Next();
  Condition();
  Check(ltDo);
  ++FFs->Loops;
  Block();
  --FFs->Loops;
  CheckMatch(ltEnd, ltWhile, line);
}

void TLua4Parser::RepeatStat(int line)
{
  Next();
  ++FFs->Loops;
  Block();
  CheckMatch(ltUntil, ltRepeat, line);
  Condition();
  --FFs->Loops;
}

void TLua4Parser::ForStat(int line)
{
  ++FFs->Loops;
  Next();
  const std::string_view name = CheckName();
  if (FTok.Kind == '=') { // NAME = exp1, exp1 [, exp1]
    Next();
    Exp1();
    Check(',');
    Exp1();
    if (Optional(','))
      Exp1();
    else
      Push(1);
    NewLocal(name, 0);
    NewLocal("(limit)", 1);
    NewLocal("(step)", 2);
    ForBody(3, 0);
  } else if (FTok.Kind == ',') { // NAME, NAME IN exp1
    Next();
    const std::string_view value = CheckName();
    if (FTok.Kind != ltName || FTok.Name != "in") // not a reserved word, just a name
      Error("`in' expected");
    Next();
    Exp1();
    NewLocal("(table)", 0);
    NewLocal(name, 1);
    NewLocal(value, 2);
    ForBody(3, 2);
  } else
    Error("`=' or `,' expected");
  CheckMatch(ltEnd, ltFor, line);
  --FFs->Loops;
}

void TLua4Parser::ForBody(int nvars, int prepPush)
{
  Push(prepPush);
  if (FObs) // the loop's variables have a scope of their own
    FObs->BlockBegin(FTok.Start);
  Check(ltDo);
  ActivateLocals(nvars);
  Block();
  RemoveLocals(nvars);
  if (FObs)
    FObs->BlockEnd(FTok.Start);
}

void TLua4Parser::FuncStat(int line)
{
  const size_t keyword = FTok.Start;
  Next();
  RExp v; // NAME [. NAME | : NAME]
  SingleVar(CheckName(), v);
  bool needSelf = false;
  if (FTok.Kind == '.' || FTok.Kind == ':') {
    needSelf = FTok.Kind == ':';
    Next();
    ToStack(v);
    const std::string_view field = NameConstant();
    if (FObs)
      FObs->FieldNamed(field);
    Push(1);
    v.Kind = ekIndexed;
  }
  if (FObs)
    FObs->Assigned();
  Body(needSelf, line, keyword);
}

void TLua4Parser::LocalStat()
{
  int nvars = 0;
  do {
    Next();
    NewLocal(CheckName(), nvars++);
  } while (FTok.Kind == ',');
  RExpList exps{0, false};
  if (Optional('='))
    exps = ExpList1();
  AdjustAssign(nvars, exps);
  ActivateLocals(nvars);
}

void TLua4Parser::ReturnStat()
{
  Next();
  if (!BlockFollow(FTok.Kind))
    ExpList1();
}

void TLua4Parser::BreakStat()
{
  if (FFs->Loops == 0)
    Error("no loop to break");
  Next();
}

// A call, or the first variable of an assignment.
void TLua4Parser::ExprStat(bool watch)
{
  RExp v;
  VarOrFunc(v, watch);
  if (v.Kind == ekCall)
    return;
  if (v.Kind == ekValue) // an upvalue alone
    Error("syntax error");
  if (FObs)
    FObs->Assigned();
  Assignment(1);
}

void TLua4Parser::Assignment(int nvars)
{
  CheckLimit(nvars, MaxAssignVars, "variables in a multiple assignment");
  if (FTok.Kind == ',') {
    Next();
    RExp v;
    VarOrFunc(v, false);
    if (v.Kind == ekCall || v.Kind == ekValue)
      Error("syntax error");
    if (FObs)
      FObs->Assigned();
    Assignment(nvars + 1);
  } else {
    Check('=');
    AdjustAssign(nvars, ExpList1());
  }
}

void TLua4Parser::Body(bool needSelf, int line, size_t keyword)
{
  Enter();
  if (FObs)
    FObs->FunctionBegin(keyword);
  TFunc fs;
  fs.Prev = FFs;
  FFs = &fs;
  Check('(');
  if (needSelf) {
    NewLocal(Self, 0);
    ActivateLocals(1);
  }
  ParList();
  Check(')');
  Chunk();
  const size_t end = FTok.Start;
  CheckMatch(ltEnd, ltFunction, line);
  RemoveLocals(int(fs.Active.size()));
  if (FObs)
    FObs->FunctionEnd(end);
  FFs = fs.Prev;
  const int upvalues = int(fs.Upvalues.size());
  Push(upvalues); // the closure takes its upvalues from the stack
  if (FFs->Functions >= MaxFunctions)
    FLex.Fail("constant table overflow");
  ++FFs->Functions;
  Pop(upvalues);
  Push(1);        // and takes a slot of its own, with or without them
  Leave();
}

void TLua4Parser::ParList()
{
  int nparams = 0;
  bool dots = false;
  if (FTok.Kind != ')') {
    do {
      if (FTok.Kind == ltDots) {
        Next();
        dots = true;
      } else if (FTok.Kind == ltName)
        NewLocal(CheckName(), nparams++);
      else
        Error("<name> or `...' expected");
    } while (!dots && Optional(','));
  }
  ActivateLocals(nparams);
  CheckLimit(int(FFs->Active.size()), MaxParams, "parameters");
  if (dots) {
    NewLocal(Arg, 0);
    ActivateLocals(1);
  }
  Push(int(FFs->Active.size()));
}

// { [list | record] [; [list | record]] }, the two parts of different kinds.
void TLua4Parser::Constructor()
{
  const int line = FLex.Line();
  const int level = FFs->Level;
  Push(1);
  Check('{');
  const int first = ConstructorPart();
  if (Optional(';') && ConstructorPart() == first)
    Error("invalid constructor syntax");
  CheckMatch('}', '{', line);
  FFs->Level = level + 1;
}

// The kind of the part: 0 list, 1 record, or the token that ends an empty part.
int TLua4Parser::ConstructorPart()
{
  switch (FTok.Kind) {
  case ';':
  case '}':
    return FTok.Kind;
  case ltName:
    Lookahead();
    if (FAhead.Kind != '=')
      break;
    [[fallthrough]];
  case '[':
    RecFields();
    return 1;
  }
  ListFields();
  return 0;
}

// Items are stored into the table in batches, and what is left when the part ends: the first
// part's items no longer count in the second.
void TLua4Parser::ListFields()
{
  int n = 1;
  Exp1();
  while (Optional(',')) {
    if (FTok.Kind == ';' || FTok.Kind == '}')
      break;
    Exp1();
    ++n;
    CheckLimit(n / ListFlush, MaxListGroups, "`item groups' in a list initializer");
    if (n % ListFlush == 0)
      Pop(ListFlush);
  }
  Pop(n % ListFlush);
}

void TLua4Parser::RecFields() // each field is a key and a value
{
  int n = 1;
  RecField();
  while (Optional(',')) {
    if (FTok.Kind == ';' || FTok.Kind == '}')
      break;
    RecField();
    if (++n % RecordFlush == 0)
      Pop(2 * RecordFlush);
  }
  Pop(2 * (n % RecordFlush));
}

void TLua4Parser::RecField()
{
  if (FTok.Kind == ltName) {
    NameConstant();
    Push(1);
  } else if (FTok.Kind == '[') {
    Next();
    Exp1();
    Check(']');
  } else
    Error("<name> or `[' expected");
  Check('=');
  Exp1();
}

// --- expressions ----------------------------------------------------------------------------

void TLua4Parser::Condition()
{
  RExp v;
  Expr(v);
  ToStack(v);
  Pop(1);
}

void TLua4Parser::Exp1()
{
  RExp v;
  Expr(v);
  ToStack(v);
}

TLua4Parser::RExpList TLua4Parser::ExpList1()
{
  int n = 1;
  RExp v;
  Expr(v);
  while (FTok.Kind == ',') {
    ToStack(v);
    Next();
    Expr(v);
    ++n;
  }
  const bool open = v.Kind == ekCall;
  if (!open)
    ToStack(v);
  return {n, open};
}

void TLua4Parser::Expr(RExp& v) { SubExpr(v, -1); }

// Reads operands and operators while they bind tighter than limit; returns the first operator
// left over.
int TLua4Parser::SubExpr(RExp& v, int limit)
{
  Enter();
  if (FTok.Kind == ltNot || FTok.Kind == '-') {
    Next();
    SubExpr(v, UnaryPriority);
    ToStack(v);
  } else
    SimpleExp(v);
  int op = BinaryOp(FTok.Kind);
  while (op >= 0 && Priorities[op].Left > limit) {
    Next();
    ToStack(v);
    if (IsLogical(op)) // the jump takes the left value unless it decides the result
      Pop(1);
    RExp right;
    const int nextOp = SubExpr(right, Priorities[op].Right);
    ToStack(right);
    if (!IsLogical(op))
      Pop(1);
    op = nextOp;
  }
  Leave();
  return op;
}

void TLua4Parser::SimpleExp(RExp& v)
{
  v = RExp();
  switch (FTok.Kind) {
  case ltNumber:
    Next();
    Push(1);
    return;
  case ltString:
    StringConstant(FFs, StringId(FTok.Name));
    [[fallthrough]];
  case ltNil:
    Push(1);
    Next();
    return;
  case '{':
    Constructor();
    return;
  case ltFunction: {
    const size_t keyword = FTok.Start;
    Next();
    Body(false, FLex.Line(), keyword);
    return;
  }
  case '(':
    Next();
    Expr(v);
    Check(')');
    return;
  case ltName:
  case '%':
    VarOrFunc(v, false);
    return;
  default:
    Error("<expression> expected");
  }
}

// ['%'] NAME { '.' NAME | '[' exp1 ']' | ':' NAME funcargs | funcargs }
void TLua4Parser::VarOrFunc(RExp& v, bool watch)
{
  if (Optional('%')) {
    PushUpvalue(CheckName());
    v = RExp();
  } else
    SingleVar(CheckName(), v);
  for (;; watch = false) {
    switch (FTok.Kind) {
    case '.': {
      Next();
      ToStack(v);
      const std::string_view field = NameConstant();
      if (FObs)
        FObs->FieldNamed(field);
      Push(1);
      v.Kind = ekIndexed;
      break;
    }
    case '[':
      Next();
      ToStack(v);
      Exp1();
      Check(']');
      if (FObs)
        FObs->Indexed();
      v.Kind = ekIndexed;
      break;
    case ':': {
      Next();
      const std::string_view method = NameConstant();
      ToStack(v);
      if (FObs)
        FObs->FieldNamed(method);
      Push(1); // the object again, below the method
      FuncArgs(1);
      v.Kind = ekCall;
      break;
    }
    case '(':
    case ltString:
    case '{': {
      const bool first = watch && v.Kind == ekGlobal && FTok.Kind == '(';
      const std::string_view name = v.Name;
      ToStack(v);
      if (FuncArgs(0) == 0 && first) {
        FChunk.FirstCall = std::string(name);
        FChunk.FirstCallLine = FLastLine;
      }
      v.Kind = ekCall;
      break;
    }
    default:
      return;
    }
  }
}

void TLua4Parser::SingleVar(std::string_view name, RExp& v)
{
  if (LocalIndex(FFs, name) >= 0) {
    v.Kind = ekLocal;
    if (FObs)
      FObs->NameResolved(name, ILua4ParseObserver::nkLocal);
    return;
  }
  const int id = StringId(name);
  if (IsOuterLocal(id))
    FLex.ErrorAt("cannot access a variable in outer scope", name);
  StringConstant(FFs, id);
  if (FObs)
    FObs->NameResolved(name, ILua4ParseObserver::nkGlobal);
  v.Kind = ekGlobal;
  v.Name = name;
}

// The name is a local of the immediately enclosing function, or a global seen from a function;
// a local anywhere else, the current function's own included, is refused.
void TLua4Parser::PushUpvalue(std::string_view name)
{
  const bool own = LocalIndex(FFs, name) >= 0; // the name is looked up from the inside out
  const int outer = !own && FFs->Prev ? LocalIndex(FFs->Prev, name) : -1;
  const int id = StringId(name);
  if (own || (outer < 0 && IsOuterLocal(id)))
    FLex.ErrorAt("upvalue must be global or local to immediately outer scope", name);
  if (!FFs->Prev)
    FLex.ErrorAt("cannot access upvalue in main", name);
  if (FObs)
    FObs->NameResolved(name, ILua4ParseObserver::nkUpvalue);
  // a global is its name's constant in the enclosing function, which a use of the same value
  // as a constant anywhere in between may have moved to a new index: then it is a new upvalue
  const RUpvalue up = outer >= 0 ? RUpvalue{true, outer} : RUpvalue{false, StringConstant(FFs->Prev, id)};
  bool known = false;
  for (const RUpvalue& u : FFs->Upvalues)
    known = known || (u.Local == up.Local && u.Index == up.Index);
  if (!known) {
    CheckLimit(int(FFs->Upvalues.size()) + 1, MaxUpvalues, "upvalues");
    FFs->Upvalues.push_back(up);
  }
  Push(1);
}

// The arguments of a call; the function (and for a method the object) is already on the stack.
// Returns the number of expressions between parentheses.
int TLua4Parser::FuncArgs(int self)
{
  const int base = FFs->Level - self - 1;
  int count = 0;
  int args = 1; // a table or a string
  bool open = false;
  if (FObs)
    FObs->CallBegin();
  switch (FTok.Kind) {
  case '(': {
    const int line = FLex.Line();
    Next();
    if (FTok.Kind != ')') {
      const RExpList exps = ExpList1();
      count = exps.Count;
      open = exps.OpenCall;
    }
    args = count;
    CheckMatch(')', '(', line);
    break;
  }
  case '{':
    Constructor();
    break;
  case ltString:
    StringConstant(FFs, StringId(FTok.Name));
    Push(1);
    Next();
    break;
  default:
    Error("function arguments expected");
  }
  FFs->Level = base;
  if (FObs)
    FObs->CallEnd(args, open);
  return count;
}
