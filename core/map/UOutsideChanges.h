#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>

class TMapManager;

// What each open page's package entry was when the page loaded or last saved it, so that a page
// never saves over a change another program made to that entry meanwhile without asking.
class TOutsideChanges {
public:
  void Remember(const TMapManager& manager, const QString& path);
  void Forget(const QString& path) { FStamps.remove(path); }
  // Reads the package again when another program saved it; true then (the caller refreshes
  // what shows the entry list).
  bool Refresh(TMapManager& manager) const;
  // Whether the entry is no longer what the page remembers (changed or gone). Call Refresh first.
  bool ChangedOutside(const TMapManager& manager, const QString& path) const;

private:
  QHash<QString, QByteArray> FStamps;
};
