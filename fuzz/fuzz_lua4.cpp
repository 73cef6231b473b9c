// The Lua 4.0 check over arbitrary bytes: always a verdict, and a line inside the script.
#include "core/lua/ULua4SyntaxChecker.h"
#include "core/lua/USyntaxCheckerText.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const QByteArray script(reinterpret_cast<const char*>(data), qsizetype(size));
  static TLua4SyntaxChecker checker;
  QByteArray message;
  int line = 0;
  if (checker.CheckBytes(script, message, line))
    return 0;
  if (message.isEmpty() || line == 0 || line < -1 || line > EditorLineAt(script, script.size()))
    std::abort();
  return 0;
}
