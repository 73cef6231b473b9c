#pragma once
#include <QMap>
#include <QString>
#include <QStringList>

// The table paths (`a`, `a.b`) that dotted function definitions such as `a.b.c(x)` use.
// Sorted and unique without regard to letter case; the first spelling met is kept.
class TLuaLibTable {
public:
  // Records the table paths of a definition and gives back what follows the last one:
  // `a.b.c(x, y)` records `a` and `a.b` and gives back `c(x, y)`.
  void AddFromFunctionDef(const QString& definition, QString* rest = nullptr);

  int Count() const { return int(FPaths.size()); }
  QStringList Paths() const { return FPaths.values(); } // in sorted order
  bool Contains(const QString& path) const { return FPaths.contains(path.toCaseFolded()); }
  void Clear() { FPaths.clear(); }

private:
  QMap<QString, QString> FPaths; // case-folded path -> path as first written
};
