#pragma once
#include "core/search/USearchReplace.h"

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>

class QLabel;
class QPushButton;

// Where the replace question goes: across the area, or at the match's left (x), kept inside
// the area's right edge; above the match (y1) when the match's bottom (y2) lies in the lower
// third of the area, else below it.
QPoint ReplaceQueryPlace(const QRect& area, QSize box, int x, int y1, int y2);

// "Replace this match?", made once and reused; stays on top of other windows.
class TReplaceQueryForm : public QDialog {
  Q_OBJECT
public:
  explicit TReplaceQueryForm(QWidget* owner = nullptr);

  // The question for the texts, the box placed by ReplaceQueryPlace; screen coordinates.
  void PrepareShow(const QRect& area, int x, int y1, int y2, const QString& searchText, const QString& replaceText);
  // Runs the box: Yes raReplace, No raSkip, All raReplaceAll, anything else raCancel.
  TSynReplaceAction Ask();

  QLabel* imgIcon = nullptr;
  QLabel* lblConfirmation = nullptr;
  QPushButton* btnReplace = nullptr;
  QPushButton* btnSkip = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnReplaceAll = nullptr;
};
