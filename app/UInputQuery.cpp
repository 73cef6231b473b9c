#include "app/UInputQuery.h"

#include <QInputDialog>

namespace {
TInputQueryHandler& Handler()
{
  static TInputQueryHandler handler;
  return handler;
}
} // namespace

TInputQueryHandler SetInputQueryHandler(TInputQueryHandler handler)
{
  TInputQueryHandler previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}

bool InputQuery(QWidget* parent, const QString& caption, const QString& prompt, QString& value)
{
  if (Handler())
    return Handler()(caption, prompt, value);
  bool ok = false;
  const QString answer = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, value, &ok);
  if (ok)
    value = answer;
  return ok;
}
