#pragma once
#include <QFrame>
#include <QTimer>

class QLabel;

// JvBalloonHint1: a tip with a header and a body that hides itself after a while; the Lua page
// shows a text file's content in it.
class TLuaHintBalloon : public QFrame {
  Q_OBJECT
public:
  explicit TLuaHintBalloon(QWidget* owner);

  // Shows the tip with its lower left corner at anchor (global), at most maxWidth wide.
  void ShowAt(const QPoint& anchor, const QString& header, const QString& body, int maxWidth,
              int timeoutMs);
  QString Header() const;
  QString Body() const;

  static constexpr int MaxBodyLines = 40; // a tip, not a viewer: longer files are cut

signals:
  void Closed();
  void DoubleClicked();

protected:
  void hideEvent(QHideEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
  QLabel* FHeader;
  QLabel* FBody;
  QTimer FTimer;
};
