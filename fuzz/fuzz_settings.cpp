#include "core/settings/UIniDocument.h"
#include "core/settings/ULanguageFile.h"

#include <cstddef>
#include <cstdint>

// The options file and translation files are read from disk the user (or anyone) may have
// edited: parsing must survive any bytes, and what the options writer produces must read back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  TIniDocument ini;
  ini.Parse(bytes);
  ini.ReadInteger(QStringLiteral("COMMON"), QStringLiteral("LANG"), 0);
  ini.ReadBool(QStringLiteral("STARTUP"), QStringLiteral("OpenMapXDB"), true);
  const QByteArray written = ini.Serialize();
  TIniDocument again;
  again.Parse(written);
  if (again.Serialize() != written)
    __builtin_trap();

  QString error;
  TLanguageFile::Parse(bytes, &error);
  return 0;
}
