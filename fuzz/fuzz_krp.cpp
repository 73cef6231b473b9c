// Feeds arbitrary bytes to the map package reader: open, list, find the descriptor, extract and
// decode every entry, then replace one entry (which copies the others, damaged or not).
#include "core/base/UErrors.h"
#include "core/map/UKRPManager.h"
#include "core/map/UMapManager_TextCodec.h"

#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <cstdint>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const QString fileName = QDir::tempPath() + QStringLiteral("/fuzz_krp_%1.krp").arg(getpid());
  {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  try {
    TKRPManager package;
    package.Open(fileName);
    package.FindMapXdb();
    for (int i = 0; i < package.Count(); ++i) {
      try {
        if (auto bytes = package.Extract(QLatin1Char('/') + package.ItemName(i)))
          DecodeMapText(*bytes);
      } catch (const EKmseError&) {
      }
    }
    if (package.Count() > 0)
      package.Write(package.ItemName(0), QByteArray("replaced"));
  } catch (const EKmseError&) {
  }
  QFile::remove(fileName);
  return 0;
}
