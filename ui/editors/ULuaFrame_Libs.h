#pragma once
#include <QAbstractListModel>
#include <QVector>
#include <memory>

class TExtLuaLibs;
class TLuaLibs;
class TLuaLibsIndex;

// The libraries list of a Lua page (vstLibs): one check box per library of the program's set,
// deciding which libraries feed completion and parameter hints. Rows are built at load only.
class TLuaLibsModel : public QAbstractListModel {
  Q_OBJECT
public:
  using QAbstractListModel::QAbstractListModel;

  // Refreshes the set without forcing and gives every library a checked row. The set is not
  // owned. A definition file that cannot be read raises EKmseError after the rows are built
  // for the libraries read before it.
  void Fill(TExtLuaLibs* libs);
  // Reloads the set without forcing (an edited definition file shows after the reload
  // interval). Rows keep their ticks; rows added by a reload come ticked.
  void Refresh();
  bool IsLibraryChecked(int index) const;
  TExtLuaLibs* Libs() const { return FLibs; } // the whole set
  // The ticked libraries, in the set's order, into a set that does not own them.
  void AddCheckedTo(TLuaLibs& dest) const;
  // The ticked libraries' index, made again only after a tick changes or the set is read
  // again (by any page: the set is shared).
  std::shared_ptr<const TLuaLibsIndex> CheckedIndex();

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
  TExtLuaLibs* FLibs = nullptr;
  QVector<Qt::CheckState> FStates;
  std::shared_ptr<const TLuaLibsIndex> FIndex;
  int FIndexLoadCount = -1; // the set's read the index was made from
};
