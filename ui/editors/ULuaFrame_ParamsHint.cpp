/*
 * Draws the parameter hint as a frameless, tool-tip-coloured window that never takes focus.
 * SetLines parses each markup line into runs and sizes the window to fit them, ShowAt places it on
 * screen, and paintEvent draws the runs. Only the first VisibleLines lines count for size and
 * painting. Lines and BoldParts read the parsed runs back.
 */
#include "ui/editors/ULuaFrame_ParamsHint.h"
#include "ui/UMarkupPainter.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

TLuaParamsHintPopup::TLuaParamsHintPopup(QWidget* owner) : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint)
{
  setObjectName(QStringLiteral("synCompletionParams"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setFont(QGuiApplication::font()); // the window's own font, not the tool-tip's
}

int TLuaParamsHintPopup::LineHeight() const
{
  QFont bold = font();
  bold.setBold(true);
  // Measured with the bold font, because a bold run may be taller than plain text; the extra pixel
  // separates the lines.
  return QFontMetrics(bold).height() + 1;
}

void TLuaParamsHintPopup::SetLines(const QStringList& markup)
{
  FLines.clear();
  for (const QString& line : markup)
    FLines << ParseMarkup(line);
  // Lines beyond VisibleLines are kept in FLines but are neither measured nor painted.
  const int lines = qMin(int(FLines.size()), VisibleLines);
  QFont bold = font();
  bold.setBold(true); // the current parameter is drawn bold
  const RMarkupPaintOptions o{bold, {}, false, {}};
  int widest = 0;
  for (int i = 0; i < lines; ++i)
    widest = qMax(widest, MarkupWidth(FLines[i], o));
  // For example, a widest line of 300 px and 3 lines give 310 by 3*LineHeight+6. The 10 and 6
  // cover the 4-pixel side and 3-pixel top insets used in paintEvent. A widest line of 900 px is
  // clamped to 800.
  resize(qBound(MinWidth, widest + 10, MaxWidth), lines * LineHeight() + 6);
  update();
}

void TLuaParamsHintPopup::ShowAt(const QPoint& globalBelowCaret)
{
  QPoint at = globalBelowCaret;
  // When no screen contains the point, the window is shown there unadjusted.
  if (const QScreen* screen = QGuiApplication::screenAt(at)) {
    const QRect area = screen->availableGeometry();
    // If the window would pass the bottom of the available area, it is raised by its own height
    // plus 20, so it sits above the point instead of below it.
    if (at.y() + height() > area.bottom())
      at.ry() -= height() + 20;
    // Only the right edge is kept on screen; the left and top are not checked.
    at.setX(qMin(at.x(), area.right() - width()));
  }
  move(at);
  show();

}

QStringList TLuaParamsHintPopup::Lines() const
{
  QStringList lines;
  for (const TMarkupRuns& runs : FLines)
    lines << MarkupPlainText(runs);
  return lines;
}

QStringList TLuaParamsHintPopup::BoldParts() const
{
  QStringList bold;
  for (const TMarkupRuns& runs : FLines) {
    QString b;
    for (const RMarkupRun& r : runs)
      if (r.Bold)
        b += r.Text;
    bold << b;
  }
  return bold;
}

void TLuaParamsHintPopup::paintEvent(QPaintEvent*)
{
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::ToolTipBase));
  p.setPen(palette().color(QPalette::Mid));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  const RMarkupPaintOptions o{font(), palette().color(QPalette::ToolTipText), false, {}};
  const int h = LineHeight();
  // Each line gets a row of height h, starting 3 px down, with 4 px left and right.
  for (int i = 0; i < qMin(int(FLines.size()), VisibleLines); ++i)
    PaintMarkup(p, QRect(4, 3 + i * h, width() - 8, h), FLines[i], o);
}
