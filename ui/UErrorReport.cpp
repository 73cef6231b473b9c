/*
 * Turns a captured exception into one message text, checking the most specific type first, and
 * shows it.
 */
#include "ui/UErrorReport.h"

#include "core/base/UErrors.h"
#include "core/settings/UDKConsts.h"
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
    // Out of memory gets the program's fixed text instead of what().
    text = DKConsts().SOUT_OF_MEMORY();
  } catch (const std::exception& e) {
    text = QString::fromUtf8(e.what());
  } catch (...) {
    // Exceptions of any other type get a generic text.
    text = DKConsts().SUNEXPECTED_ERROR();
  }
  ShowError(parent, text);
}
