#pragma once
#include <QString>
#include <functional>

class QWidget;

// A one-line input box. Tests install a handler that answers instead of a window.
// Returns false when cancelled; value holds the start text and receives the answer.
bool InputQuery(QWidget* parent, const QString& caption, const QString& prompt, QString& value);

using TInputQueryHandler = std::function<bool(const QString& caption, const QString& prompt, QString& value)>;
// An empty handler restores the real box. Returns the previous one.
TInputQueryHandler SetInputQueryHandler(TInputQueryHandler handler);
