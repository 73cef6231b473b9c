#pragma once
#include "core/map/UBoundedReader.h"
#include "tools/UToolCommand.h"

#include <functional>

class TMapManager;

// The one way commands go through what they read: loose files, the entries of packages, the
// entries of an open map. Each input is handed to the command's visitor with a reader; an error
// raised while it is read (EKmseError) is reported and the walk goes on with the next input:
//  - a loose file or package that cannot be opened: "kmse-tool: MESSAGE" on stderr;
//  - an entry: the diagnostic "PACKAGE/ENTRY: error: MESSAGE" among the command's output, and
//    at the end of the walk how many entries failed on stderr.
// Either makes the status 2, after everything readable was done.
class TToolInputs {
public:
  using TVisit = std::function<void(const QString& name, const TBoundedReader& input)>;

  // Each name in turn: a name ending with ".krp" is a package whose entries ending with
  // `suffix` (case ignored) are visited in package order; a package with none is reported and
  // fails. An empty suffix takes every name as a loose file.
  void Walk(const QStringList& names, const QString& suffix, const TVisit& visit);
  // The map's entries `wanted` takes, in list order, named by their map path.
  void WalkMap(const TMapManager& map, const std::function<bool(const QString& path)>& wanted, const TVisit& visit);

  // 2 when an input could not be read, else 0 when `passed` and no package lacked its files, else 1.
  int Status(bool passed) const;

private:
  void Visit(const QString& name, const TBoundedReader& input, const TVisit& visit, bool entry);
  void WalkPackage(const QString& fileName, const QString& suffix, const TVisit& visit);
  void ReportUnreadableEntries() const;

  bool FUnreadable = false;
  int FUnreadableEntries = 0;
  bool FEmptyPackage = false;
};
