#pragma once
#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <vector>

struct TLua4State;

// What the Lua 4.0 error hook recorded: one record per reported error, keyed by engine state.
struct RLua4Error {
  TLua4State* State = nullptr;
  QByteArray Message; // as the engine gave it, in the legacy code page
  int Line = -1;      // current line of the erring code, -1 when unknown
};

// The program-wide list the error hook fills; each check reads its own state's record and clears it.
class TErrors {
public:
  void Add(TLua4State* state, const QByteArray& message, int line);
  int IndexOf(TLua4State* state) const; // index of the last record of the state, or -1
  const RLua4Error& Item(int index) const { return FItems[size_t(index)]; }
  int Count() const { return int(FItems.size()); }
  void Clear() { FItems.clear(); }

private:
  std::vector<RLua4Error> FItems;
};

TErrors& Lua4Errors();

// Registered as "_ERRORMESSAGE": records the error text and the current line of the erring code.
int Lua4ErrorHook(TLua4State* state);

// The game's verdict: compiles the script with the Lua 4.0 front end, never runs any of it.
class TLua4SyntaxChecker {
public:
  TLua4SyntaxChecker();
  // True when the script compiles. Otherwise the message and the 1-based line of the script,
  // -1 when no line is known. Never throws for a bad script.
  bool Check(const QString& script, QString& message, int& line);
  // The same on the bytes the game reads: the script in the legacy code page, or as stored
  // (a byte-order mark makes it fail, and the message then names the mark).
  bool CheckBytes(const QByteArray& script, QByteArray& message, int& line);
  // Offset into the script just past where its compile stopped; -1 when it compiles.
  static qsizetype ErrorEnd(const QByteArray& script);

private:
  static void NameTheByteOrderMark(const QByteArray& script, QByteArray& message, int line);
  QRegularExpression FLineExpr;
};
