/*
 * Lays out runs of formatted text in a row, and then measures, locates or paints them. The Layout
 * template walks the runs once, moves x to column stops, and hands each run's x and width to a
 * callback. MarkupWidth, MarkupColumnStarts and PaintMarkup differ only in that callback, so
 * width, column positions and drawing agree. TMarkupItemDelegate sends a model item's runs down
 * the same path after the style has drawn the item's background and icon.
 */
#include "ui/UMarkupPainter.h"
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

namespace {

// Each run gets its own copy of the base font with its four style flags, for measuring as well as
// drawing, so a bold run is measured as bold.
QFont RunFont(const QFont& base, const RMarkupRun& run)
{
  QFont f = base;
  f.setBold(run.Bold);
  f.setItalic(run.Italic);
  f.setUnderline(run.Underline);
  f.setStrikeOut(run.StrikeOut);
  return f;
}

// Lays the runs out left to right; calls place(run, x, width) for each.
template <class F>
int Layout(const TMarkupRuns& runs, const RMarkupPaintOptions& options, F&& place)
{
  int x = 0;
  int column = 0;
  for (const RMarkupRun& run : runs) {
    // Entering a later column moves x to each stop passed, and qMax keeps x from moving left. With
    // stops {100, 200}, a 20-pixel run in column 0 and then a run in column 2, the second run
    // starts at max(20, 100, 200) = 200. A column beyond the given stops keeps x right after the
    // text before it.
    while (column < run.Column) {
      if (column < options.ColumnStops.size())
        x = qMax(x, options.ColumnStops[column]);
      ++column;
    }
    const int w = QFontMetrics(RunFont(options.Font, run)).horizontalAdvance(run.Text);
    place(run, x, w);
    x += w;
  }
  return x;
}

} // namespace

int MarkupWidth(const TMarkupRuns& runs, const RMarkupPaintOptions& options)
{
  return Layout(runs, options, [](const RMarkupRun&, int, int) {});
}

QList<int> MarkupColumnStarts(const TMarkupRuns& runs, const RMarkupPaintOptions& options)
{
  QList<int> starts{0};
  Layout(runs, options, [&](const RMarkupRun& run, int x, int) {
    // Columns skipped by a run get that run's x. Runs in columns 0 and 2 starting at 0 and 200
    // give {0, 200, 200}.
    while (starts.size() <= run.Column)
      starts << x;
  });
  return starts;
}

void PaintMarkup(QPainter& painter, const QRect& rect, const TMarkupRuns& runs, const RMarkupPaintOptions& options)
{
  // Font, pen and clip are changed per run, so the painter's state is saved here and restored at
  // the end.
  painter.save();
  painter.setClipRect(rect, Qt::IntersectClip);
  Layout(runs, options, [&](const RMarkupRun& run, int x, int w) {
    painter.setFont(RunFont(options.Font, run));
    QColor color = options.TextColor;
    if (run.Color && !options.IgnoreColors)
      color = QColor::fromRgb(QRgb(0xFF000000u | *run.Color));
    painter.setPen(color);
    const QRect r(rect.left() + x, rect.top(), w, rect.height());
    painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, run.Text);
  });
  painter.restore();
}

TMarkupRuns TMarkupItemDelegate::RunsOf(const QModelIndex& index)
{
  const QVariant v = index.data(MarkupRunsRole);
  if (v.canConvert<TMarkupRuns>())
    return v.value<TMarkupRuns>();
  return ParseMarkup(index.data(Qt::DisplayRole).toString());
}

void TMarkupItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  // The text is cleared so the style draws background, icon and focus but no plain text under the
  // markup.
  opt.text.clear();
  const QWidget* w = opt.widget;
  QStyle* style = w ? w->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
  const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w);
  const bool selected = opt.state & QStyle::State_Selected;
  RMarkupPaintOptions po{opt.font,
                         opt.palette.color(QPalette::Normal, selected ? QPalette::HighlightedText : QPalette::Text),
                         selected, ColumnStops};
  // Selected rows draw with HighlightedText and ignore run colours, so every run stays readable on
  // the highlight.
  PaintMarkup(*painter, textRect.adjusted(3, 0, 0, 0), RunsOf(index), po);
}

QSize TMarkupItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
  QSize s = QStyledItemDelegate::sizeHint(option, index);
  RMarkupPaintOptions po{option.font, {}, false, ColumnStops};
  // Six pixels are added to the markup width next to the decoration width; paint shifts the text
  // three pixels right.
  s.setWidth(MarkupWidth(RunsOf(index), po) + 6 + option.decorationSize.width());
  QFont bold = option.font;
  bold.setBold(true);
  // The height fits at least a bold line plus two pixels, so bold runs are not clipped.
  s.setHeight(qMax(s.height(), QFontMetrics(bold).height() + 2));
  return s;
}
