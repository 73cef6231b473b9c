#include "ui/editors/ULuaFrame_Outline.h"

void TLuaOutlineModel::Rescan(const QString& text)
{
  FFunctionsScaner.Scan(text);
  QStringList rows;
  rows.reserve(FFunctionsScaner.Count());
  for (int i = 0; i < FFunctionsScaner.Count(); ++i)
    rows.append(RowText(i));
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
  const TXIntFuncItem* item = FFunctionsScaner.Items(row);
  return QStringLiteral("%1(%2)").arg(item->Name, item->ParamsText());
}

int TLuaOutlineModel::LineOfPosition(const QString& text, int position)
{
  int line = 0;
  const int end = qMin<int>(position, text.size());
  for (int i = 0; i < end; ++i) {
    const QChar c = text.at(i);
    if (c == u'\n' || (c == u'\r' && (i + 1 >= text.size() || text.at(i + 1) != u'\n')))
      ++line;
  }
  return line;
}

int TLuaOutlineModel::LineOfRow(int row) const
{
  if (row < 0 || row >= FFunctionsScaner.Count())
    return -1;
  const int position = FFunctionsScaner.Items(row)->Position;
  return position < 0 ? -1 : LineOfPosition(FFunctionsScaner.Text(), position);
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
