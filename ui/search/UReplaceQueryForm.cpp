/*
 * Places and runs the yes/no/all/cancel question shown for each match of a prompted replace.
 * ReplaceQueryPlace is a pure placement rule in screen coordinates. PrepareShow sets the question
 * text and moves the box by that rule, then Ask runs the box modally and maps the pressed button's
 * result code to a TSynReplaceAction.
 */
#include "ui/search/UReplaceQueryForm.h"
#include "core/settings/UDKConsts.h"
#include "core/settings/ULanguageManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <cmath>

QPoint ReplaceQueryPlace(const QRect& area, QSize box, int x, int y1, int y2)
{
  int left = x;
  // A box as wide as the area or wider is centred on it, e.g. area left 0 and width 300 with a box
  // width of 329 gives left -14.
  if (box.width() >= area.width())
    left = area.left() - (box.width() - area.width()) / 2;
  else if (x + box.width() > area.left() + area.width())
    left = area.left() + area.width() - box.width();
  // The lower third starts two thirds down, rounded, e.g. top 100 and height 600 give 500; a match
  // bottom below that puts the box 4 pixels above the match's top, else 4 below its bottom.
  const int lowerThird = area.top() + int(std::lround(area.height() * 2 / 3.0));
  const int top = y2 > lowerThird ? y1 - box.height() - 4 : y2 + 4;
  return {left, top};
}

namespace {
// The codes start at 10 so Yes, No and All differ from QDialog's Rejected (0) and Accepted (1);
// closing the box rejects with 0, which Ask treats as Cancel.
enum TQueryResult { qrCancel = 0, qrYes = 10, qrNo, qrAll };
}

TReplaceQueryForm::TReplaceQueryForm(QWidget* owner) : QDialog(owner)
{
  setObjectName(QStringLiteral("ReplaceQueryForm"));
  setWindowTitle(QStringLiteral("Заменить?"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  setFixedSize(329, 95);
  imgIcon = new QLabel(this);
  imgIcon->setObjectName(QStringLiteral("imgIcon"));
  imgIcon->setGeometry(8, 8, 32, 32);
  imgIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
  lblConfirmation = new QLabel(this);
  lblConfirmation->setObjectName(QStringLiteral("lblConfirmation"));
  lblConfirmation->setWordWrap(true);
  lblConfirmation->setGeometry(56, 8, 261, 44);
  auto button = [this](const char* name, const QString& caption, int result, int left) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(left, 62, 75, 25);
    // Each button ends the modal loop with its own code.
    connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
    return b;
  };
  btnReplace = button("btnReplace", QStringLiteral("&Да"), qrYes, 8);
  btnSkip = button("btnSkip", QStringLiteral("&Нет"), qrNo, 88);
  btnCancel = button("btnCancel", QStringLiteral("&Отмена"), qrCancel, 168);
  btnReplaceAll = button("btnReplaceAll", QStringLiteral("Да для &всех"), qrAll, 248);
  btnReplace->setDefault(true);
  LanguageManager().Register(this);
}

void TReplaceQueryForm::PrepareShow(const QRect& area, int x, int y1, int y2, const QString& searchText,
                                    const QString& replaceText)
{
  lblConfirmation->setText(DKConsts().SASK_REPLACE_TEXT_FMT(searchText, replaceText));
  // frameGeometry includes the window frame, so the whole box is fitted in the area.
  move(ReplaceQueryPlace(area, frameGeometry().size(), x, y1, y2));
}

TSynReplaceAction TReplaceQueryForm::Ask()
{
  switch (exec()) {
  case qrYes:
    return raReplace;
  case qrNo:
    return raSkip;
  case qrAll:
    return raReplaceAll;
  default:
    return raCancel;
  }
}
