/*
 * Holds the search result tree as a two-level Qt item model. Each TFile carries a file-node record
 * and its hits. index and parent encode a node's level and file in its internal id, and for the
 * display role data returns the markup from GetNodeText. Files are appended between
 * beginInsertRows and endInsertRows, so attached views update while a search is still running.
 */
#include "ui/search/USearchHitsModel.h"

// A hit's internal id is its file's row + 1; a file's is 0.

void TSearchHitsModel::Clear()
{
  beginResetModel();
  FFiles.clear();
  FHitCount = 0;
  endResetModel();
}

void TSearchHitsModel::AddFile(const std::vector<RSearchHitData>& hits)
{
  if (hits.empty())
    return;
  const int row = int(FFiles.size());
  beginInsertRows({}, row, row);
  TFile file;
  // The node takes its name from the first hit, so all the hits passed in are treated as belonging
  // to one file.
  file.Node.FileName = hits.front().FileName;
  file.Hits = hits;
  FFiles.push_back(std::move(file));
  FHitCount += int(hits.size());
  endInsertRows();
}

RSearchHitData TSearchHitsModel::Hit(const QModelIndex& index) const
{
  if (!index.isValid())
    return {};
  if (index.internalId() == 0)
    return FFiles[size_t(index.row())].Node;
  return FFiles[size_t(index.internalId() - 1)].Hits[size_t(index.row())];
}

QString TSearchHitsModel::GetNodeText(const QModelIndex& index) const
{
  const RSearchHitData hit = Hit(index);
  if (index.isValid() && index.internalId() == 0)
    return QStringLiteral("\\style{+B} %1 \\style{-B}").arg(hit.FileName);
  return hit.Text;
}

QModelIndex TSearchHitsModel::index(int row, int column, const QModelIndex& parent) const
{
  if (column != 0 || row < 0)
    return {};
  if (!parent.isValid())
    return row < int(FFiles.size()) ? createIndex(row, 0, quintptr(0)) : QModelIndex();
  if (parent.internalId() != 0 || row >= int(FFiles[size_t(parent.row())].Hits.size()))
    return {};
  // Example: the third hit (row 2) of the file at row 4 gets internal id 5, and parent turns that
  // id back into file row 4.
  return createIndex(row, 0, quintptr(parent.row() + 1));
}

QModelIndex TSearchHitsModel::parent(const QModelIndex& child) const
{
  if (!child.isValid() || child.internalId() == 0)
    return {};
  return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int TSearchHitsModel::rowCount(const QModelIndex& parent) const
{
  if (!parent.isValid())
    return int(FFiles.size());
  // Hit nodes have no children.
  if (parent.internalId() != 0)
    return 0;
  return int(FFiles[size_t(parent.row())].Hits.size());
}

int TSearchHitsModel::columnCount(const QModelIndex&) const { return 1; }

QVariant TSearchHitsModel::data(const QModelIndex& index, int role) const
{
  if (role == Qt::DisplayRole)
    return GetNodeText(index);
  return {};
}

QVariant TSearchHitsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
    return FHeader;
  return {};
}

void TSearchHitsModel::SetHeader(const QString& text)
{
  FHeader = text;
  // Views re-read the header of column 0 only after this signal.
  emit headerDataChanged(Qt::Horizontal, 0, 0);
}
