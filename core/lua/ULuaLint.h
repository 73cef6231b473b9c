#pragma once
#include "core/lua/ULuaAnalysis.h"

#include <QHash>
#include <QSet>
#include <optional>
#include <vector>

class TLuaLibs;
class TXFuncItem;

// Warnings about what a script's names do, beside the engines' findings. Each kind can be
// switched off; its name is what `--lint` and the options use.
enum TLuaLintKind {
  lkUndefinedGlobal, // a global read or called that nothing defines
  lkArgumentCount,   // a library function called with too many or too few arguments
  lkUnusedLocal,     // a local or loop variable never used
  lkShadowing,       // a local hiding a local of an enclosing block
  lkLibraryAssignment, // a library function's name assigned
  lkKindCount
};

struct RLuaLintWarning {
  TLuaLintKind Kind = lkUndefinedGlobal;
  qsizetype Start = 0;
  qsizetype End = 0;
  QString Message;
};

QString LuaLintKindName(TLuaLintKind kind);
std::optional<TLuaLintKind> LuaLintKindFromName(const QString& name);
using TLuaLintKinds = unsigned; // bit (1 << kind) set: the kind is on
constexpr TLuaLintKinds AllLuaLintKinds = (1u << lkKindCount) - 1;

// The names the libraries give a script: the ticked libraries' items, and the items of any
// library marked as defined by the game at run time. The libraries need not outlive it.
class TLuaLintNames {
public:
  TLuaLintNames() = default;
  explicit TLuaLintNames(const TLuaLibs& ticked, const TLuaLibs* all = nullptr);

  bool IsKnownGlobal(const QString& name) const { return FGlobals.contains(name); }
  // The library function of that full name, with its argument limits; null when none.
  struct RFunction {
    int MinArgs = 0;  // -1: the library does not say which arguments are optional
    int MaxArgs = -1; // -1: any number
  };
  const RFunction* Function(const QString& fullName) const;
  const QSet<QString>& Globals() const { return FGlobals; }

private:
  void AddLibs(const TLuaLibs& libs, bool runTimeOnly);

  QSet<QString> FGlobals;
  QHash<QString, RFunction> FFunctions;
};

std::vector<RLuaLintWarning> LintLuaScript(const TLuaAnalysis& analysis, const TLuaLintNames& names,
                                           TLuaLintKinds kinds = AllLuaLintKinds);

// The closest of a set of names to a given one: one equal but for letter case first, else the
// nearest within a small edit distance; empty when none is near.
class TNearestNames {
public:
  explicit TNearestNames(const QSet<QString>& names);
  // One more name; adding one twice changes nothing.
  void Add(const QString& name);
  QString Nearest(const QString& name) const;

private:
  QHash<QString, QString> FByLowerCase;
  QHash<qsizetype, QStringList> FByLength; // only lengths near a name's are compared
};
