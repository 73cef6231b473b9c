#pragma once
#include <QString>
#include <exception>

class QWidget;

// The one general error report: shows the text and lets the program go on. Exceptions never
// cross Qt's event loop, so every command runs its body through RunCommand.
void ReportError(QWidget* parent, std::exception_ptr error);

template <class F>
bool RunCommand(QWidget* parent, F&& body)
{
  try {
    body();
    return true;
  } catch (...) {
    ReportError(parent, std::current_exception());
    return false;
  }
}
