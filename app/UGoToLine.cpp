/*
 * Maps the typed text to a 0-based line: "500" with 120 lines gives 119.
 */
#include "app/UGoToLine.h"

int GoToLineTarget(const QString& value, int lineCount)
{
  bool ok = false;
  const qlonglong line = value.trimmed().toLongLong(&ok);
  if (!ok || line <= 0)
    return -1;
  return int(qMin<qlonglong>(line, qMax(1, lineCount))) - 1;
}
