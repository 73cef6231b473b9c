/*
 * A frameless tool-tip window with an information icon, a bold header and a word-wrapped
 * plain-text body. ShowAt fills both labels, sizes the frame within the given width, places it
 * above the anchor inside the screen's available area and starts a single-shot timer whose timeout
 * hides it. Every hide, by the timer or otherwise, stops that timer and emits Closed; a double
 * click emits DoubleClicked.
 */
#include "ui/editors/ULuaFrame_Balloon.h"
#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>

TLuaHintBalloon::TLuaHintBalloon(QWidget* owner)
  : QFrame(owner, Qt::ToolTip | Qt::FramelessWindowHint), FHeader(new QLabel(this)), FBody(new QLabel(this))
{
  setObjectName(QStringLiteral("JvBalloonHint1"));
  setFrameShape(QFrame::Box);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::ToolTipBase);
  setForegroundRole(QPalette::ToolTipText);
  auto* icon = new QLabel(this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(24, 24));
  QFont bold = FHeader->font();
  bold.setBold(true);
  FHeader->setFont(bold);
  FHeader->setTextFormat(Qt::PlainText);
  FBody->setTextFormat(Qt::PlainText);
  FBody->setWordWrap(true);
  FBody->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(6, 4, 6, 6);
  layout->addWidget(icon, 0, 0, Qt::AlignTop);
  layout->addWidget(FHeader, 0, 1);
  layout->addWidget(FBody, 1, 0, 1, 2);
  FTimer.setSingleShot(true);
  connect(&FTimer, &QTimer::timeout, this, &QWidget::hide);
}

void TLuaHintBalloon::ShowAt(const QPoint& anchor, const QString& header, const QString& body,
                             int maxWidth, int timeoutMs)
{
  // Only CRLF separates lines here, so the cut counts CRLF-separated lines. Example: a 45-line
  // body keeps its first 40 lines plus an ellipsis line, 41 in all.
  QStringList lines = body.split(QStringLiteral("\r\n"));
  if (lines.size() > MaxBodyLines) {
    lines.resize(MaxBodyLines);
    lines.append(QStringLiteral("…"));
  }
  FHeader->setText(header);
  FBody->setText(lines.join(u'\n'));
  // The width never drops below 120, so a maxWidth of 0 or less still gives a readable tip.
  setMaximumWidth(qMax(maxWidth, 120));
  // adjustSize wraps the body within the maximum width and sets the height that the next line
  // needs.
  adjustSize();
  QPoint topLeft(anchor.x(), anchor.y() - height());
  if (const QScreen* screen = QGuiApplication::screenAt(anchor)) { // stay on the screen
    const QRect area = screen->availableGeometry();
    // The upper bound never falls below the left edge, so a tip wider than the area is pinned to
    // the left. Example: area 0..1919, width 300, x 1800 gives 1619.
    topLeft.setX(qBound(area.left(), topLeft.x(), qMax(area.left(), area.right() - width())));
    topLeft.setY(qBound(area.top(), topLeft.y(), qMax(area.top(), area.bottom() - height())));
  }
  move(topLeft);
  show();
  raise();
  // Each call restarts the countdown, even when the tip is already shown.
  FTimer.start(timeoutMs);
}

QString TLuaHintBalloon::Header() const { return FHeader->text(); }
QString TLuaHintBalloon::Body() const { return FBody->text(); }

void TLuaHintBalloon::hideEvent(QHideEvent* event)
{
  // Stopping here leaves no timeout pending after a hide by any other path.
  FTimer.stop();
  QFrame::hideEvent(event);
  emit Closed();
}

void TLuaHintBalloon::mouseDoubleClickEvent(QMouseEvent* event)
{
  // Accepted, so the double click does not reach the owner.
  event->accept();
  emit DoubleClicked();
}
