/*
 * Turns a Lua 4.0 byte buffer into tokens on demand. Lex skips white space and comments while
 * counting lines, then returns a byte value for a single-character token or a TLua4Token code
 * otherwise. Names, numbers and strings record where their text lies, which the error methods
 * quote. Errors are thrown as ELua4Error with the formatted message and the current offset. Names
 * and string values are views into the buffer, except the values of strings with escapes, which
 * are decoded into FDecoded.
 */
#include "core/lua/ULua4Lexer.h"

#include <cstdio>
#include <cstring>

namespace {

// "in" is an ordinary name: only the generic for looks for it.
constexpr std::string_view ReservedWords[] = {"and", "break", "do", "else", "elseif", "end", "for",
                                     "function", "if", "local", "nil", "not", "or",
                                     "repeat", "return", "then", "until", "while"};
// Indexed by token minus ltName. Names, numbers and strings are empty because their spelling
// varies.
const char* const OtherTokens[] = {"", "..", "...", "==", ">=", "<=", "~=", "", "", "<eof>"};

// The C locale's classes: the engine is not locale-aware, so code-page letters are no letters.
inline bool IsDigit(int c) { return c >= '0' && c <= '9'; }
inline bool IsAlpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool IsNameChar(int c) { return IsAlpha(c) || IsDigit(c) || c == '_'; }
inline bool IsControl(int c) { return c < 32 || c == 127; }

int ReservedToken(std::string_view word)
{
  // Every reserved word has 2 to 8 letters and starts with a letter from a to w, so any other word
  // skips the search. Inside the search, the first-letter test spares most full compares.
  if (word.size() < 2 || word.size() > 8 || word[0] < 'a' || word[0] > 'w')
    return ltName;
  for (int i = 0; i < int(std::size(ReservedWords)); ++i)
    if (word[0] == ReservedWords[i][0] && word == ReservedWords[i])
      return ltFirstReserved + i;
  return ltName;
}

// How the engine names its source in messages: `string "NAME"`, cut at the first line end.
QByteArray ChunkId(const QByteArray& name)
{
  const int limit = 80;
  // A name starting with '=' is used as it stands, without the marker, up to 79 bytes. A name
  // starting with '@' is a file, up to 70 bytes. Any other name is cut at its first line end and
  // at 65 bytes, and a cut adds "...": "a\nb" gives string "a...".
  if (name.startsWith('='))
    return name.mid(1, limit - 1);
  if (name.startsWith('@'))
    return "file `" + name.mid(1, limit - 10) + "'";
  qsizetype cut = name.size();
  for (qsizetype i = 0; i < name.size(); ++i)
    if (name[i] == '\n' || name[i] == '\r') {
      cut = i;
      break;
    }
  const qsizetype room = limit - 15;
  if (cut > room || cut < name.size())
    return "string \"" + name.left(qMin(cut, room)) + "...\"";
  return "string \"" + name + "\"";
}

// printf's "%.Ns": stops at a NUL byte and after N bytes.
QByteArray CString(const QByteArray& text, qsizetype limit)
{
  qsizetype n = qMin(limit, text.size());
  const char* nul = static_cast<const char*>(std::memchr(text.constData(), 0, size_t(n)));
  return text.left(nul ? nul - text.constData() : n);
}

} // namespace

TLua4Lexer::TLua4Lexer(const char* data, size_t size, const QByteArray& chunkName)
  : FData(data), FSize(size), FChunkId(ChunkId(chunkName))
{
  // FPos stops on the line end, so Lex still counts that line when it reaches the '\n'.
  if (FSize > 0 && FData[0] == '#') // a first line "#!..." is not code
    while (FPos < FSize && FData[FPos] != '\n')
      ++FPos;
}

QByteArray TLua4Lexer::TokenString(int token)
{
  if (token < ltFirstReserved)
    return QByteArray(1, char(token));
  if (token < ltName)
    return QByteArray(ReservedWords[token - ltFirstReserved].data(), qsizetype(ReservedWords[token - ltFirstReserved].size()));
  return OtherTokens[token - ltName];
}

void TLua4Lexer::ErrorAt(const QByteArray& what, std::string_view tokenText) const
{
  QByteArray token = CString(QByteArray(tokenText.data(), qsizetype(tokenText.size())), 30);
  throw ELua4Error{CString(what, 99) + ";\n  last token read: `" + token + "' at line " +
                   QByteArray::number(FLine) + " in " + FChunkId, FPos};
}

void TLua4Lexer::Error(const QByteArray& what, int currentToken) const
{
  QByteArray text = TokenString(currentToken);
  // Names, numbers and strings have no fixed spelling, so the text of the last one read is quoted
  // instead.
  if (text.isEmpty())
    text = LastText();
  ErrorAt(what, std::string_view(text.constData(), size_t(text.size())));
}

QByteArray TLua4Lexer::LastText() const
{
  // A quoted string is shown as the engine buffers it: the opening quote, the decoded characters,
  // then its last byte. Long strings, names and numbers appear as written.
  if (FTextKind == ltString && FData[FTextStart] != '[')
    return StringText(FTextEnd - 1) + FData[FTextEnd - 1];
  return QByteArray(FData + FTextStart, qsizetype(FTextEnd - FTextStart));
}

// A quoted string as the engine buffers it: the opening quote, then the characters with their
// escapes already resolved, up to stop.
QByteArray TLua4Lexer::StringText(size_t stop) const
{
  std::string value;
  DecodeString(stop, value);
  return FData[FTextStart] + QByteArray(value.data(), qsizetype(value.size()));
}

// The characters of the quoted string that starts at FTextStart, up to stop, escapes resolved.
void TLua4Lexer::DecodeString(size_t stop, std::string& out) const
{
  size_t p = FTextStart + 1;
  while (p < stop) {
    char c = FData[p++];
    if (c != '\\') {
      out += c;
      continue;
    }
    if (p >= FSize) {
      out += char(0xFF); // the engine stores its end-of-input marker here
      break;
    }
    c = FData[p++];
    switch (c) {
    case 'a': out += '\a'; break;
    case 'b': out += '\b'; break;
    case 'f': out += '\f'; break;
    case 'n': out += '\n'; break;
    case 'r': out += '\r'; break;
    case 't': out += '\t'; break;
    case 'v': out += '\v'; break;
    default:
      if (IsDigit(c)) {
        int value = c - '0';
        // A decimal escape takes up to three digits: "\0659" gives 'A' and then '9'.
        for (int i = 1; i < 3 && p < FSize && IsDigit(FData[p]); ++i)
          value = value * 10 + (FData[p++] - '0');
        out += char(value);
      } else
        out += c;
    }
  }
}

// The value of the string just read: the text between the delimiters, escapes resolved.
std::string_view TLua4Lexer::StringValue()
{
  // A long string's value drops the two brackets at each end: [[ab]] spans 6 bytes and its value
  // 2. Values without escapes stay views into the buffer.
  if (FData[FTextStart] == '[')
    return std::string_view(FData + FTextStart + 2, FTextEnd - FTextStart - 4);
  if (!FEscaped)
    return std::string_view(FData + FTextStart + 1, FTextEnd - FTextStart - 2);
  // A deque's elements keep their place when more are added at the back, so each returned view
  // stays valid while the lexer lives.
  std::string& value = FDecoded.emplace_back();
  DecodeString(FTextEnd - 1, value);
  return value;
}

void TLua4Lexer::ReadString()
{
  const char quote = FData[FPos];
  FTextKind = ltString;
  FTextStart = FPos++;
  FEscaped = false;
  for (;;) {
    // A raw line end or the end of input inside the quotes makes the string unfinished. An escaped
    // line end, handled below, is allowed and counted as a line.
    if (FPos >= FSize || FData[FPos] == '\n') {
      QByteArray text = StringText(FPos);
      ErrorAt("unfinished string", std::string_view(text.constData(), size_t(text.size())));
    }
    const char c = FData[FPos];
    if (c == quote)
      break;
    ++FPos;
    if (c != '\\' || FPos >= FSize)
      continue;
    FEscaped = true;
    const char e = FData[FPos];
    if (e == '\n') {
      ++FLine;
      ++FPos;
    } else if (IsDigit(e)) {
      const size_t escape = FPos - 1;
      int value = 0;
      for (int i = 0; i < 3 && FPos < FSize && IsDigit(FData[FPos]); ++i)
        value = value * 10 + (FData[FPos++] - '0');
      // The message quotes the string only up to the escape's backslash.
      if (value > 255) {
        QByteArray text = StringText(escape);
        ErrorAt("escape sequence too large", std::string_view(text.constData(), size_t(text.size())));
      }
    } else
      ++FPos;
  }
  FTextEnd = ++FPos;
}

// [[ ... ]] with nesting; FPos stands on the second '['.
void TLua4Lexer::ReadLongString()
{
  FTextKind = ltString;
  FTextStart = FPos - 1;
  ++FPos;
  int depth = 0;
  for (;;) {
    if (FPos >= FSize) {
      FTextEnd = FSize;
      ErrorAt("unfinished long string", std::string_view(FData + FTextStart, FSize - FTextStart));
    }
    const char c = FData[FPos++];
    if (c == '\n')
      ++FLine;
    else if (c == '[' && FPos < FSize && FData[FPos] == '[') {
      ++depth;
      ++FPos;
    } else if (c == ']' && FPos < FSize && FData[FPos] == ']') {
      ++FPos;
      // depth counts nested openings, so [[a[[b]]c]] ends at its last "]]".
      if (depth-- == 0)
        break;
    }
  }
  FTextEnd = FPos;
}

// digits [. digits] [e [+-] digits], or from a leading point (point). The number ends at the
// first character that cannot continue it ("0xFF" is 0 and the name xFF); only what was read
// and does not convert is malformed ("1e", ".5.3").
void TLua4Lexer::ReadNumber(size_t start, bool point)
{
  FTextKind = ltNumber;
  FTextStart = start;
  auto digits = [this] {
    size_t from = FPos;
    while (FPos < FSize && IsDigit(FData[FPos]))
      ++FPos;
    return FPos - from;
  };
  size_t mantissa = digits();
  bool twoPoints = false;
  if (FPos < FSize && FData[FPos] == '.') {
    ++FPos;
    // "1..2" is rejected as ambiguous rather than read as 1 concatenated with 2.
    if (FPos < FSize && FData[FPos] == '.') {
      FTextEnd = ++FPos;
      ErrorAt("ambiguous syntax (decimal point x string concatenation)",
              std::string_view(FData + start, FTextEnd - start));
    }
    mantissa += digits();
    // With point set, the number began at a point, so a second point as in ".5.3" cannot convert
    // and the number is malformed.
    twoPoints = point; // ".5.3": the conversion would stop at the second point
  }
  bool valid = mantissa > 0 && !twoPoints;
  if (FPos < FSize && (FData[FPos] == 'e' || FData[FPos] == 'E')) {
    ++FPos;
    if (FPos < FSize && (FData[FPos] == '+' || FData[FPos] == '-'))
      ++FPos;
    // An exponent without digits, as in "1e" or "1e+", makes the number malformed.
    valid = digits() > 0 && valid;
  }
  FTextEnd = FPos;
  if (!valid)
    ErrorAt("malformed number", std::string_view(FData + start, FTextEnd - start));
}

int TLua4Lexer::ReadName(RLua4Token& token)
{
  FTextKind = ltName;
  FTextStart = FPos;
  while (FPos < FSize && IsNameChar(uchar(FData[FPos])))
    ++FPos;
  FTextEnd = FPos;
  token.Name = std::string_view(FData + FTextStart, FTextEnd - FTextStart);
  return ReservedToken(token.Name);
}

void TLua4Lexer::Next(RLua4Token& token) { token.Kind = Lex(token); }

int TLua4Lexer::Lex(RLua4Token& token)
{
  auto follows = [this](char c) {
    if (FPos < FSize && FData[FPos] == c) {
      ++FPos;
      return true;
    }
    return false;
  };
  for (;;) {
    // Start is set again after each skipped character, so it ends at the token's first byte.
    token.Start = FPos;
    if (FPos >= FSize)
      return ltEos;
    const int c = uchar(FData[FPos]);
    switch (c) {
    case '\n':
      ++FLine;
      ++FPos;
      continue;
    case ' ':
    case '\t':
    case '\r':
      ++FPos;
      continue;
    case '$':
      ErrorAt("unexpected `$' (pragmas are no longer supported)", "$");
    case '-':
      ++FPos;
      if (!follows('-'))
        return '-';
      // A comment runs to the line end; the '\n' is left for the next round to count.
      while (FPos < FSize && FData[FPos] != '\n')
        ++FPos;
      continue;
    case '[':
      ++FPos;
      if (FPos < FSize && FData[FPos] == '[') {
        ReadLongString();
        token.Name = StringValue();
        return ltString;
      }
      return '[';
    case '=':
      ++FPos;
      return follows('=') ? int(ltEq) : '=';
    case '<':
      ++FPos;
      return follows('=') ? int(ltLe) : '<';
    case '>':
      ++FPos;
      return follows('=') ? int(ltGe) : '>';
    case '~':
      ++FPos;
      return follows('=') ? int(ltNe) : '~';
    case '"':
    case '\'':
      ReadString();
      token.Name = StringValue();
      return ltString;
    case '.':
      ++FPos;
      if (follows('.'))
        return follows('.') ? ltDots : ltConcat;
      if (FPos < FSize && IsDigit(FData[FPos])) {
        ReadNumber(FPos - 1, true);
        return ltNumber;
      }
      return '.';
    default:
      if (IsDigit(c)) {
        ReadNumber(FPos, false);
        return ltNumber;
      }
      if (IsAlpha(c) || c == '_')
        return ReadName(token);
      // Control bytes other than the white space above are errors, quoted in hex, so byte 1 shows
      // as "0x01". Bytes from 128 up are not control bytes and come back as their own one-byte
      // tokens.
      if (IsControl(c)) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", c);
        ErrorAt("invalid control char", hex);
      }
      ++FPos;
      return c;
    }
  }
}
