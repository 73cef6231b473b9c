#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Message boxes go through here so that tests can answer them without a window.
enum class TMessageKind { Information, Warning, Error, Confirmation };

// Returns true for Yes/OK. Tests install a handler that answers and records the question.
bool ShowMessage(QWidget* parent, TMessageKind kind, const QString& text, const QString& caption = {});
inline void ShowError(QWidget* parent, const QString& text) { ShowMessage(parent, TMessageKind::Error, text); }
inline bool AskYesNo(QWidget* parent, const QString& text) { return ShowMessage(parent, TMessageKind::Confirmation, text); }

// A question with more than two answers: one button per choice, defaultChoice on Enter;
// gives the chosen index, or the last choice when the box is closed otherwise (so the last
// one should be the choice that changes nothing).
int AskChoice(QWidget* parent, const QString& text, const QStringList& choices, int defaultChoice = 0);

using TMessageHandler = std::function<bool(TMessageKind kind, const QString& text)>;
// Replaces the real boxes; an empty handler restores them. Returns the previous one.
TMessageHandler SetMessageHandler(TMessageHandler handler);

// Before modified pages would be dropped: save them all, drop the changes, or stay.
enum TSaveAllAnswer { saSaveAll, saDiscard, saCancel };
TSaveAllAnswer AskSaveAll(QWidget* parent, const QString& text);
// Tests answer that question here; without this handler a message handler answers it as a
// confirmation (Yes = discard, No = cancel).
using TSaveAllHandler = std::function<TSaveAllAnswer(const QString& text)>;
TSaveAllHandler SetSaveAllHandler(TSaveAllHandler handler);

using TChoiceHandler = std::function<int(const QString& text, const QStringList& choices)>;
TChoiceHandler SetChoiceHandler(TChoiceHandler handler);
