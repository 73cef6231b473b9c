/*
 * Routes message boxes, choice questions and the save-all question either to replaceable handlers
 * or to QMessageBox. Each handler lives in a function-local static. The Set functions swap a
 * handler in and return the one it replaced, so a caller can put that one back. An empty
 * std::function means the real box is shown. AskSaveAll tries its own handler first, then the
 * message handler, then AskChoice.
 */
#include "ui/UMessages.h"

#include "core/settings/UDKConsts.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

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

TChoiceHandler& ChoiceHandler()
{
  static TChoiceHandler handler;
  return handler;
}
} // namespace

TChoiceHandler SetChoiceHandler(TChoiceHandler handler)
{
  TChoiceHandler previous = std::move(ChoiceHandler());
  ChoiceHandler() = std::move(handler);
  return previous;
}

int AskChoice(QWidget* parent, const QString& text, const QStringList& choices, int defaultChoice)
{
  // An installed choice handler answers alone; defaultChoice plays no part then.
  if (ChoiceHandler())
    return ChoiceHandler()(text, choices);
  QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), text, QMessageBox::NoButton, parent);
  QList<QAbstractButton*> buttons;
  for (int i = 0; i < choices.size(); ++i)
    buttons.append(box.addButton(choices[i], i + 1 == choices.size() ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
  if (defaultChoice >= 0 && defaultChoice < buttons.size())
    box.setDefaultButton(qobject_cast<QPushButton*>(buttons[defaultChoice]));
  box.exec();
  const int chosen = int(buttons.indexOf(box.clickedButton()));
  return chosen < 0 ? int(choices.size()) - 1 : chosen;
}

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
  // Our own captions: Qt's standard buttons carry no mnemonics in English.
  const TDKConsts& c = DKConsts();
  static_assert(saSaveAll == 0 && saDiscard == 1 && saCancel == 2, "the answers follow the buttons");
  // Cancel (index 2) is the Enter default. The assertion above lets the returned index convert
  // straight to the answer.
  return TSaveAllAnswer(AskChoice(parent, text, {c.SCHOICE_SAVE_ALL(), c.SCHOICE_DISCARD(), c.SCHOICE_CANCEL()}, 2));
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
    // No is the default button, so Enter declines.
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
  }
  // Reached only for kind values outside the four enumerators.
  return false;
}
