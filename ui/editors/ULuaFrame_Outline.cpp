/*
 * Keeps the outline list in step with the script. ScanOf runs the function scanner over a text,
 * and SetScan adopts a finished scan and turns each found function into a cached display row
 * "name(params)". rowCount and data answer from that cache. LineOfRow and RowText read the scanner
 * held alongside it.
 */
#include "ui/editors/ULuaFrame_Outline.h"
#include "core/base/ULineStarts.h"

std::shared_ptr<const TLuaScriptFunctionsScaner> TLuaOutlineModel::ScanOf(const QString& text, const TCancelTest& cancelled)
{
  auto scan = std::make_shared<TLuaScriptFunctionsScaner>();
  scan->Scan(text, cancelled);
  return scan;
}

void TLuaOutlineModel::Rescan(const QString& text)
{
  SetScan(ScanOf(text));
}

void TLuaOutlineModel::SetScan(std::shared_ptr<const TLuaScriptFunctionsScaner> scan)
{
  // RowText reads FFunctionsScaner, so the new scan must be in place before the rows are built
  // from it.
  FFunctionsScaner = std::move(scan);
  QStringList rows;
  rows.reserve(FFunctionsScaner->Count());
  for (int i = 0; i < FFunctionsScaner->Count(); ++i)
    rows.append(RowText(i));
  // A change in the row count needs a full reset: when 5 rows become 6, per-row dataChanged has no
  // way to announce the inserted row.
  if (rows.size() != FRows.size()) {
    beginResetModel();
    FRows = std::move(rows);
    endResetModel();
    return;
  }
  // Typing mostly leaves the rows as they were: repaint only those that changed.
  for (int i = 0; i < rows.size(); ++i)
    if (rows.at(i) != FRows.at(i)) {
      FRows[i] = rows.at(i);
      emit dataChanged(index(i), index(i), {Qt::DisplayRole});
    }
}

QString TLuaOutlineModel::RowText(int row) const
{
  const TXIntFuncItem* item = FFunctionsScaner->Items(row);
  return QStringLiteral("%1(%2)").arg(item->Name, item->ParamsText());
}

int TLuaOutlineModel::LineOfRow(int row) const
{
  if (row < 0 || row >= FFunctionsScaner->Count())
    return -1;
  const int position = FFunctionsScaner->Items(row)->Position;
  // The line starts are taken from the scan's own text, so the position and the lines it is
  // counted against come from the same text.
  return position < 0 ? -1 : TLineStarts(FFunctionsScaner->Text()).LineOf(position);
}

int TLuaOutlineModel::rowCount(const QModelIndex& parent) const
{
  return parent.isValid() ? 0 : int(FRows.size());
}

QVariant TLuaOutlineModel::data(const QModelIndex& index, int role) const
{
  if (!index.isValid() || index.row() >= FRows.size() || role != Qt::DisplayRole)
    return {};
  return FRows.at(index.row());
}
