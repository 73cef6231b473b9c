/*
 * Keeps the incremental search text. Type and Backspace restart a single-shot timer whose timeout
 * calls Cancel, and SetText emits TextChanged just when the text differs.
 */
#include "ui/browser/UKRPIncrementalSearch.h"

TKRPIncrementalSearch::TKRPIncrementalSearch(QObject* parent) : QObject(parent)
{
  FTimer.setSingleShot(true);
  FTimer.setInterval(Timeout);
  connect(&FTimer, &QTimer::timeout, this, &TKRPIncrementalSearch::Cancel);
}

QString TKRPIncrementalSearch::Type(const QString& chars)
{
  FTimer.start();
  SetText(FText + chars);
  return FText;
}

bool TKRPIncrementalSearch::Backspace()
{
  if (FText.isEmpty())
    return false;
  FTimer.start();
  SetText(FText.chopped(1));
  // Nothing is left to forget, so the timer stops.
  if (FText.isEmpty())
    FTimer.stop();
  return true;
}

void TKRPIncrementalSearch::Cancel()
{
  FTimer.stop();
  SetText({});
}

void TKRPIncrementalSearch::SetText(const QString& text)
{
  if (text == FText)
    return;
  FText = text;
  emit TextChanged(FText);
}
