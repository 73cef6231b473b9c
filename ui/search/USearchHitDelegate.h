#pragma once
#include <QString>
#include <QStyledItemDelegate>
#include <vector>

// One piece of a hit's display markup and whether it is bold.
struct RHitTextRun {
  QString Text;
  bool Bold = false;
  bool operator==(const RHitTextRun&) const = default;
};
// "\style{+B}" switches bold on, "\style{-B}" off; everything else is text.
std::vector<RHitTextRun> ParseHitMarkup(const QString& markup);

// Draws the result tree's node markup: the file's or the hit's text with its bold parts.
class TSearchHitDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
