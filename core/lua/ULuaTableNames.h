#pragma once
#include <QMap>
#include <QString>
#include <QStringList>

// Table names sorted and unique without regard to letter case, for completion.
class TLuaTableNames {
public:
  void Add(const QString& name);
  // `a.b` adds `a` and `a.b`.
  void AddPath(const QString& path);
  QStringList Names() const { return FNames.values(); }

private:
  QMap<QString, QString> FNames; // case-folded name, spelling
  QString FLastPath;
};
