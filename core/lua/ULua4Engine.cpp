/*
 * Compiles a buffer with the Lua 4.0 parser and maps the outcome. No first call is success. A
 * first call is a run error naming the global, cut to 40 bytes. An ELua4Error is a syntax error,
 * and any other std::exception is a memory error.
 */
#include "core/lua/ULua4Engine.h"
#include "core/lua/ULua4Parser.h"

#include <exception>

RLua4Run Lua4DoBuffer(const char* buffer, size_t size, const char* name, const TCancelTest& cancelled)
{
  RLua4Run run;
  try {
    TLua4Parser parser(buffer, size, name);
    parser.SetCancelTest(cancelled);
    const RLua4Chunk chunk = parser.Parse();
    if (chunk.FirstCall.empty())
      return run;
    run = RLua4Run{lsRunError, true,
                   "attempt to call global `" + QByteArray::fromStdString(chunk.FirstCall).left(40) + "' (a nil value)",
                   chunk.FirstCallLine, -1};
  } catch (const ELua4Error& e) {
    run = RLua4Run{lsSyntaxError, true, e.Message, -1, qsizetype(e.End)};
  } catch (const std::exception&) { // out of memory: no message, as in the engine
    run = RLua4Run{lsMemoryError, false, {}, -1, -1};
  }
  return run;
}
