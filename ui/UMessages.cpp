#include "ui/UMessages.h"

#include <QApplication>
#include <QMessageBox>

namespace {
TMessageHandler& Handler()
{
  static TMessageHandler handler;
  return handler;
}
} // namespace

TMessageHandler SetMessageHandler(TMessageHandler handler)
{
  TMessageHandler previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}

bool ShowMessage(QWidget* parent, TMessageKind kind, const QString& text, const QString& caption)
{
  if (Handler())
    return Handler()(kind, text);
  const QString title = caption.isEmpty() ? QApplication::applicationDisplayName() : caption;
  switch (kind) {
  case TMessageKind::Information:
    QMessageBox::information(parent, title, text);
    return true;
  case TMessageKind::Warning:
    QMessageBox::warning(parent, title, text);
    return true;
  case TMessageKind::Error:
    QMessageBox::critical(parent, title, text);
    return true;
  case TMessageKind::Confirmation:
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
  }
  return false;
}
