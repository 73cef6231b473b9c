/*
 * Paints a TByteView, which formats the rows, inside a scroll area that only ever asks for the
 * rows in sight. FTop is the byte offset of the first shown row and FMaxTop the start of the last
 * full page. The scroll bar counts in units of FScale bytes, so offsets past the int range still
 * fit. Relayout refits the columns to the width and clamps FTop. SyncScrollBar pushes the state to
 * the bar with FSyncing set, so the valueChanged this causes is ignored. Steps and pages arrive
 * through actionTriggered and move by whole rows; drags arrive through valueChanged and jump to an
 * offset.
 */
#include "ui/editors/UUnkFrame_ByteViewer.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <climits>

namespace {
// Pixels kept free at each side of the text; Relayout subtracts it twice from the width.
constexpr int Margin = 4;
}

TByteViewer::TByteViewer(QWidget* parent) : QAbstractScrollArea(parent)
{
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPixelSize(12);
  // QFontInfo reports the font actually matched, so this tells whether the request really got a
  // fixed-pitch face.
  if (!QFontInfo(font).fixedPitch()) { // without Courier New: the system's fixed-width font
    font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(12);
  }
  setFont(font);
  setFocusPolicy(Qt::StrongFocus);
  // Rows are fitted to the width in Relayout, so nothing ever needs sideways scrolling.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, &TByteViewer::ScrollBarAction);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TByteViewer::ScrollBarMoved);
}

void TByteViewer::SetContent(const QByteArray& bytes)
{
  FView.SetContent(bytes);
  FLoaded = true;
  // New content always shows from its first byte.
  FTop = 0;
  Relayout();
}

void TByteViewer::SetMode(TViewMode mode)
{
  // keep the first byte in sight where it was
  const qint64 anchor = FTop;
  FView.SetMode(mode);
  // Rows are laid out differently in the new mode, so the old top offset is rounded to the start
  // of the row that now holds it.
  FTop = FView.RowStartAt(anchor);
  Relayout();
}

int TByteViewer::VisibleRows() const
{
  // At least one row even when the viewport is shorter than a line, so paging always moves.
  return std::max(1, viewport()->height() / fontMetrics().lineSpacing());
}

// Fits the row width to the window and recomputes what depends on the rows' layout.
void TByteViewer::Relayout()
{
  // With a viewport 808 pixels wide and 8-pixel cells this gives (808 − 8) / 8 = 100 columns.
  FView.SetColumns((viewport()->width() - 2 * Margin) / CharWidth());
  FTop = FView.RowStartAt(FTop);
  FMaxTop = FView.LastPageStart(VisibleRows());
  // Keeps FMaxTop / FScale within int: FMaxTop 5,000,000,000 gives FScale 5e9 / 2147483647 + 1 = 3
  // and a bar maximum of 1,666,666,666; any file under 2 GB keeps FScale 1.
  FScale = FMaxTop / INT_MAX + 1;
  // After a resize or mode change the old top can lie past the new last page.
  FTop = std::min(FTop, FMaxTop);
  SyncScrollBar();
  viewport()->update();
}

void TByteViewer::SyncScrollBar()
{
  // setRange and setValue emit valueChanged; ScrollBarMoved returns while this is set, so the
  // rounded bar value is not fed back as a new offset.
  FSyncing = true;
  QScrollBar* bar = verticalScrollBar();
  bar->setRange(0, int(FMaxTop / FScale));
  // A page is the visible rows times the bytes per row; when the view reports 0 bytes per row the
  // column count stands in.
  const qint64 pageBytes = qint64(VisibleRows()) * std::max(1, FView.RowBytes() ? FView.RowBytes() : FView.Columns());
  bar->setPageStep(int(std::clamp<qint64>(pageBytes / FScale, 1, INT_MAX)));
  bar->setSingleStep(1);
  bar->setValue(int(FTop / FScale));
  FSyncing = false;
}

// Clamps to 0..FMaxTop; an unchanged top returns early, without a repaint.
void TByteViewer::SetTop(qint64 top)
{
  top = std::clamp<qint64>(top, 0, FMaxTop);
  if (top == FTop)
    return;
  FTop = top;
  SyncScrollBar();
  viewport()->update();
}

// The offset is capped at FMaxTop before rounding down to a row start, so the last page stays
// full.
void TByteViewer::ScrollToOffset(qint64 offset) { SetTop(FView.RowStartAt(std::min(offset, FMaxTop))); }

void TByteViewer::ScrollRows(int rows)
{
  qint64 top = FTop;
  // Row boundaries come from the view, so each step asks it instead of adding a fixed width;
  // SetTop clamps any step that ends past FMaxTop.
  for (; rows > 0 && top < FMaxTop; --rows)
    top = FView.NextRow(top);
  for (; rows < 0 && top > 0; ++rows)
    top = FView.PreviousRow(top);
  SetTop(top);
}

// Steps and pages move by whole rows; only dragging jumps to an offset.
void TByteViewer::ScrollBarAction(int action)
{
  int rows = 0;
  switch (action) {
  case QAbstractSlider::SliderSingleStepAdd: rows = 1; break;
  case QAbstractSlider::SliderSingleStepSub: rows = -1; break;
  case QAbstractSlider::SliderPageStepAdd: rows = VisibleRows(); break;
  case QAbstractSlider::SliderPageStepSub: rows = -VisibleRows(); break;
  // Slider moves and other actions are left to the bar; their value arrives in ScrollBarMoved.
  default: return;
  }
  ScrollRows(rows);
  // Changing the slider position inside actionTriggered replaces the value the bar would apply, so
  // it shows the row-aligned top; the valueChanged that follows equals FTop / FScale and is
  // ignored.
  verticalScrollBar()->setSliderPosition(int(FTop / FScale));
}

void TByteViewer::ScrollBarMoved(int value)
{
  // A value equal to the current top's would otherwise move FTop off its row start through
  // rounding.
  if (FSyncing || value == int(FTop / FScale))
    return;
  // With FScale 3, bar value 100 asks for offset 300, which ScrollToOffset rounds to its row
  // start.
  ScrollToOffset(qint64(value) * FScale);
}

QStringList TByteViewer::VisibleText() const
{
  QStringList rows;
  if (!FLoaded)
    return rows;
  qint64 offset = FTop;
  // One row beyond VisibleRows covers a partly shown last line; the loop stops at the end of the
  // content, with RowText giving the next row's offset.
  for (int i = 0; i < VisibleRows() + 1 && offset < FView.Size(); ++i) {
    qint64 next = offset;
    rows.append(FView.RowText(offset, &next));
    offset = next;
  }
  return rows;
}

void TByteViewer::paintEvent(QPaintEvent*)
{
  QPainter painter(viewport());
  painter.setPen(palette().color(QPalette::Text));
  if (!FLoaded) {
    painter.drawText(viewport()->rect(), Qt::AlignCenter, EmptyCaption);
    return;
  }
  const QFontMetrics metrics = fontMetrics();
  // y is the baseline, so the first row sits at the font's ascent.
  int y = metrics.ascent();
  for (const QString& row : VisibleText()) {
    DrawRow(painter, row, y);
    y += metrics.lineSpacing();
  }
}

// Every character is put in its own cell of the font's measured advance: characters the font
// lacks come from fallback fonts of other widths, and even a "fixed" font may space some
// characters apart, which made the character column run into the hex bytes.
void TByteViewer::DrawRow(QPainter& painter, const QString& row, int y)
{
  const int cell = CharWidth();
  for (qsizetype i = 0; i < row.size();) {
    // A surrogate pair is drawn as one character but still advances i by two, so it takes two
    // cells.
    const qsizetype units = row[i].isHighSurrogate() && i + 1 < row.size() ? 2 : 1;
    // Spaces are not drawn; their cells stay empty.
    if (row[i] != u' ')
      painter.drawText(QPointF(Margin + i * cell, y), row.mid(i, units));
    i += units;
  }
}

int TByteViewer::CharWidth() const
{
  const QFontMetrics metrics = fontMetrics();
  // The wider of 'W' and '0', and at least 1, so the division in Relayout never divides by zero.
  return std::max({1, metrics.horizontalAdvance(u'W'), metrics.horizontalAdvance(u'0')});
}

void TByteViewer::resizeEvent(QResizeEvent* event)
{
  QAbstractScrollArea::resizeEvent(event);
  // A new width changes the number of columns and thus every row boundary.
  Relayout();
}

void TByteViewer::keyPressEvent(QKeyEvent* event)
{
  switch (event->key()) {
  case Qt::Key_Down: ScrollRows(1); break;
  case Qt::Key_Up: ScrollRows(-1); break;
  case Qt::Key_PageDown: ScrollRows(VisibleRows()); break;
  case Qt::Key_PageUp: ScrollRows(-VisibleRows()); break;
  case Qt::Key_Home: SetTop(0); break;
  case Qt::Key_End: SetTop(FMaxTop); break;
  // Other keys go to the base class, and only the handled ones are accepted here.
  default: QAbstractScrollArea::keyPressEvent(event); return;
  }
  event->accept();
}

void TByteViewer::wheelEvent(QWheelEvent* event)
{
  // A mouse notch reports 120, giving 3 rows; deltas under 40, as some touchpads send, give 0 and
  // are dropped.
  const int steps = event->angleDelta().y() / 40; // three rows a notch
  if (steps)
    ScrollRows(-steps);
  event->accept();
}
