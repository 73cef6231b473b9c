#pragma once
#include "core/search/USearchInFiles.h"

#include <QAbstractItemModel>
#include <vector>

// The search result tree: file nodes, each with its hit nodes. Rows are only appended
// (as files are searched) or all cleared.
class TSearchHitsModel : public QAbstractItemModel {
  Q_OBJECT
public:
  using QAbstractItemModel::QAbstractItemModel;

  void Clear();
  // A file node for the hits' file with one child per hit; nothing for no hits.
  void AddFile(const std::vector<RSearchHitData>& hits);
  // The record of a node; a file node's has Line, Position and Length 0.
  RSearchHitData Hit(const QModelIndex& index) const;
  int HitCount() const { return FHitCount; }

  // Display markup: "\style{+B} PATH \style{-B}" for a file, the hit's text for a hit.
  QString GetNodeText(const QModelIndex& index) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void SetHeader(const QString& text);

private:
  struct TFile {
    RSearchHitData Node;
    std::vector<RSearchHitData> Hits;
  };
  std::vector<TFile> FFiles;
  int FHitCount = 0;
  QString FHeader;
};
