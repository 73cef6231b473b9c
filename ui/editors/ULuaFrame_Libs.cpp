/*
 * Keeps one check state per library of a shared library set it does not own, and builds a cached
 * index from the ticked ones. Fill and Refresh both reload the set and then size the states from
 * the set's count inside a destructor, so the rows match what was read even when the reload leaves
 * by an exception. setData drops the cached index. CheckedIndex rebuilds it when it is missing or
 * when the set's load count differs from the one it was built with.
 */
#include "ui/editors/ULuaFrame_Libs.h"
#include "core/libs/UExtLuaLibs.h"
#include "core/lua/ULuaLibsIndex.h"

void TLuaLibsModel::Fill(TExtLuaLibs* libs)
{
  beginResetModel();
  FLibs = libs;
  FStates.clear();
  FIndex.reset();
  // The reset begun above ends in this destructor, so beginResetModel and endResetModel stay
  // paired whether Reload returns or throws.
  struct TEndReset { // rows for what was read, even when a broken file stops the refresh
    TLuaLibsModel* Model;
    ~TEndReset()
    {
      // Every row starts ticked; with no set there are zero rows.
      Model->FStates.fill(Qt::Checked, Model->FLibs ? Model->FLibs->Count() : 0);
      Model->endResetModel();
    }
  } endReset{this};
  if (libs)
    libs->Reload(false);
}

void TLuaLibsModel::Refresh()
{
  if (!FLibs)
    return;
  struct TFitRows { // also when a broken file stops the reload part way
    TLuaLibsModel* Model;
    ~TFitRows()
    {
      const int count = Model->FLibs->Count();
      // With the same count the ticks stay and no reset is signalled. Otherwise states up to the
      // old count are kept and new rows come ticked; a shrunk set just drops the trailing states,
      // e.g. 5 states and 3 libraries keeps the first 3.
      if (count == Model->FStates.size())
        return;
      Model->beginResetModel();
      const qsizetype kept = Model->FStates.size();
      Model->FStates.resize(count);
      for (qsizetype i = kept; i < count; ++i)
        Model->FStates[i] = Qt::Checked;
      Model->endResetModel();
    }
  } fit{this};
  FLibs->Reload(false);
}

bool TLuaLibsModel::IsLibraryChecked(int index) const
{
  return index >= 0 && index < FStates.size() && FStates.at(index) == Qt::Checked;
}

void TLuaLibsModel::AddCheckedTo(TLuaLibs& dest) const
{
  for (int i = 0; FLibs && i < FLibs->Count(); ++i)
    if (IsLibraryChecked(i))
      dest.Add(FLibs->Items(i));
}

std::shared_ptr<const TLuaLibsIndex> TLuaLibsModel::CheckedIndex()
{
  // -1 when there is no set. Example: the index was built at load count 2 and another page reloads
  // the shared set to 3, so the next call rebuilds it.
  const int loadCount = FLibs ? FLibs->LoadCount() : -1;
  if (!FIndex || loadCount != FIndexLoadCount) {
    TLuaLibs checked;
    AddCheckedTo(checked);
    FIndex = std::make_shared<const TLuaLibsIndex>(checked);
    FIndexLoadCount = loadCount;
  }
  return FIndex;
}

int TLuaLibsModel::rowCount(const QModelIndex& parent) const
{
  return parent.isValid() ? 0 : int(FStates.size());
}

QVariant TLuaLibsModel::data(const QModelIndex& index, int role) const
{
  if (!index.isValid() || index.row() >= FStates.size())
    return {};
  if (role == Qt::CheckStateRole)
    return FStates.at(index.row());
  if (role != Qt::DisplayRole)
    return {};
  if (!FLibs || index.row() >= FLibs->Count()) // the set shrank since load
    return QString();
  const QString name = FLibs->Items(index.row())->GetLibName();
  return name.isEmpty() ? QStringLiteral("---") : name;
}

bool TLuaLibsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
  if (!index.isValid() || index.row() >= FStates.size() || role != Qt::CheckStateRole)
    return false;
  // The stored state is the value's integer cast to Qt::CheckState.
  FStates[index.row()] = Qt::CheckState(value.toInt());
  // Any tick change makes the cached index stale; the next CheckedIndex call rebuilds it from the
  // ticks.
  FIndex.reset();
  emit dataChanged(index, index, {Qt::CheckStateRole});
  return true;
}

Qt::ItemFlags TLuaLibsModel::flags(const QModelIndex& index) const
{
  return QAbstractListModel::flags(index) | Qt::ItemIsUserCheckable;
}
