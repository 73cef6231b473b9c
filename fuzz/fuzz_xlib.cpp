// The library definition file parser over arbitrary bytes: it either raises EKmseError or gives
// items whose copies and display texts can be made.
#include "core/base/UErrors.h"
#include "core/libs/UXLibFileParser.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  TXLibFileParser parser;
  try {
    parser.Load(bytes, QStringLiteral("fuzz"));
  } catch (const EKmseError& e) {
    if (e.Message().isEmpty() || parser.Count() != 0)
      std::abort();
    return 0;
  }
  for (int i = 0; i < parser.Count(); ++i) {
    const TXLibRootTableItem* item = parser.Items(i);
    auto copy = item->Clone();
    auto* tableCopy = dynamic_cast<TXLibRootTableItem*>(copy.get());
    if (!tableCopy || tableCopy->GetDisplayText() != item->GetDisplayText() || tableCopy->GetFullName() != item->GetFullName())
      std::abort();
  }
  return 0;
}
