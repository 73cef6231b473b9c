/*
 * Walks a command's inputs and keeps the outcome for the exit status. Walk and WalkMap pick a
 * reader for each input, Visit runs the visitor and turns an EKmseError into a report, and Status
 * folds the three members into 0, 1 or 2. The members are only ever set, never reset, so one
 * object serves a whole walk and Status is asked after it.
 */
#include "tools/UToolInputs.h"
#include "core/base/UErrors.h"
#include "core/map/UKRPManager.h"
#include "core/map/UKRPReadAhead.h"
#include "core/map/UMapManager.h"

void TToolInputs::Visit(const QString& name, const TBoundedReader& input, const TVisit& visit, bool entry)
{
  try {
    visit(name, input);
  } catch (const EKmseError& e) {
    // An entry's error becomes a diagnostic on stdout among the command's output; a loose file's
    // error goes to stderr.
    if (entry) {
      ToolDiagnostic(name, 0, true, e.Message());
      ++FUnreadableEntries;
    } else
      ToolFail(e.Message());
    FUnreadable = true;
  }
}

void TToolInputs::Walk(const QStringList& names, const QString& suffix, const TVisit& visit)
{
  for (const QString& name : names) {
    if (!suffix.isEmpty() && name.endsWith(QLatin1String(".krp"), Qt::CaseInsensitive))
      WalkPackage(name, suffix, visit);
    else
      Visit(name, TBoundedReader::File(name), visit, false);
  }
  // The count of failed entries is printed once per walk, after all inputs.
  ReportUnreadableEntries();
}

void TToolInputs::WalkPackage(const QString& fileName, const QString& suffix, const TVisit& visit)
{
  TKRPManager package;
  try {
    package.Open(fileName);
  } catch (const EKmseError& e) {
    ToolFail(e.Message());
    FUnreadable = true;
    return;
  }
  // One read-ahead object is shared by every entry of this package, and the entries are visited in
  // package order.
  TKRPReadAhead readAhead;
  bool any = false;
  for (int i = 0; i < package.Count(); ++i) {
    const QString entry = package.ItemName(i);
    if (!entry.endsWith(suffix, Qt::CaseInsensitive))
      continue;
    any = true;
    // Entries are named PACKAGE/ENTRY, for example "a.krp/maps/x.txt".
    Visit(fileName + QLatin1Char('/') + entry, TBoundedReader::Entry(package, i, &readAhead), visit, true);
  }
  if (!any) {
    ToolErr(QStringLiteral("kmse-tool: %1: the package holds no %2 file").arg(fileName, suffix));
    // A package with no matching entry makes the status 1, not 2.
    FEmptyPackage = true;
  }
}

void TToolInputs::WalkMap(const TMapManager& map, const std::function<bool(const QString&)>& wanted, const TVisit& visit)
{
  const TKRPManager* package = map.Package();
  TKRPReadAhead readAhead;
  for (int i = 0; i < map.Count(); ++i) {
    const RMapEntry& entry = map.Entries()[i];
    if (!wanted(entry.Path))
      continue;
    // The package's entries lead the list in its order; game and external files live on disk.
    if (entry.Kind == mekArchive && package)
      Visit(entry.Path, TBoundedReader::Entry(*package, i, &readAhead), visit, true);
    else
      Visit(entry.Path, TBoundedReader::File(entry.Source), visit, true);
  }
  // Only entries are counted here, since every Visit in this walk passes entry as true.
  ReportUnreadableEntries();
}

void TToolInputs::ReportUnreadableEntries() const
{
  if (FUnreadableEntries > 0)
    ToolErr(QStringLiteral("kmse-tool: %1 %2 could not be read").arg(FUnreadableEntries).arg(FUnreadableEntries == 1 ? "entry" : "entries"));
}

int TToolInputs::Status(bool passed) const
{
  // Unreadable input wins: passed true with one bad entry still gives 2, and an empty package
  // turns a pass into 1.
  return FUnreadable ? teUsage : passed && !FEmptyPackage ? teSuccess : teFailed;
}
