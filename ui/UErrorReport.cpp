#include "ui/UErrorReport.h"

#include "core/base/UErrors.h"
#include "ui/UMessages.h"

#include <new>

void ReportError(QWidget* parent, std::exception_ptr error)
{
  QString text;
  try {
    std::rethrow_exception(error);
  } catch (const EKmseError& e) {
    text = e.Message();
  } catch (const std::bad_alloc&) {
    text = QStringLiteral("Out of memory.");
  } catch (const std::exception& e) {
    text = QString::fromUtf8(e.what());
  } catch (...) {
    text = QStringLiteral("Unexpected error.");
  }
  ShowError(parent, text);
}
