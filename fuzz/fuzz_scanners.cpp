// Both script scanners and the Lua source library over arbitrary scripts: every definition found
// must sit on a `function` keyword, and the libraries must hold what the scanner found.
#include "core/libs/ULuaSrcLibFileParser.h"
#include "core/lua/ULuaScriptFunctionsScaner.h"
#include "core/lua/ULuaScriptTokensScaner.h"

#include <cstdint>
#include <cstdlib>

namespace {
void Check(bool condition)
{
  if (!condition)
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  TLuaSrcLibFileParser lib;
  lib.Load(bytes, QStringLiteral("fuzz"));
  const QString& text = lib.SourceText();

  TLuaScriptFunctionsScaner functions;
  functions.Scan(text);
  int previous = -1;
  for (int i = 0; i < functions.Count(); ++i) {
    const TXIntFuncItem* f = functions.Items(i);
    Check(f->Position > previous);
    Check(QStringView(text).mid(f->Position, 8) == u"function");
    Check(!f->Complete || (!f->Name.isEmpty() && !f->Name.contains(u'?')));
    f->GetDisplayText();
    previous = f->Position;
  }
  Check(lib.Count() == functions.Count() + functions.FunctionTable().Count());

  TLuaScriptTokensScaner tokens;
  tokens.Scan(text);
  tokens.RemoveKnown(lib);
  for (int i = 1; i < tokens.Count(); ++i)
    Check(tokens.Items(i - 1)->Name.toCaseFolded() < tokens.Items(i)->Name.toCaseFolded());
  return 0;
}
