#pragma once
#include "core/base/UMarkupText.h"
#include <QColor>
#include <QFont>
#include <QList>
#include <QStyledItemDelegate>

class QPainter;
class QRect;

// Paints and measures markup runs with a QPainter. Column k starts at ColumnStops[k-1] pixels from
// the left edge, or right after the text before it when that is further right or no stop is given.
struct RMarkupPaintOptions {
  QFont Font;
  QColor TextColor;          // for runs without a colour of their own
  bool IgnoreColors = false; // selected rows draw every run in TextColor
  QList<int> ColumnStops;
};

// Width in pixels of the runs laid out as Paint lays them out.
int MarkupWidth(const TMarkupRuns& runs, const RMarkupPaintOptions& options);
// Draws the runs in rect, vertically centred and clipped to it.
void PaintMarkup(QPainter& painter, const QRect& rect, const TMarkupRuns& runs, const RMarkupPaintOptions& options);
// The x of every column start (index = column) for these runs, for callers that align columns.
QList<int> MarkupColumnStarts(const TMarkupRuns& runs, const RMarkupPaintOptions& options);

// Role under which a model may hand over runs it parsed once; without it the delegate parses
// the display text.
inline constexpr int MarkupRunsRole = Qt::UserRole + 77;

// A list/tree delegate that draws its items' text as markup.
class TMarkupItemDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  QList<int> ColumnStops;

private:
  static TMarkupRuns RunsOf(const QModelIndex& index);
};
