// The Lua lexer over arbitrary text, whole and line by line: tokens must tile the text up to its
// first NUL, each non-final token must move forward, and nothing may read past the end.
#include "core/lua/LuaSyntax.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

// Lexes one text and returns where lexing stopped.
qsizetype LexAll(TSynLuaSyn& lexer, const QString& text)
{
  lexer.SetLine(text, 1);
  qsizetype expected = 0;
  while (!lexer.GetEol()) {
    Check(lexer.GetTokenPos() == expected);
    Check(lexer.GetTokenLen() > 0);
    expected += lexer.GetTokenLen();
    Check(expected <= text.size());
    lexer.Next();
  }
  Check(lexer.GetTokenPos() == expected);
  return expected;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  TSynLuaSyn lexer;
  for (const QString& text : {QString::fromUtf8(bytes), QString::fromLatin1(bytes)}) {
    lexer.ResetRange();
    const qsizetype end = LexAll(lexer, text);
    const qsizetype nul = text.indexOf(QChar(0));
    Check(end == (nul < 0 ? text.size() : nul));
    // the editor's way: one line at a time, the range carried over
    lexer.ResetRange();
    for (const QString& line : text.split(u'\n'))
      LexAll(lexer, line);
  }
  return 0;
}
