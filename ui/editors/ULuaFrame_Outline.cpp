#include "ui/editors/ULuaFrame_Outline.h"

void TLuaOutlineModel::Rescan(const QString& text)
{
  const int before = FFunctionsScaner.Count();
  FFunctionsScaner.Scan(text);
  const int after = FFunctionsScaner.Count();
  if (after != before) {
    // The scanner's list is already new: a reset is the one honest notification.
    beginResetModel();
    endResetModel();
  } else if (after > 0) {
    emit dataChanged(index(0), index(after - 1), {Qt::DisplayRole});
  }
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
  return parent.isValid() ? 0 : FFunctionsScaner.Count();
}

QVariant TLuaOutlineModel::data(const QModelIndex& index, int role) const
{
  if (!index.isValid() || index.row() >= FFunctionsScaner.Count() || role != Qt::DisplayRole)
    return {};
  const TXIntFuncItem* item = FFunctionsScaner.Items(index.row());
  return QStringLiteral("%1(%2)").arg(item->Name, item->ParamsText());
}
