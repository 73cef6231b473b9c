/*
 * A list model and a frameless pop-up for completion items. SetItems replaces all items and shows
 * each of them. Narrow replaces the shown rows with the item indices that FilterCompletionItems
 * returns, and rows map through FShown to FItems. Parsed markup is cached per item index, so
 * narrowing keeps it. The pop-up shows the model in a list view painted by a markup delegate. It
 * sizes itself to the widest row in view and to at most VisibleRows rows, stays within the screen,
 * and moves its selection on keys sent to it.
 */
#include "ui/editors/ULuaFrame_Completion.h"

#include <QGuiApplication>
#include <QListView>
#include <QScrollBar>
#include <QScreen>
#include <QVBoxLayout>

void TLuaCompletionModel::SetItems(QList<RCompletionItem> items)
{
  beginResetModel();
  FItems = std::move(items);
  // The cache is indexed by item, not by row, and it is emptied together with the items.
  FRuns.assign(size_t(FItems.size()), std::nullopt);
  FShown.clear();
  for (int i = 0; i < FItems.size(); ++i)
    FShown << i;
  endResetModel();
}

bool TLuaCompletionModel::Narrow(const QString& typed)
{
  QList<int> shown = FilterCompletionItems(FItems, typed);
  // The model is reset only when the set of shown rows actually changes.
  if (shown != FShown) {
    beginResetModel();
    FShown = std::move(shown);
    endResetModel();
  }
  // Returns whether any row is left, also when the set is unchanged.
  return !FShown.isEmpty();
}

const RCompletionItem* TLuaCompletionModel::ItemAt(int row) const
{
  return row >= 0 && row < FShown.size() ? &FItems[FShown[row]] : nullptr;
}

int TLuaCompletionModel::rowCount(const QModelIndex& parent) const
{
  return parent.isValid() ? 0 : int(FShown.size());
}

QVariant TLuaCompletionModel::data(const QModelIndex& index, int role) const
{
  const RCompletionItem* item = ItemAt(index.row());
  if (!item)
    return {};
  if (role == Qt::DisplayRole)
    return item->DisplayText;
  if (role == MarkupRunsRole) {
    // data is const, so the cache is mutable. Each item is parsed on the first request for its
    // markup.
    std::optional<TMarkupRuns>& runs = FRuns[size_t(FShown[index.row()])];
    if (!runs)
      runs = ParseMarkup(item->DisplayText);
    return QVariant::fromValue(*runs);
  }
  if (role == Qt::ToolTipRole && !item->ShortDescription.isEmpty())
    return item->ShortDescription;
  return {};
}

TLuaCompletionPopup::TLuaCompletionPopup(QWidget* owner)
    : QFrame(owner, Qt::ToolTip | Qt::FramelessWindowHint)
{
  setObjectName(QStringLiteral("synCompletion"));
  // The window is never activated and never takes the focus, so the editor keeps both keys and
  // caret.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  FList = new QListView(this);
  FList->setFocusPolicy(Qt::NoFocus);
  FList->setUniformItemSizes(true); // one size hint for thousands of rows
  FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FList->setSelectionMode(QAbstractItemView::SingleSelection);
  FList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FList->setMinimumSize(1, 1); // one row is as small as the window gets (FitToRows)
  FDelegate = new TMarkupItemDelegate(FList);
  FList->setItemDelegate(FDelegate);
  FList->setModel(&FModel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->addWidget(FList);
  // The kind word ("function", "global var") is the first column; names line up after it.
  RMarkupPaintOptions o{FList->font(), {}, false, {}};
  // The stop is the width of that text, two spaces included, measured in the list's font.
  FDelegate->ColumnStops = {MarkupWidth(ParseMarkup(QStringLiteral("global var  ")), o)};
  // Scrolling changes which rows are in view, so the width is fitted again.
  connect(FList->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
    if (isVisible())
      FitToRows();
  });
}

void TLuaCompletionPopup::ShowAt(const QPoint& globalBelowCaret, const QString& title)
{
  setToolTip(title);
  FList->setCurrentIndex(FModel.index(0));
  // The window is moved first so that ScreenArea looks up the screen at the caret.
  move(globalBelowCaret);
  const int widest = WidestRowInView(); // measuring the rows' text is the costly part
  FitToRows(widest);
  QPoint at = globalBelowCaret;
  const QRect area = ScreenArea();
  // When the bottom would pass the screen's bottom, the window goes up by its height plus 20,
  // clearing the caret line.
  if (!area.isEmpty() && at.y() + height() > area.bottom())
    at.ry() -= height() + 20; // above the caret line
  move(at);
  // The second fit clamps x again at the final position.
  FitToRows(widest); // keeps it on the screen from where it stands now
  show();
}

QRect TLuaCompletionPopup::ScreenArea() const
{
  const QScreen* screen = QGuiApplication::screenAt(pos());
  return screen ? screen->availableGeometry() : QRect();
}

void TLuaCompletionPopup::FitToRows()
{
  FitToRows(WidestRowInView());
}

int TLuaCompletionPopup::WidestRowInView() const
{
  const int count = FModel.rowCount();
  // The row at the view's top-left corner is the first one in view; -1 becomes 0.
  const int top = count ? qMax(0, FList->indexAt(QPoint(1, 1)).row()) : 0;
  const RMarkupPaintOptions o{FList->font(), {}, false, FDelegate->ColumnStops};
  int widest = 0;
  // Only the rows in view are measured. Example: with 5 rows and top 0, rows 0 to 4 are measured.
  for (int row = top; row < qMin(count, top + VisibleRows); ++row)
    widest = qMax(widest, MarkupWidth(FModel.data(FModel.index(row), MarkupRunsRole).value<TMarkupRuns>(), o));
  return widest;
}

void TLuaCompletionPopup::FitToRows(int widest)
{
  const int count = FModel.rowCount();
  // At least one row high, even when the list is empty.
  const int rows = qBound(1, count, VisibleRows);
  // The list's frame, the window's box and the layout's margin of 1 on each side.
  const int frame = 2 * (FList->frameWidth() + frameWidth() + 1);
  // The scroll bar's width is counted only when more rows exist than VisibleRows.
  const int scrollBar = count > VisibleRows ? FList->verticalScrollBar()->sizeHint().width() : 0;
  // Example: widest 200, frame 6 and no scroll bar give max(120, 222) = 222.
  int width = qMax(MinWidth, widest + 16 + frame + scrollBar); // 16: the item's own padding
  QPoint at = pos();
  if (const QRect area = ScreenArea(); !area.isEmpty()) {
    width = qMin(width, area.width());
    // The area's right() is inclusive, hence the +1. Example: area 0..1919, width 300, x 1700
    // becomes 1620.
    at.setX(qMax(area.left(), qMin(at.x(), area.right() + 1 - width)));
  }
  // The row height is at least 1, so the window never collapses to its frame.
  const int rowHeight = qMax(FList->sizeHintForRow(0), 1);
  setGeometry(QRect(at, QSize(width, rows * rowHeight + frame)));
}

bool TLuaCompletionPopup::MoveSelection(int key)
{
  const int count = FModel.rowCount();
  if (!count)
    return false;
  int row = FList->currentIndex().row();
  // A page is one row short of the view. Up and Down wrap around at the ends, while the page keys
  // stop there. Example: 50 rows, row 45, PageDown gives 49.
  const int page = VisibleRows - 1;
  switch (key) {
  case Qt::Key_Up: row = row > 0 ? row - 1 : count - 1; break;
  case Qt::Key_Down: row = row + 1 < count ? row + 1 : 0; break;
  case Qt::Key_PageUp: row = qMax(0, row - page); break;
  case Qt::Key_PageDown: row = qMin(count - 1, row + page); break;
  default: return false;
  }
  FList->setCurrentIndex(FModel.index(row));
  return true;
}

const RCompletionItem* TLuaCompletionPopup::Selected() const
{
  return FModel.ItemAt(FList->currentIndex().row());
}

QStringList TLuaCompletionPopup::Rows() const
{
  QStringList rows;
  for (int r = 0; r < FModel.rowCount(); ++r)
    rows << MarkupPlainText(ParseMarkup(FModel.ItemAt(r)->DisplayText));
  return rows;
}
