/*
 * Builds lint warnings for a script from its analysed symbols and references, checked against the
 * names the libraries provide. TLuaLintNames collects each library's top-level globals and, for
 * each function's full name, argument limits taken from its parameter list. LintLuaScript first
 * marks which symbols the script writes or uses. It then walks the references once, in order, and
 * adds a warning for each kind switched on. TNearestNames is built only when the first unknown
 * global is read, and supplies the "did you mean" name using EditDistance.
 */
#include "core/lua/ULuaLint.h"
#include "core/libs/UAbstractLibParser.h"
#include "core/libs/UExtLuaLibs.h"

#include <algorithm>

namespace {

// Indexed by TLuaLintKind, so the order must follow the enum; these strings are also the only
// names LuaLintKindFromName accepts.
const char* const KindNames[lkKindCount] = {"undefined", "args", "unused", "shadow", "libassign"};

// 1-based line of an offset; CR LF, CR and LF end lines.
int LineOf(const QString& text, qsizetype offset)
{
  int line = 1;
  for (qsizetype i = 0; i < offset && i < text.size(); ++i)
    if (text.at(i) == u'\n' || (text.at(i) == u'\r' && (i + 1 >= text.size() || text.at(i + 1) != u'\n')))
      ++line;
  return line;
}

// Levenshtein distance, giving up (returning limit + 1) once it must exceed limit.
int EditDistance(const QString& a, const QString& b, int limit)
{
  // The length difference is a lower bound on the distance, so a larger gap can be rejected
  // without building any row.
  if (qAbs(a.size() - b.size()) > limit)
    return limit + 1;
  // One row of the usual table: after outer step i, row[j] is the distance between the first i
  // characters of a and the first j of b.
  std::vector<int> row(size_t(b.size()) + 1);
  for (size_t j = 0; j < row.size(); ++j)
    row[j] = int(j);
  for (qsizetype i = 1; i <= a.size(); ++i) {
    // diagonal keeps the previous row's value at j-1, which row[j-1] has already overwritten.
    int diagonal = row[0];
    row[0] = int(i);
    int best = row[0];
    for (qsizetype j = 1; j <= b.size(); ++j) {
      const int above = row[size_t(j)];
      row[size_t(j)] = std::min({above + 1, row[size_t(j) - 1] + 1, diagonal + (a.at(i - 1) == b.at(j - 1) ? 0 : 1)});
      diagonal = above;
      best = std::min(best, row[size_t(j)]);
    }
    // No later row can have a smaller minimum, so stopping here is exact. For "foo" and "bar" with
    // limit 1, the second row's minimum is 2, which returns 2.
    if (best > limit)
      return limit + 1;
  }
  return row.back();
}

QString Arguments(int n) { return n == 1 ? QStringLiteral("1 argument") : QStringLiteral("%1 arguments").arg(n); }

} // namespace

// kind must be below lkKindCount; the value indexes KindNames directly.
QString LuaLintKindName(TLuaLintKind kind) { return QString::fromLatin1(KindNames[kind]); }

std::optional<TLuaLintKind> LuaLintKindFromName(const QString& name)
{
  // Exact, case-sensitive match; an unknown name gives nullopt.
  for (int k = 0; k < lkKindCount; ++k)
    if (name == QLatin1String(KindNames[k]))
      return TLuaLintKind(k);
  return std::nullopt;
}

TLuaLintNames::TLuaLintNames(const TLuaLibs& ticked, const TLuaLibs* all)
{
  // Ticked libraries go first. AddLibs keeps the first limits seen for a full name, so a ticked
  // library's limits win over a run-time one's.
  AddLibs(ticked, false);
  if (all)
    AddLibs(*all, true);
}

void TLuaLintNames::AddLibs(const TLuaLibs& libs, bool runTimeOnly)
{
  for (int l = 0; l < libs.Count(); ++l) {
    const TAbstractLibParser* lib = libs.Items(l);
    bool saysOptional = false; // a library that marks optional parameters marks all of them
    // Stops at the first optional parameter found in any function of this library.
    for (int i = 0; i < lib->Count() && !saysOptional; ++i)
      if (const auto* f = dynamic_cast<const TXFuncItem*>(lib->Items(i)))
        for (const auto& p : f->Params)
          saysOptional = saysOptional || p->Optional;
    for (int i = 0; i < lib->Count(); ++i) {
      const TXLibRootTableItem* item = lib->Items(i);
      if (runTimeOnly && !item->RunTime)
        continue;
      // Only the first segment of a table path is a global: TablePath "a.b" adds "a"; an item
      // without a path adds its own name.
      FGlobals.insert(item->TablePath.isEmpty() ? item->Name : item->TablePath.section(u'.', 0, 0));
      const auto* f = dynamic_cast<const TXFuncItem*>(item);
      // A full name already present keeps its earlier limits, across libraries too.
      if (!f || FFunctions.contains(item->GetFullName()))
        continue;
      RFunction limits;
      // Without optional marks MinArgs stays -1, so the "at least" check in LintLuaScript never
      // fires.
      limits.MinArgs = saysOptional ? 0 : -1;
      limits.MaxArgs = 0;
      for (const auto& p : f->Params) {
        // "..." makes the count unlimited and ends the loop: for (x, y optional, ...), MinArgs is
        // 1 and MaxArgs is -1.
        if (p->Name.trimmed() == QLatin1String("...")) {
          limits.MaxArgs = -1;
          break;
        }
        ++limits.MaxArgs;
        if (saysOptional && !p->Optional)
          ++limits.MinArgs;
      }
      FFunctions.insert(item->GetFullName(), limits);
    }
  }
}

const TLuaLintNames::RFunction* TLuaLintNames::Function(const QString& fullName) const
{
  const auto it = FFunctions.constFind(fullName);
  // The pointer stays valid while this object lives; only the constructor fills FFunctions.
  return it == FFunctions.constEnd() ? nullptr : &*it;
}

TNearestNames::TNearestNames(const QSet<QString>& names)
{
  for (const QString& n : names)
    Add(n);
}

void TNearestNames::Add(const QString& name)
{
  // Of names equal but for case, the smallest by operator< is kept, so the result does not depend
  // on insertion order.
  QString& same = FByLowerCase[name.toLower()];
  if (same.isEmpty() || name < same)
    same = name;
  FByLength[name.size()].append(name);
}

QString TNearestNames::Nearest(const QString& name) const
{
  const QString same = FByLowerCase.value(name.toLower());
  if (!same.isEmpty() && same != name)
    return same;
  // 1 or 2 characters: limit 0, so only a case variant can be returned. 3 to 5: one edit, so
  // "prnt" finds "print" but "pirnt" (two edits) does not. 6 or more: two edits.
  const int limit = name.size() < 3 ? 0 : name.size() < 6 ? 1 : 2;
  QString best;
  int bestDistance = limit + 1;
  // Only lengths within limit of the name's are compared; EditDistance would reject the others
  // anyway.
  for (qsizetype length = name.size() - limit; length <= name.size() + limit; ++length)
    for (const QString& c : FByLength.value(length)) {
      const int d = EditDistance(name, c, limit);
      // d > 0 skips the name itself; ties go to the smaller string.
      if (d > 0 && (d < bestDistance || (d == bestDistance && c < best))) {
        best = c;
        bestDistance = d;
      }
    }
  return best;
}

std::vector<RLuaLintWarning> LintLuaScript(const TLuaAnalysis& analysis, const TLuaLintNames& names, TLuaLintKinds kinds)
{
  const std::vector<RLuaSymbol>& symbols = analysis.Symbols();
  const std::vector<RLuaReference>& refs = analysis.References();
  // Declarations are neither uses nor writes; any write, wherever it is in the text, counts as
  // written.
  std::vector<bool> written(symbols.size()), used(symbols.size());
  for (const RLuaReference& r : refs) {
    if (r.Kind == rkWrite)
      written[size_t(r.Symbol)] = true;
    if (r.Kind != rkDeclaration)
      used[size_t(r.Symbol)] = true;
  }
  // the library function of each name the script does not define itself
  std::vector<const TLuaLintNames::RFunction*> library(symbols.size());
  // A name the script writes is its own, so its calls are not checked against a library's limits.
  for (size_t i = 0; i < symbols.size(); ++i)
    if ((symbols[i].Kind == skGlobal || symbols[i].Kind == skField) && !written[i])
      library[i] = names.Function(symbols[i].Name);
  std::vector<RLuaLintWarning> result;
  // Bit k of kinds switches on kind k.
  auto on = [kinds](TLuaLintKind k) { return (kinds & (1u << k)) != 0; };
  auto warn = [&result](TLuaLintKind kind, const RLuaReference& r, const QString& message) {
    result.push_back({kind, r.Start, r.End, message});
  };
  std::optional<TNearestNames> nearest; // made when first needed
  // A global read a thousand times is looked up and worded once: its warning, empty when the
  // libraries know it.
  std::vector<std::optional<QString>> undefined(symbols.size());
  for (const RLuaReference& r : refs) {
    const RLuaSymbol& s = symbols[size_t(r.Symbol)];
    const bool global = s.Kind == skGlobal || s.Kind == skField;
    // Only plain globals (not fields) that are read or called and never written anywhere in the
    // script.
    if (on(lkUndefinedGlobal) && s.Kind == skGlobal && (r.Kind == rkRead || r.Kind == rkCall) && !written[size_t(r.Symbol)]) {
      std::optional<QString>& message = undefined[size_t(r.Symbol)];
      // The cache: nullopt means not yet looked at, an empty string means a library knows the
      // name.
      if (!message && names.IsKnownGlobal(s.Name))
        message = QString();
      if (!message) {
        if (!nearest) {
          // Library globals plus every global the script writes, so a suggestion can point at the
          // script's own names.
          nearest.emplace(names.Globals());
          for (size_t i = 0; i < symbols.size(); ++i)
            if (symbols[i].Kind == skGlobal && written[i])
              nearest->Add(symbols[i].Name);
        }
        const QString near = nearest->Nearest(s.Name);
        message = near.isEmpty() ? QStringLiteral("undefined global '%1'").arg(s.Name)
                                 : QStringLiteral("undefined global '%1'; did you mean '%2'?").arg(s.Name, near);
      }
      if (!message->isEmpty())
        warn(lkUndefinedGlobal, r, *message);
    }
    const TLuaLintNames::RFunction* function = library[size_t(r.Symbol)];
    // References with a negative Args are not checked.
    if (on(lkArgumentCount) && function && r.Kind == rkCall && r.Args >= 0) {
      // With OpenArgs the last argument is left out of the count, and the minimum is not checked.
      // Example: Args 4 with OpenArgs against MaxArgs 2 gives fixed 3, so the warning reads "at
      // most 2 arguments, 3 given".
      const int fixed = r.OpenArgs ? r.Args - 1 : r.Args;
      if (function->MaxArgs >= 0 && fixed > function->MaxArgs)
        warn(lkArgumentCount, r, QStringLiteral("'%1' takes at most %2, %3 given").arg(s.Name, Arguments(function->MaxArgs)).arg(fixed));
      else if (!r.OpenArgs && r.Args < function->MinArgs)
        warn(lkArgumentCount, r, QStringLiteral("'%1' takes at least %2, %3 given").arg(s.Name, Arguments(function->MinArgs)).arg(r.Args));
    }
    // Fires on each such write, even though writing the name also stops its calls being checked.
    if (on(lkLibraryAssignment) && global && r.Kind == rkWrite && names.Function(s.Name))
      warn(lkLibraryAssignment, r, QStringLiteral("assignment to the library function '%1'").arg(s.Name));
    // Everything below concerns declarations only.
    if (r.Kind != rkDeclaration)
      continue;
    const bool closed = s.ScopeEnd >= 0; // still open at a syntax error: its uses may follow
    if (on(lkUnusedLocal) && closed && !used[size_t(r.Symbol)] && (s.Kind == skLocal || s.Kind == skForVariable))
      warn(lkUnusedLocal, r, (s.Kind == skLocal ? QStringLiteral("unused local '%1'") : QStringLiteral("unused loop variable '%1'")).arg(s.Name));
    // LineOf rescans the text from its start for each warning.
    if (on(lkShadowing) && s.Shadows >= 0)
      warn(lkShadowing, r, QStringLiteral("local '%1' shadows the local on line %2")
                               .arg(s.Name).arg(LineOf(analysis.Text(), symbols[size_t(s.Shadows)].Start)));
  }
  return result;
}
