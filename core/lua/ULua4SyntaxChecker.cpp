#include "core/lua/ULua4SyntaxChecker.h"

// Placeholder until the Lua 4.0 front end lands: accepts everything.
void TErrors::Add(TLua4State* state, const QByteArray& message, int line)
{
  FItems.push_back(RLua4Error{state, message, line});
}

int TErrors::IndexOf(TLua4State* state) const
{
  for (int i = Count() - 1; i >= 0; --i)
    if (FItems[size_t(i)].State == state)
      return i;
  return -1;
}

TErrors& Lua4Errors()
{
  static TErrors errors;
  return errors;
}

int Lua4ErrorHook(TLua4State*) { return 0; }

TLua4SyntaxChecker::TLua4SyntaxChecker() {}

bool TLua4SyntaxChecker::CheckBytes(const QByteArray&, QByteArray&, int&) { return true; }

bool TLua4SyntaxChecker::Check(const QString&, QString&, int&) { return true; }
