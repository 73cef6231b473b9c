#pragma once
#include "core/lua/ULuaScriptFunctionsScaner.h"
#include <QAbstractListModel>
#include <memory>

// The outline of a Lua page (vstOutline): one row per function the scanner finds, the rows
// being indices into the scanner's list.
class TLuaOutlineModel : public QAbstractListModel {
  Q_OBJECT
public:
  using QAbstractListModel::QAbstractListModel;

  // Scans the text again. When the number of functions stays, only the rows whose text
  // changed are announced, so the view keeps its current row and scroll position.
  void Rescan(const QString& text);
  // The same with a scan made elsewhere (on a worker thread).
  void SetScan(std::shared_ptr<const TLuaScriptFunctionsScaner> scan);
  static std::shared_ptr<const TLuaScriptFunctionsScaner> ScanOf(const QString& text, const TCancelTest& cancelled = {});

  const TLuaScriptFunctionsScaner& Scaner() const { return *FFunctionsScaner; }
  // 0-based line of the row's function; -1 when its position is unknown.
  int LineOfRow(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

private:
  QString RowText(int row) const; // "%s(%s)": name and parameter list

  std::shared_ptr<const TLuaScriptFunctionsScaner> FFunctionsScaner = std::make_shared<TLuaScriptFunctionsScaner>();
  QStringList FRows;
};
