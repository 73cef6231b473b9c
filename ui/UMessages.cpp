#include "ui/UMessages.h"

#include <QApplication>
#include <QMessageBox>

namespace {
TMessageHandler& Handler()
{
  static TMessageHandler handler;
  return handler;
}

TSaveAllHandler& SaveAllHandler()
{
  static TSaveAllHandler handler;
  return handler;
}
} // namespace

TMessageHandler SetMessageHandler(TMessageHandler handler)
{
  TMessageHandler previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}

TSaveAllHandler SetSaveAllHandler(TSaveAllHandler handler)
{
  TSaveAllHandler previous = std::move(SaveAllHandler());
  SaveAllHandler() = std::move(handler);
  return previous;
}

TSaveAllAnswer AskSaveAll(QWidget* parent, const QString& text)
{
  if (SaveAllHandler())
    return SaveAllHandler()(text);
  if (Handler())
    return Handler()(TMessageKind::Confirmation, text) ? saDiscard : saCancel;
  switch (QMessageBox::question(parent, QApplication::applicationDisplayName(), text,
                                QMessageBox::SaveAll | QMessageBox::Discard | QMessageBox::Cancel,
                                QMessageBox::Cancel)) {
  case QMessageBox::SaveAll:
    return saSaveAll;
  case QMessageBox::Discard:
    return saDiscard;
  default:
    return saCancel;
  }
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
