/*
 * Splits a hit's markup into bold and plain runs and draws them in a tree item. ParseHitMarkup
 * cuts the text at the style tags. paint first lets the style draw the item's background,
 * selection and focus with the text removed, then draws the runs side by side. sizeHint measures
 * the same runs, so the width it reports matches what paint draws.
 */
#include "ui/search/USearchHitDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace {
const QString BoldOn = QStringLiteral("\\style{+B}");
const QString BoldOff = QStringLiteral("\\style{-B}");
constexpr int TextMargin = 4;
} // namespace

std::vector<RHitTextRun> ParseHitMarkup(const QString& markup)
{
  std::vector<RHitTextRun> runs;
  bool bold = false;
  qsizetype from = 0;
  auto flush = [&](qsizetype to) {
    if (to > from)
      runs.push_back({markup.mid(from, to - from), bold});
  };
  for (qsizetype i = markup.indexOf(u'\\'); i >= 0; i = markup.indexOf(u'\\', i + 1)) {
    const bool on = QStringView(markup).mid(i).startsWith(BoldOn);
    if (!on && !QStringView(markup).mid(i).startsWith(BoldOff))
      continue;
    flush(i);
    bold = on;
    // Both tags have the same length, so BoldOn.size() skips either one. For example,
    // 'a\style{+B}b\style{-B}c' gives ('a', plain), ('b', bold), ('c', plain). A backslash that
    // starts no tag stays in the text, and two tags in a row add no empty run because flush needs
    // to > from.
    from = i + BoldOn.size();
    // Set one before the tag's end because the loop's next indexOf starts at i + 1.
    i = from - 1;
  }
  flush(markup.size());
  return runs;
}

void TSearchHitDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  const QString markup = opt.text;
  opt.text.clear();
  const QWidget* widget = opt.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

  // The highlighted text colour is used only when the row is selected in an active window; a
  // selected row in an inactive window keeps the normal text colour.
  const bool highlighted = (opt.state & QStyle::State_Selected) && (opt.state & QStyle::State_Active);
  painter->save();
  painter->setPen(opt.palette.color(highlighted ? QPalette::HighlightedText : QPalette::Text));
  const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget).adjusted(TextMargin + 3, 2, 0, 0);
  painter->setClipRect(area);
  int x = area.left();
  for (const RHitTextRun& run : ParseHitMarkup(markup)) {
    if (x > area.right())
      break;
    QFont font = opt.font;
    font.setBold(run.Bold);
    painter->setFont(font);
    const QFontMetrics metrics(font);
    // The context may hold 1,024 characters: no character is narrower than a pixel, so no
    // more than the area's width in characters can show.
    const QString text = run.Text.left(area.right() - x + 1);
    painter->drawText(QRect(x, area.top(), area.right() - x + 1, area.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
    x += metrics.horizontalAdvance(text);
  }
  painter->restore();
}

QSize TSearchHitDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
  QFont bold = option.font;
  bold.setBold(true);
  const QFontMetrics plain(option.font), strong(bold);
  int width = 0;
  for (const RHitTextRun& run : ParseHitMarkup(index.data().toString()))
    width += (run.Bold ? strong : plain).horizontalAdvance(run.Text);
  return {width + 2 * TextMargin + 3, strong.height() + 4};
}
