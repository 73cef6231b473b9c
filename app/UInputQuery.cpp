#include "app/UInputQuery.h"

#include <QInputDialog>
#include <QLineEdit>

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
  QInputDialog dialog(parent);
  dialog.setWindowTitle(caption);
  dialog.setLabelText(prompt);
  dialog.setTextValue(value);
  // Wide enough for the caption: the window manager cuts a title that does not fit. The dialog
  // sizes itself from its contents, so the edit box is what is widened.
  if (auto* edit = dialog.findChild<QLineEdit*>())
    edit->setMinimumWidth(qMax(280, dialog.fontMetrics().horizontalAdvance(caption) + 160));
  if (dialog.exec() != QDialog::Accepted)
    return false;
  value = dialog.textValue();
  return true;
}
