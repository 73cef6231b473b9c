#pragma once
#include "core/base/UUnkFrame_ByteView.h"
#include <QAbstractScrollArea>

class QPainter;

// Read-only view over a TByteView: paints only the rows in sight and scrolls by byte offset,
// so opening or scrolling a file of any size costs the same.
class TByteViewer : public QAbstractScrollArea {
  Q_OBJECT
public:
  explicit TByteViewer(QWidget* parent = nullptr);

  void SetContent(const QByteArray& bytes);
  bool HasContent() const { return FLoaded; }
  void SetMode(TViewMode mode);
  TViewMode Mode() const { return FView.Mode(); }
  const TByteView& View() const { return FView; }

  qint64 TopOffset() const { return FTop; }
  void ScrollToOffset(qint64 offset);
  void ScrollRows(int rows);
  int VisibleRows() const;
  QStringList VisibleText() const; // the rows on screen, top to bottom

  // Shown while nothing is loaded.
  QString EmptyCaption = QStringLiteral("No file loaded");

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

private:
  void Relayout();
  int CharWidth() const;
  void DrawRow(QPainter& painter, const QString& row, int y);
  void SetTop(qint64 top);
  void SyncScrollBar();
  void ScrollBarAction(int action);
  void ScrollBarMoved(int value);

  TByteView FView;
  bool FLoaded = false;
  qint64 FTop = 0;
  qint64 FMaxTop = 0;
  qint64 FScale = 1; // bytes per scroll bar unit
  bool FSyncing = false;
};
