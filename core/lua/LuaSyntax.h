#pragma once
#include <QString>
#include <QStringView>

// Token kinds of the Lua lexer.
enum TtkTokenKind {
  tkComment,
  tkIdentifier,
  tkKey,
  tkLuaMString,
  tkNull,
  tkNumber,
  tkHex,
  tkFloat,
  tkSpace,
  tkString,
  tkUnknown
};

// State carried from one line to the next; only the long forms matter across lines.
enum TRangeState {
  rsUnknown,
  rsLineComment,
  rsLongComment,
  rsLongString,
  rsDoubleQuoteString,
  rsSingleQuoteString
};

// The program's own Lua tokenizer. It is given a line (or a whole text, line ends being white
// space), stops at the first NUL and produces one token per Next. Positions are offsets into
// the text given to SetLine. Producing a token allocates nothing; GetToken copies.
class TSynLuaSyn {
public:
  TSynLuaSyn() = default;

  void ResetRange() { FRange = rsUnknown; }
  // Keeps the range (a caller continuing a previous line keeps its long comment or string)
  // and scans the first token.
  void SetLine(const QString& text, int lineNumber);
  void Next();

  bool GetEol() const { return FTokenKind == tkNull; }
  TtkTokenKind GetTokenKind() const { return FTokenKind; }
  QString GetToken() const { return GetTokenView().toString(); }
  QStringView GetTokenView() const { return QStringView(FText).mid(FTokenPos, FRun - FTokenPos); }
  int GetTokenPos() const { return FTokenPos; }
  int GetTokenLen() const { return FRun - FTokenPos; }
  TRangeState GetRange() const { return FRange; }
  void SetRange(TRangeState value) { FRange = value; }
  int LineNumber() const { return FLineNumber; }

  // Whether a single token is the one character c and of kind tkUnknown (an operator).
  bool IsSymbol(char16_t c) const { return FTokenKind == tkUnknown && FRun - FTokenPos == 1 && FLine[FTokenPos] == c; }

private:
  char16_t At(int pos) const { return FLine[pos]; }
  bool IsLineEnd(int pos) const { char16_t c = FLine[pos]; return c == 0 || c == 10 || c == 13; }

  void NullProc();
  void SpaceProc();
  void LFProc();
  void CRProc();
  void StringDoubleProc();
  void StringSingleProc();
  void MinusProc();
  void BracketProc();
  void NumberProc();
  void IdentProc();
  void UnknownProc();
  void LongBody(TtkTokenKind kind, TRangeState range);

  QString FText;
  const char16_t* FLine = u"";
  int FLineNumber = 0;
  int FRun = 0;
  int FTokenPos = 0;
  TtkTokenKind FTokenKind = tkNull;
  TRangeState FRange = rsUnknown;
  int FStringLen = 0; // letter run of the current identifier, for the keyword test
};
