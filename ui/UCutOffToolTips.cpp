/*
 * Shows an item's full text as a tool tip only when the view cuts the item off. A filter on the
 * view's viewport takes every tool tip event.
 */
#include "ui/UCutOffToolTips.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

namespace {
class TCutOffToolTips : public QObject {
public:
  explicit TCutOffToolTips(QAbstractItemView* view) : QObject(view), FView(view) {}

protected:
  bool eventFilter(QObject*, QEvent* event) override
  {
    if (event->type() != QEvent::ToolTip)
      return false;
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = FView->indexAt(help->pos());
    const QRect rect = FView->visualRect(index);
    const QRect area = FView->viewport()->rect();
    // The text counts as cut when the item wants more width than its cell or the cell runs past
    // either side of the viewport; an invalid index, as over empty space, never counts.
    const bool cut = index.isValid() && (FView->sizeHintForIndex(index).width() > rect.width() ||
                                         rect.left() < area.left() || rect.right() > area.right());
    if (cut)
      QToolTip::showText(help->globalPos(), index.data(Qt::DisplayRole).toString(), FView->viewport(), rect);
    else
      QToolTip::hideText();
    // Every tool tip event is consumed, so the view's own tool tips never show.
    return true;
  }

private:
  QAbstractItemView* FView;
};
} // namespace

void ShowCutOffTextsAsToolTips(QAbstractItemView* view)
{
  // The filter's parent is the view, so it is destroyed with it.
  view->viewport()->installEventFilter(new TCutOffToolTips(view));
}
