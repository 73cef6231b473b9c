#pragma once
#include <QByteArray>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

// Tokens of Lua 4.0. Single characters are their own byte values; the rest start above them.
enum TLua4Token : int {
  ltFirstReserved = 257,
  ltAnd = ltFirstReserved, ltBreak, ltDo, ltElse, ltElseif, ltEnd, ltFor, ltFunction, ltIf, ltLocal,
  ltNil, ltNot, ltOr, ltRepeat, ltReturn, ltThen, ltUntil, ltWhile,
  ltName, ltConcat, ltDots, ltEq, ltGe, ltLe, ltNe, ltNumber, ltString, ltEos
};

struct RLua4Token {
  int Kind = ltEos;
  // The spelling of a name, or the value of a string: the engine keeps one string object per
  // value, so "x", [[x]] and the name x are the same string to it.
  std::string_view Name;
  size_t Start = 0; // offset of the token's first character
};

// A lexical or syntax error, its text already in Lua 4.0's form.
struct ELua4Error {
  QByteArray Message;
  size_t End = 0; // where the lexer stood: just past the current token, unless one was read ahead
};

// Reads Lua 4.0 tokens from a buffer. Whitespace is skipped lazily before each token, so the
// current line is the line where the last token read ends, as the error texts expect.
class TLua4Lexer {
public:
  TLua4Lexer(const char* data, size_t size, const QByteArray& chunkName);
  void Next(RLua4Token& token);
  int Line() const { return FLine; }
  // "<what>;\n  last token read: `TOKEN' at line N in CHUNK", TOKEN being the current token's text.
  [[noreturn]] void Error(const QByteArray& what, int currentToken) const;
  [[noreturn]] void ErrorAt(const QByteArray& what, std::string_view tokenText) const;
  // An error the engine raises without the lexer's form ("constant table overflow").
  [[noreturn]] void Fail(const QByteArray& message) const { throw ELua4Error{message, FPos}; }
  static QByteArray TokenString(int token); // the fixed spelling; empty for names, numbers, strings

private:
  int Lex(RLua4Token& token);
  void ReadString();
  void ReadLongString();
  void ReadNumber(size_t start, bool point);
  int ReadName(RLua4Token& token);
  QByteArray StringText(size_t stop) const;
  void DecodeString(size_t stop, std::string& out) const;
  std::string_view StringValue();
  QByteArray LastText() const;

  const char* FData;
  size_t FSize;
  size_t FPos = 0;
  int FLine = 1;
  QByteArray FChunkId;
  // Where the last name, number or string began and ended: the token text of error messages.
  int FTextKind = ltEos;
  size_t FTextStart = 0;
  size_t FTextEnd = 0;
  bool FEscaped = false;            // the last quoted string holds a backslash
  std::deque<std::string> FDecoded; // values of strings with escapes, alive as long as the lexer
};
