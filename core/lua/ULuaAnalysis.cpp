/*
 * Builds a name index of a Lua script by running the Lua 4.0 parser with an observer.
 * TLuaAnalysisBuilder turns each parse event into symbols, references, functions and block ranges,
 * stored straight into the TLuaAnalysis being constructed. The builder keeps a stack of frames,
 * one per function being parsed, each with its active locals, and interns names to ints so lookups
 * compare numbers. After the parse, the constructor puts references in text order and blocks in
 * order of start, which ReferenceAt's binary search relies on. The queries (definitions,
 * occurrences, renaming) then read only these vectors.
 */
#include "core/lua/ULuaAnalysis.h"
#include "core/lua/ULua4Parser.h"

#include <QHash>
#include <algorithm>
#include <unordered_map>

namespace {

const qsizetype KeywordLength = 8; // "function"
const qsizetype EndLength = 3;     // "end"

// One byte per QChar, so that byte offsets are text offsets. Names are ASCII in Lua 4.0; any
// other character only has to stay a single character that is not part of a name.
QByteArray ParserBytes(const QString& text)
{
  QByteArray bytes(text.size(), Qt::Uninitialized);
  const ushort* from = text.utf16();
  char* to = bytes.data();
  for (qsizetype i = 0; i < text.size(); ++i)
    to[i] = from[i] < 0x80 ? char(from[i]) : '\x80';
  return bytes;
}

} // namespace

// Records what the parser reports, following its scopes.
class TLuaAnalysisBuilder : public ILua4ParseObserver {
public:
  TLuaAnalysisBuilder(TLuaAnalysis& result, const char* data, size_t size) : R(&result), FData(data), FSize(size)
  {
    // The bottom frame stands for the main chunk, with Function -1; Finish reads its locals from
    // the front.
    FFrames.push_back(RFrame{});
  }

  void LocalDeclared(std::string_view name) override;
  void LocalsRemoved(int count) override;
  void NameResolved(std::string_view name, TNameKind kind) override;
  void FieldNamed(std::string_view name) override;
  void Indexed() override { Event(); }
  void Assigned() override;
  void CallBegin() override;
  void CallEnd(int args, bool openLast) override;
  void FunctionBegin(size_t keyword) override;
  void FunctionEnd(size_t end) override;
  void BlockBegin(size_t start) override;
  void BlockEnd(size_t end) override;
  void Restarted() override
  {
    // When the parser starts over, everything recorded so far is dropped, the analysis's vectors
    // included, and the builder is reset to its just-constructed state over the same buffer.
    TLuaAnalysis& r = *R;
    r.FSymbols.clear();
    r.FRefs.clear();
    r.FFunctions.clear();
    r.FBlocks.clear();
    *this = TLuaAnalysisBuilder(r, FData, FSize);
  }
  // The main chunk's locals reach the end of the text.
  void Finish(qsizetype end)
  {
    // Locals still active in the main frame get the text's end as ScopeEnd; this runs only after a
    // parse that finished.
    FClosing = FFrames.front().Active;
    CloseScopes(end);
  }

private:
  struct RFrame {
    int Function = -1;
    std::vector<int> Active; // local symbols, innermost last
    // Counts nested blocks, but not a loop's body, whose variables already sit in that scope.
    int Depth = 0;
    bool ParamsOpen = false;
    qsizetype ParamsFrom = 0; // where the parameter list is still read
    std::vector<std::pair<qsizetype, bool>> Blocks; // start; true: a loop's body, in its variables' scope
  };

  // A name outside the parsed buffer is one the parser supplies itself, such as self, arg or names
  // starting with '('; LocalDeclared records these as implicit.
  bool InBuffer(std::string_view name) const { return name.data() >= FData && name.data() < FData + FSize; }
  qsizetype Offset(std::string_view name) const { return qsizetype(name.data() - FData); }
  // Names are compared as numbers: each spelling gets one, and its QString is made once.
  int NameId(std::string_view name)
  {
    // try_emplace adds only an unseen spelling. FGlobals grows with FNames, so any name id can
    // index it.
    const auto [it, added] = FNameIds.try_emplace(name, int(FNames.size()));
    if (added) {
      FNames.push_back(QString::fromLatin1(name.data(), qsizetype(name.size())));
      FGlobals.push_back(-1);
    }
    return it->second;
  }
  int AddSymbol(const RLuaSymbol& s, int nameId)
  {
    R->FSymbols.push_back(s);
    FSymbolNames.push_back(nameId);
    return int(R->FSymbols.size()) - 1;
  }
  // Every event but a local's declaration ends the parameter list and the pending naming.
  void Event()
  {
    FFrames.back().ParamsOpen = false;
    FAfterLoopVariables = false;
    FLastAssigned = false;
    FLastEnded = -1;
    // Because FChain is cleared here, FieldNamed, Assigned and CallBegin copy it before calling
    // Event.
    FChain = -1;
  }
  int AddRef(int symbol, std::string_view name, TLuaRefKind kind, bool upvalue);
  int Global(int nameId);
  int Field(int parent, int nameId);
  int FindLocal(const RFrame& frame, int nameId) const;
  void CloseScopes(qsizetype end);

  TLuaAnalysis* R;
  const char* FData;
  size_t FSize;
  std::vector<RFrame> FFrames;
  std::unordered_map<std::string_view, int> FNameIds; // views into the parsed buffer or static texts
  std::vector<QString> FNames;
  std::vector<int> FSymbolNames;       // each symbol's name (a field's last segment)
  std::vector<int> FGlobals; // by name: the global's symbol, or -1
  QHash<quint64, int> FFields; // table symbol and name -> symbol
  std::vector<int> FClosing;   // locals removed, waiting for their scope's end
  std::vector<int> FCalls;     // the called reference of each open argument list
  int FChain = -1;             // the last reference of the variable being read
  int FChainFirst = -1;        // and its first
  bool FLastAssigned = false;
  int FAssignedFirst = -1, FAssignedLast = -1;
  int FLastEnded = -1; // the function just closed, for `local f = function`
  int FForVariables = 0;
  bool FAfterLoopVariables = false; // a loop's body follows: one scope with its variables
};

int TLuaAnalysisBuilder::AddRef(int symbol, std::string_view name, TLuaRefKind kind, bool upvalue)
{
  RLuaReference ref;
  ref.Symbol = symbol;
  // Offsets come from the view's position in the buffer, which ParserBytes made equal to QString
  // indices.
  ref.Start = Offset(name);
  ref.End = ref.Start + qsizetype(name.size());
  ref.Kind = kind;
  ref.Upvalue = upvalue;
  // The innermost frame's function, where the name is used, not where its symbol was declared.
  ref.Function = FFrames.back().Function;
  R->FRefs.push_back(ref);
  return int(R->FRefs.size()) - 1;
}

int TLuaAnalysisBuilder::Global(int nameId)
{
  // Each name gets at most one global symbol, made on first use and found in FGlobals afterwards.
  if (FGlobals[size_t(nameId)] >= 0)
    return FGlobals[size_t(nameId)];
  RLuaSymbol s;
  s.Kind = skGlobal;
  s.Name = FNames[size_t(nameId)];
  return FGlobals[nameId] = AddSymbol(s, nameId);
}

int TLuaAnalysisBuilder::Field(int parent, int nameId)
{
  // The parent symbol goes in the high 32 bits and the name id in the low ones, so a.b and c.b are
  // distinct fields; parent 3 with name 5 gives 0x0000000300000005.
  const quint64 key = (quint64(quint32(parent)) << 32) | quint32(nameId);
  const auto it = FFields.constFind(key);
  if (it != FFields.constEnd())
    return *it;
  RLuaSymbol s;
  s.Kind = skField;
  // The dotted path: parent "Tab" and name "Method" give "Tab.Method", and a field of a field
  // extends its parent's path.
  s.Name = R->FSymbols[size_t(parent)].Name + u'.' + FNames[size_t(nameId)];
  s.Parent = parent;
  return FFields[key] = AddSymbol(s, nameId);
}

int TLuaAnalysisBuilder::FindLocal(const RFrame& frame, int nameId) const
{
  // Searching from the innermost local makes the nearest declaration win. Only the given frame is
  // searched, so an enclosing function's locals are found only through the upvalue case.
  for (auto it = frame.Active.rbegin(); it != frame.Active.rend(); ++it)
    if (FSymbolNames[size_t(*it)] == nameId)
      return *it;
  return -1;
}

void TLuaAnalysisBuilder::LocalDeclared(std::string_view name)
{
  RFrame& frame = FFrames.back();
  const int nameId = NameId(name);
  RLuaSymbol s;
  s.Name = FNames[size_t(nameId)];
  s.Function = frame.Function;
  s.Depth = frame.Depth;
  const int index = int(R->FSymbols.size());
  if (!InBuffer(name)) {
    s.Kind = skImplicit;
    // While the parameter list is open, an implicit self marks a method and an implicit arg a
    // function taking `...`.
    if (frame.ParamsOpen && frame.Function >= 0) {
      RLuaFunction& f = R->FFunctions[size_t(frame.Function)];
      f.Method = f.Method || s.Name == QLatin1String("self");
      f.Dots = f.Dots || s.Name == QLatin1String("arg");
    }
    // An implicit "(table)" makes the next two declared names loop variables; an implicit
    // "(limit)" relabels the last active local, the loop's control variable.
    if (s.Name == QLatin1String("(table)"))
      FForVariables = 2;
    else if (s.Name == QLatin1String("(limit)") && !frame.Active.empty())
      R->FSymbols[size_t(frame.Active.back())].Kind = skForVariable;
    // A name starting with '(' means a loop's body comes next, which BlockBegin then keeps at the
    // loop's depth.
    FAfterLoopVariables = s.Name.startsWith(u'(');
    frame.Active.push_back(AddSymbol(s, nameId));
    return;
  }
  s.Start = Offset(name);
  if (FForVariables > 0) {
    s.Kind = skForVariable;
    --FForVariables;
  } else if (frame.ParamsOpen && !QStringView(R->FText).mid(frame.ParamsFrom, s.Start - frame.ParamsFrom).contains(u')')) {
    s.Kind = skParameter;
    frame.ParamsFrom = s.Start + qsizetype(name.size());
    R->FFunctions[size_t(frame.Function)].Params.append(s.Name);
  } else {
    s.Kind = skLocal;
    frame.ParamsOpen = false;
  }
  // Shadows is set only for an outer-block local of the same frame, never for an implicit one.
  if (const int other = FindLocal(frame, nameId); other >= 0)
    if (R->FSymbols[size_t(other)].Depth < s.Depth && R->FSymbols[size_t(other)].Kind != skImplicit)
      s.Shadows = other;
  if (FLastEnded >= 0) { // local f = function ... end
    RLuaFunction& f = R->FFunctions[size_t(FLastEnded)];
    const qsizetype after = s.Start + qsizetype(name.size());
    // The just-ended function takes this local's name only when it has no name yet and nothing but
    // '=' and blanks lies between the name and its `function` keyword.
    if (f.Name.isEmpty() && R->FText.mid(after, f.Start - after).trimmed() == QLatin1String("=")) {
      f.Name = s.Name;
      f.NameRange = {s.Start, after};
      f.Symbol = index;
    }
  }
  FLastEnded = -1;
  FLastAssigned = false;
  FChain = -1;
  // A loop variable means its body follows, so BlockBegin will not deepen the scope.
  FAfterLoopVariables = s.Kind == skForVariable;
  frame.Active.push_back(AddSymbol(s, nameId));
  AddRef(index, name, rkDeclaration, false);
}

void TLuaAnalysisBuilder::LocalsRemoved(int count)
{
  std::vector<int>& active = FFrames.back().Active;
  // Removed locals leave the frame at once, so later names no longer find them, but their ScopeEnd
  // is written only at the next block or function end. A count larger than the active list stops
  // once the list is empty.
  for (int i = 0; i < count && !active.empty(); ++i) {
    FClosing.push_back(active.back());
    active.pop_back();
  }
}

void TLuaAnalysisBuilder::CloseScopes(qsizetype end)
{
  for (int s : FClosing)
    R->FSymbols[size_t(s)].ScopeEnd = end;
  FClosing.clear();
}

void TLuaAnalysisBuilder::NameResolved(std::string_view name, TNameKind kind)
{
  Event();
  const int nameId = NameId(name);
  int symbol = -1;
  // A local is sought in the current frame and an upvalue (`%name`) only in the directly enclosing
  // one; when neither finds it, the name is a global. The reference starts a chain that field
  // names extend.
  if (kind == nkLocal)
    symbol = FindLocal(FFrames.back(), nameId);
  else if (kind == nkUpvalue && FFrames.size() > 1)
    symbol = FindLocal(FFrames[FFrames.size() - 2], nameId);
  if (symbol < 0)
    symbol = Global(nameId);
  FChain = FChainFirst = AddRef(symbol, name, rkRead, kind == nkUpvalue);
}

void TLuaAnalysisBuilder::FieldNamed(std::string_view name)
{
  const int chain = FChain;
  const int first = FChainFirst;
  Event();
  if (chain < 0)
    return;
  // In a.b.c, b's reference gets the field a.b and c's gets a.b.c, while FChainFirst stays at a's
  // reference so that an assigned function can be named.
  FChain = AddRef(Field(R->FRefs[size_t(chain)].Symbol, NameId(name)), name, rkRead, false);
  FChainFirst = first;
}

void TLuaAnalysisBuilder::Assigned()
{
  const int chain = FChain;
  const int first = FChainFirst;
  Event();
  if (chain < 0)
    return;
  // Only the chain's last reference becomes a write, so in a.b = 1 the field a.b is written and a
  // is read; first and last are kept for FunctionBegin.
  R->FRefs[size_t(chain)].Kind = rkWrite;
  FLastAssigned = true;
  FAssignedFirst = first;
  FAssignedLast = chain;
}

void TLuaAnalysisBuilder::CallBegin()
{
  const int chain = FChain;
  Event();
  // Only a plain read becomes a call. FCalls gets an entry per argument list, -1 when the callee
  // was no name chain, so nested calls pair with their own CallEnd.
  if (chain >= 0 && R->FRefs[size_t(chain)].Kind == rkRead)
    R->FRefs[size_t(chain)].Kind = rkCall;
  FCalls.push_back(chain);
}

void TLuaAnalysisBuilder::CallEnd(int args, bool openLast)
{
  Event();
  if (FCalls.empty())
    return;
  if (const int called = FCalls.back(); called >= 0) {
    R->FRefs[size_t(called)].Args = args;
    R->FRefs[size_t(called)].OpenArgs = openLast;
  }
  FCalls.pop_back();
}

void TLuaAnalysisBuilder::FunctionBegin(size_t keyword)
{
  RLuaFunction f;
  f.Start = qsizetype(keyword);
  // Without an assignment just before, the name range is the `function` keyword, 8 characters
  // long.
  f.NameRange = {f.Start, f.Start + KeywordLength};
  if (FLastAssigned) {
    const RLuaReference& first = R->FRefs[size_t(FAssignedFirst)];
    const RLuaReference& last = R->FRefs[size_t(FAssignedLast)];
    f.NameRange = {first.Start, last.End};
    // The name is the text from the chain's first to its last name with blanks and tabs removed:
    // "Tab . Method" gives "Tab.Method", and a colon in the text stays.
    f.Name = R->FText.mid(first.Start, last.End - first.Start).remove(u' ').remove(u'\t');
    f.Symbol = last.Symbol;
  }
  Event();
  R->FFunctions.push_back(f);
  RFrame frame;
  frame.Function = int(R->FFunctions.size()) - 1;
  frame.ParamsOpen = true;
  // Parameters are looked for from just past the name or keyword on; LocalDeclared moves this
  // along.
  frame.ParamsFrom = f.NameRange.End;
  FFrames.push_back(frame);
}

void TLuaAnalysisBuilder::FunctionEnd(size_t end)
{
  Event();
  const int function = FFrames.back().Function;
  // end is where the `end` keyword starts: the function ends 3 past it, while the locals closed
  // here end at the keyword. FLastEnded lets a following local declaration name this function.
  R->FFunctions[size_t(function)].End = qsizetype(end) + EndLength;
  FFrames.pop_back();
  CloseScopes(qsizetype(end));
  FLastEnded = function;
}

void TLuaAnalysisBuilder::BlockBegin(size_t start)
{
  const bool loopBody = FAfterLoopVariables;
  Event();
  // A loop's body opens no new depth, because its variables were declared at the loop's depth and
  // share its scope.
  if (!loopBody)
    ++FFrames.back().Depth;
  FFrames.back().Blocks.push_back({qsizetype(start), loopBody});
}

void TLuaAnalysisBuilder::BlockEnd(size_t end)
{
  Event();
  RFrame& frame = FFrames.back();
  if (!frame.Blocks.back().second)
    --frame.Depth;
  // Each block is recorded, loop bodies included; locals removed since the last close get this
  // end.
  R->FBlocks.push_back({frame.Blocks.back().first, qsizetype(end)});
  frame.Blocks.pop_back();
  CloseScopes(qsizetype(end));
}

// --- TLuaAnalysis ---------------------------------------------------------------------------

TLuaAnalysis::TLuaAnalysis(const QString& text, const TCancelTest& cancelled) : FText(text)
{
  const QByteArray bytes = ParserBytes(text);
  FRefs.reserve(size_t(text.size() / 8)); // about one name in eight characters of a script
  FSymbols.reserve(size_t(text.size() / 32));
  TLuaAnalysisBuilder builder(*this, bytes.constData(), size_t(bytes.size()));
  TLua4Parser parser(bytes.constData(), size_t(bytes.size()), "script");
  parser.SetObserver(&builder);
  parser.SetCancelTest(cancelled);
  try {
    parser.Parse();
    builder.Finish(text.size());
  } catch (const ELua4Error& e) {
    // The parse stops at the error, but everything recorded up to there is kept; locals still open
    // keep ScopeEnd -1 because Finish is not reached.
    FErrorOffset = qMin(qsizetype(e.End), text.size());
  }
  // Only a local's declaration comes after the values its statement gives it: an insertion
  // sort moves each back past those few.
  for (size_t i = 1; i < FRefs.size(); ++i) {
    // Mostly in order already, so this sort stays close to linear.
    if (FRefs[i - 1].Start <= FRefs[i].Start)
      continue;
    const RLuaReference ref = FRefs[i];
    size_t j = i;
    for (; j > 0 && FRefs[j - 1].Start > ref.Start; --j)
      FRefs[j] = FRefs[j - 1];
    FRefs[j] = ref;
  }
  // Blocks are recorded as they end, inner before outer, so they are sorted by start here.
  std::sort(FBlocks.begin(), FBlocks.end(), [](const RLuaTextRange& a, const RLuaTextRange& b) { return a.Start < b.Start; });
}

int TLuaAnalysis::ReferenceAt(qsizetype offset) const
{
  // upper_bound finds the first reference starting after offset; the one before it is taken when
  // offset is at most its End. A name at 10..13 is found for offsets 10 through 13.
  auto it = std::upper_bound(FRefs.begin(), FRefs.end(), offset, [](qsizetype o, const RLuaReference& r) { return o < r.Start; });
  if (it == FRefs.begin())
    return -1;
  --it;
  return offset <= it->End ? int(it - FRefs.begin()) : -1;
}

std::vector<int> TLuaAnalysis::ReferencesOf(int symbol) const
{
  std::vector<int> result;
  for (size_t i = 0; i < FRefs.size(); ++i)
    if (FRefs[i].Symbol == symbol)
      result.push_back(int(i));
  return result;
}

std::vector<RLuaTextRange> TLuaAnalysis::Definitions(qsizetype offset) const
{
  const int ref = ReferenceAt(offset);
  if (ref < 0)
    return {};
  std::vector<RLuaTextRange> result;
  for (int i : ReferencesOf(FRefs[size_t(ref)].Symbol))
    if (FRefs[size_t(i)].Kind == rkDeclaration || (FRefs[size_t(i)].Kind == rkWrite && FSymbols[size_t(FRefs[size_t(i)].Symbol)].Start < 0))
      result.push_back({FRefs[size_t(i)].Start, FRefs[size_t(i)].End});
  return result;
}

std::vector<RLuaTextRange> TLuaAnalysis::Occurrences(qsizetype offset, bool withDeclarations) const
{
  const int ref = ReferenceAt(offset);
  if (ref < 0)
    return {};
  std::vector<RLuaTextRange> result;
  for (int i : ReferencesOf(FRefs[size_t(ref)].Symbol))
    if (withDeclarations || FRefs[size_t(i)].Kind != rkDeclaration)
      result.push_back({FRefs[size_t(i)].Start, FRefs[size_t(i)].End});
  return result;
}

bool TLuaAnalysis::IsReservedWord(const QString& name)
{
  // Lua 4.0's, and those Lua 5.1 adds, where the script should still load
  static const QStringList words = {"and", "break", "do", "else", "elseif", "end", "false", "for", "function", "if", "in",
                                    "local", "nil", "not", "or", "repeat", "return", "then", "true", "until", "while"};
  return words.contains(name);
}

bool TLuaAnalysis::IsName(const QString& name)
{
  if (name.isEmpty() || name.at(0).isDigit())
    return false;
  for (QChar c : name)
    if (!(c == u'_' || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
      return false;
  return true;
}

// Whether the symbol under its new name would take over another name's uses, or have its own
// taken over: a local of that name whose scope holds one of its uses, or (for a local) a use
// of that name inside its scope. Errs on the side of refusing.
bool TLuaAnalysis::Captures(int symbol, const QString& newName) const
{
  const RLuaSymbol& s = FSymbols[size_t(symbol)];
  const std::vector<int> own = ReferencesOf(symbol);
  // Renaming a global or field to a path that already exists for the same kind, a field under the
  // same parent, would merge two symbols.
  if (s.Kind == skField || s.Kind == skGlobal) {
    const QString path = s.Kind == skField ? FSymbols[size_t(s.Parent)].Name + u'.' + newName : newName;
    for (const RLuaSymbol& other : FSymbols)
      if ((other.Kind == s.Kind && other.Name == path))
        return true;
  }
  const qsizetype textEnd = FText.size();
  for (size_t i = 0; i < FSymbols.size(); ++i) {
    const RLuaSymbol& other = FSymbols[i];
    // A declared local spelled newName whose scope, from its declaration to ScopeEnd or the text's
    // end, holds one of this symbol's uses would capture that use; field symbols skip this test.
    if (int(i) == symbol || other.Start < 0 || other.Name != newName || s.Kind == skField)
      continue;
    const qsizetype end = other.ScopeEnd < 0 ? textEnd : other.ScopeEnd;
    for (int r : own)
      if (FRefs[size_t(r)].Start > other.Start && FRefs[size_t(r)].Start < end)
        return true;
  }
  if (s.Start >= 0) {
    // For a declared local: a use of another non-field symbol spelled newName inside this local's
    // scope would be captured by the renamed local.
    const qsizetype end = s.ScopeEnd < 0 ? textEnd : s.ScopeEnd;
    for (const RLuaReference& r : FRefs)
      if (r.Start > s.Start && r.Start < end && r.Symbol != symbol && FSymbols[size_t(r.Symbol)].Kind != skField &&
          FSymbols[size_t(r.Symbol)].Name == newName)
        return true;
  }
  return false;
}

std::vector<RLuaTextRange> TLuaAnalysis::RenameRanges(qsizetype offset, const QString& newName, QString* why) const
{
  const int ref = ReferenceAt(offset);
  auto refuse = [why](const QString& reason) {
    // Each refusal returns an empty list, and gives the reason when why is not null.
    if (why)
      *why = reason;
    return std::vector<RLuaTextRange>();
  };
  if (ref < 0)
    return refuse(QStringLiteral("not a name"));
  const int symbol = FRefs[size_t(ref)].Symbol;
  if (FSymbols[size_t(symbol)].Kind == skImplicit)
    return refuse(QStringLiteral("'%1' is implicit").arg(FSymbols[size_t(symbol)].Name));
  if (!IsName(newName))
    return refuse(QStringLiteral("'%1' is not a name").arg(newName));
  if (IsReservedWord(newName))
    return refuse(QStringLiteral("'%1' is a reserved word").arg(newName));
  const QString oldName = FText.mid(FRefs[size_t(ref)].Start, FRefs[size_t(ref)].End - FRefs[size_t(ref)].Start);
  // Renaming to the same spelling skips the capture test, since no name changes.
  if (newName != oldName && Captures(symbol, newName))
    return refuse(QStringLiteral("'%1' would clash with another name in scope").arg(newName));
  // Declarations are included, so every written occurrence gets replaced.
  return Occurrences(offset, true);
}

int TLuaAnalysis::FunctionOfSymbol(int symbol) const
{
  // Linear search; when several functions are stored into the symbol, the first wins.
  for (size_t i = 0; i < FFunctions.size(); ++i)
    if (FFunctions[i].Symbol == symbol)
      return int(i);
  return -1;
}
