#pragma once
#include "core/base/UMarkupText.h"

#include <QWidget>

// The parameter hint window: lines of markup on the tool-tip colour, never focused.
class TLuaParamsHintPopup : public QWidget {
public:
  static constexpr int VisibleLines = 10;
  // As wide as its widest line, within these.
  static constexpr int MinWidth = 60;
  static constexpr int MaxWidth = 800;

  explicit TLuaParamsHintPopup(QWidget* owner);

  void SetLines(const QStringList& markup);
  void ShowAt(const QPoint& globalBelowCaret);
  // The lines as shown, without markup, and the bold text of each (for tests).
  QStringList Lines() const;
  QStringList BoldParts() const;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  int LineHeight() const;

  QList<TMarkupRuns> FLines;
};
