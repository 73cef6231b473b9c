#include "core/libs/ULuaLibTable.h"

namespace {
// Each level adds a path as long as the name so far; bounding the depth keeps a pathological
// name (thousands of dots) from producing output quadratic in its length.
constexpr int MaxTableDepth = 32;
}

void TLuaLibTable::AddFromFunctionDef(const QString& definition, QString* rest)
{
  const qsizetype paren = definition.indexOf(u'(');
  qsizetype start = 0;
  if (paren > 0) {
    QString path;
    int depth = 0;
    for (qsizetype i = definition.indexOf(u'.'); i >= 0 && i < paren && depth < MaxTableDepth;
         i = definition.indexOf(u'.', start), ++depth) {
      const QString segment = definition.mid(start, i - start);
      path = path.isEmpty() ? segment : path + u'.' + segment;
      start = i + 1;
      const QString key = path.toCaseFolded();
      if (!FPaths.contains(key))
        FPaths.insert(key, path);
    }
  }
  if (rest)
    *rest = definition.mid(start);
}
