/*
 * Tokenizes Lua text one token per call. Next picks a scanner for the current character through a
 * 256-entry handler table, and each scanner moves FRun past its token and sets its kind.
 * Identifiers are tested against the keywords by the sum of their letter values, which indexes a
 * table of two entries per sum. Long comments and long strings that reach a line end leave their
 * state in FRange, so a caller that keeps the range across SetLine calls resumes inside them.
 * Scanning relies on the NUL that ends the UTF-16 buffer.
 */
#include "core/lua/LuaSyntax.h"

#include <array>

namespace {

struct TKeyword {
  const char16_t* Text;
  int Length;
};

// Letter values of the keyword hash: A-Z 1..26, a-z 2..27, anything else 0.
constexpr int LetterValue(char16_t c)
{
  if (c >= u'A' && c <= u'Z')
    return c - 64;
  if (c >= u'a' && c <= u'z')
    return c - 95;
  return 0;
}

constexpr bool IsLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; }
constexpr bool IsIdentChar(char16_t c) { return IsLetter(c) || (c >= u'0' && c <= u'9'); }
constexpr bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
constexpr bool IsHexDigit(char16_t c) { return IsDigit(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'); }

// For the identifier loop: the letter value of a letter or `_`, -1 for any other ASCII character.
constexpr std::array<signed char, 128> BuildLetterTable()
{
  std::array<signed char, 128> table{};
  for (char16_t c = 0; c < 128; ++c)
    table[c] = IsLetter(c) ? static_cast<signed char>(LetterValue(c)) : -1;
  return table;
}

constexpr std::array<signed char, 128> LetterTable = BuildLetterTable();

// Sized for the largest keyword sum: "function" gives 7+22+15+4+21+10+16+15 = 110.
constexpr int KeywordSlots = 111;

constexpr int KeywordHash(const char16_t* s)
{
  int sum = 0;
  for (; *s; ++s)
    sum += LetterValue(*s);
  return sum;
}

constexpr int Length(const char16_t* s)
{
  int n = 0;
  while (s[n])
    ++n;
  return n;
}

constexpr const char16_t* Keywords[] = {u"and", u"break", u"do", u"else", u"elseif", u"end", u"false",
                                        u"for", u"function", u"if", u"in", u"local", u"nil", u"not",
                                        u"or", u"repeat", u"return", u"then", u"true", u"until", u"while"};

// Slot = letter sum; at most two keywords share a slot.
using TKeywordTable = std::array<std::array<TKeyword, 2>, KeywordSlots>;

constexpr TKeywordTable BuildKeywordTable()
{
  TKeywordTable table{};
  for (const char16_t* k : Keywords) {
    auto& slot = table[size_t(KeywordHash(k))];
    (slot[0].Text ? slot[1] : slot[0]) = TKeyword{k, Length(k)};
  }
  return table;
}

constexpr TKeywordTable KeywordTable = BuildKeywordTable();

bool IsKeyword(const char16_t* s, int sum, int length)
{
  // A sum past the table cannot be a keyword and is rejected without a look-up; "functions" sums
  // to 130.
  if (sum >= KeywordSlots)
    return false;
  for (const TKeyword& k : KeywordTable[size_t(sum)]) {
    if (!k.Text || k.Length != length)
      continue;
    int i = 0;
    while (i < length && s[i] == k.Text[i])
      ++i;
    if (i == length)
      return true;
  }
  return false;
}

// Whether c occurs in s[from, to).
bool Occurs(const char16_t* s, int from, int to, char16_t lower)
{
  const char16_t upper = lower - 32;
  for (int i = from; i < to; ++i)
    if (s[i] == lower || s[i] == upper)
      return true;
  return false;
}

// The handler for each first character, one table entry per character code below 256.
enum TCharHandler : unsigned char { chUnknown, chNull, chSpace, chLF, chCR, chDoubleQuote, chSingleQuote, chMinus, chBracket, chNumber, chIdent };

// Codes 1 to 32 other than LF and CR count as white space, and `_` joins the letters. Characters
// from 256 up never reach the table; Next handles them as unknown.
constexpr std::array<TCharHandler, 256> BuildHandlerTable()
{
  std::array<TCharHandler, 256> table{};
  for (int c = 0; c < 256; ++c) {
    TCharHandler h = chUnknown;
    if (c == 0)
      h = chNull;
    else if (c == 10)
      h = chLF;
    else if (c == 13)
      h = chCR;
    else if (c <= 32)
      h = chSpace;
    else if (c == '"')
      h = chDoubleQuote;
    else if (c == '\'')
      h = chSingleQuote;
    else if (c == '-')
      h = chMinus;
    else if (c == '[')
      h = chBracket;
    else if (IsDigit(char16_t(c)))
      h = chNumber;
    else if (IsLetter(char16_t(c)))
      h = chIdent;
    table[size_t(c)] = h;
  }
  return table;
}

constexpr std::array<TCharHandler, 256> HandlerTable = BuildHandlerTable();

} // namespace

void TSynLuaSyn::SetLine(const QString& text, int lineNumber)
{
  FText = text;
  FLine = reinterpret_cast<const char16_t*>(FText.utf16()); // NUL-terminated
  FLineNumber = lineNumber;
  FRun = 0;
  Next();
}

void TSynLuaSyn::Next()
{
  FTokenPos = FRun;
  if (FRange == rsLongComment) {
    LongBody(tkComment, rsLongComment);
    return;
  }
  if (FRange == rsLongString) {
    LongBody(tkLuaMString, rsLongString);
    return;
  }
  FRange = rsUnknown;
  const char16_t c = FLine[FRun];
  switch (c < 256 ? HandlerTable[c] : chUnknown) {
  case chNull: NullProc(); break;
  case chSpace: SpaceProc(); break;
  case chLF: LFProc(); break;
  case chCR: CRProc(); break;
  case chDoubleQuote: StringDoubleProc(); break;
  case chSingleQuote: StringSingleProc(); break;
  case chMinus: MinusProc(); break;
  case chBracket: BracketProc(); break;
  case chNumber: NumberProc(); break;
  case chIdent: IdentProc(); break;
  case chUnknown: UnknownProc(); break;
  }
}

void TSynLuaSyn::NullProc() { FTokenKind = tkNull; }

void TSynLuaSyn::SpaceProc()
{
  FTokenKind = tkSpace;
  // The first character is known to be white space. The run then takes every code from 1 to 32,
  // line ends included, so a blank stretch over several lines of a whole text is one token.
  do
    ++FRun;
  while (FLine[FRun] >= 1 && FLine[FRun] <= 32);
}

void TSynLuaSyn::LFProc()
{
  FTokenKind = tkSpace;
  ++FRun;
}

void TSynLuaSyn::CRProc()
{
  FTokenKind = tkSpace;
  ++FRun;
  if (FLine[FRun] == 10)
    ++FRun;
}

void TSynLuaSyn::UnknownProc()
{
  FTokenKind = tkUnknown;
  // one character, also when it takes two UTF-16 units
  if (QChar::isHighSurrogate(FLine[FRun]) && QChar::isLowSurrogate(FLine[FRun + 1]))
    FRun += 2;
  else
    ++FRun;
}

void TSynLuaSyn::LongBody(TtkTokenKind kind, TRangeState range)
{
  // At a line end only the line-end token is produced and FRange is left as it was, so the next
  // line, or the text after the line end, continues the comment or string.
  switch (FLine[FRun]) {
  case 0:
    NullProc();
    return;
  case 10:
    LFProc();
    return;
  case 13:
    CRProc();
    return;
  }
  FTokenKind = kind;
  FRange = range;
  for (;;) {
    // Closes at the first "]]" without counting nested "[[", and the token includes both brackets.
    if (FLine[FRun] == u']' && FLine[FRun + 1] == u']') {
      FRun += 2;
      FRange = rsUnknown;
      return;
    }
    if (IsLineEnd(FRun))
      return;
    ++FRun;
  }
}

void TSynLuaSyn::MinusProc()
{
  ++FRun;
  if (FLine[FRun] == u'-' && FLine[FRun + 1] == u'[' && FLine[FRun + 2] == u'[') {
    LongBody(tkComment, rsLongComment);
  } else if (FLine[FRun] == u'-') {
    FRange = rsLineComment;
    FTokenKind = tkComment;
    while (!IsLineEnd(FRun))
      ++FRun;
  } else
    FTokenKind = tkIdentifier;
}

void TSynLuaSyn::BracketProc()
{
  ++FRun;
  if (FLine[FRun] == u'[')
    LongBody(tkLuaMString, rsLongString);
  else
    FTokenKind = tkIdentifier;
}

void TSynLuaSyn::StringDoubleProc()
{
  ++FRun;
  FRange = rsDoubleQuoteString;
  FTokenKind = tkString;
  for (;;) {
    // A quote after a backslash is escaped unless that backslash follows another one: in "a\"b"
    // the string goes on, in "a\\" it ends.
    if (FLine[FRun] == u'"' && (FLine[FRun - 1] != u'\\' || FLine[FRun - 2] == u'\\')) {
      ++FRun;
      FRange = rsUnknown;
      return;
    }
    if (IsLineEnd(FRun))
      return;
    ++FRun;
  }
}

void TSynLuaSyn::StringSingleProc()
{
  ++FRun;
  FRange = rsSingleQuoteString;
  FTokenKind = tkString;
  for (;;) {
    if (FLine[FRun] == u'\'') {
      ++FRun;
      FRange = rsUnknown;
      return;
    }
    if (IsLineEnd(FRun))
      return;
    ++FRun;
  }
}

void TSynLuaSyn::IdentProc()
{
  int sum = 0;
  int length = 0;
  // One table look-up both tests the character and gives its letter value. The keyword test sees
  // only the leading run of letters and underscores; the loop after it adds any following letters
  // and digits to the token.
  for (char16_t c = FLine[FRun]; c < 128 && LetterTable[c] >= 0; c = FLine[FRun + ++length])
    sum += LetterTable[c]; // as IsLetter and LetterValue, one look-up a character
  FStringLen = length;
  FTokenKind = IsKeyword(FLine + FRun, sum, length) ? tkKey : tkIdentifier;
  FRun += length;
  while (IsIdentChar(FLine[FRun]))
    ++FRun;
}

void TSynLuaSyn::NumberProc()
{
  const char16_t* s = FLine;
  const int start = FRun;
  // The first digit is consumed. The loop accepts hex digits, signs, a point and the letters L, U
  // and X, and each case decides whether the number goes on, ends before the character, or turns
  // unknown. prev always lies inside the token because FRun is past start.
  ++FRun;
  FTokenKind = tkNumber;
  auto numberChar = [](char16_t c) {
    return IsHexDigit(c) || c == u'+' || c == u'-' || c == u'.' || c == u'L' || c == u'U' || c == u'X' ||
           c == u'l' || c == u'u' || c == u'x';
  };
  for (; numberChar(s[FRun]); ++FRun) {
    const char16_t c = s[FRun];
    const char16_t next = s[FRun + 1];
    const char16_t prev = s[FRun - 1];
    switch (c) {
    case u'.':
      // Two points end the number before them, so "1..x" yields the number 1 followed by the
      // points.
      if (next == u'.')
        goto finalCheck;
      if (FTokenKind == tkHex) {
        FTokenKind = tkUnknown;
        return;
      }
      FTokenKind = tkFloat;
      continue;
    case u'+':
    case u'-':
      // A sign belongs to the number only right after the exponent letter of a float: "1e-5" goes
      // on, while "1-2" ends the number before the '-'. A sign followed by neither digit nor sign
      // is swallowed, so "1e+x" gives the unknown token "1e+".
      if (FTokenKind != tkFloat || (prev != u'e' && prev != u'E'))
        return;
      if (next == u'+' || next == u'-' || IsDigit(next))
        continue;
      ++FRun;
      FTokenKind = tkUnknown;
      return;
    case u'0': case u'1': case u'2': case u'3': case u'4': case u'5': case u'6': case u'7':
      if (FRun == start + 1 && s[start] == u'0')
        FTokenKind = tkNumber;
      continue;
    case u'8':
    case u'9':
      // With a leading 0 outside the hex and float forms, an 8 or 9 marks the literal unknown:
      // "09" is unknown, while "0.9" and "0x9" are not.
      if (s[start] == u'0' && FTokenKind != tkHex && FTokenKind != tkFloat)
        FTokenKind = tkUnknown;
      continue;
    case u'A': case u'B': case u'C': case u'D': case u'a': case u'b': case u'c': case u'd':
      if (FTokenKind == tkHex)
        continue;
      goto finalCheck;
    case u'E':
    case u'e':
      if (FTokenKind == tkHex)
        continue;
      // An exponent needs a digit before it and may occur once: "1e5" is a float, but the second e
      // of "1e5e2" makes "1e5" unknown.
      if (!IsDigit(prev))
        goto finalCheck;
      if (Occurs(s, start, FRun, u'e')) {
        FTokenKind = tkUnknown;
        return;
      }
      if (next == u'+' || next == u'-' || IsDigit(next)) {
        FTokenKind = tkFloat;
        continue;
      }
      goto finalCheck;
    case u'F':
    case u'f':
      if (FTokenKind == tkHex)
        continue;
      if (Occurs(s, start, FRun, u'f')) {
        FTokenKind = tkUnknown;
        return;
      }
      if (FTokenKind == tkFloat && (prev == u'l' || prev == u'L'))
        goto finalCheck;
      FTokenKind = tkFloat;
      continue;
    case u'L':
    case u'l':
      if (Occurs(s, start, FRun, u'l')) {
        FTokenKind = tkUnknown;
        return;
      }
      if (FTokenKind == tkFloat && (prev == u'f' || prev == u'F'))
        goto finalCheck;
      continue;
    case u'U':
    case u'u':
      if (FTokenKind == tkFloat)
        goto finalCheck;
      if (Occurs(s, start, FRun, u'u')) {
        FTokenKind = tkUnknown;
        return;
      }
      continue;
    case u'X':
    case u'x':
      // x starts a hex literal only as the second character, after a leading 0 and before a hex
      // digit, as in "0x1F". A bare "0x" becomes one unknown token. Any other x ends the number
      // before it, and finalCheck marks the number unknown.
      if (FRun == start + 1 && s[start] == u'0' && IsHexDigit(next)) {
        FTokenKind = tkHex;
        continue;
      }
      if (!IsIdentChar(next) && (s[start + 1] == u'x' || s[start + 1] == u'X')) {
        ++FRun;
        FTokenKind = tkUnknown;
      }
      goto finalCheck;
    }
  }
finalCheck:
  // A letter right after the literal marks it unknown, though the letter itself starts the next
  // token.
  if (IsLetter(s[FRun]))
    FTokenKind = tkUnknown;
}
