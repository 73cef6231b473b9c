/*
 * Tests the TSynLuaSyn lexer token by token. Lex gives the lexer a whole text with SetLine, then
 * reads the kind and text of each token and calls Next until GetEol, collecting Tok pairs compared
 * with the defaulted ==. A lexer reused across Lex calls keeps its range, so an open long comment
 * or long string carries over to the next text. The expectations pin down current behaviour,
 * including which characters come out as identifiers or unknown tokens and how line breaks split
 * space tokens.
 */
#include "core/lua/LuaSyntax.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct Tok {
  TtkTokenKind Kind;
  QString Text;
  bool operator==(const Tok&) const = default;
};

// Prints the kind as its number, so failure output shows pairs such as 3:"x".
void PrintTo(const Tok& t, std::ostream* os) { *os << int(t.Kind) << ":\"" << t.Text.toStdString() << '"'; }

// Takes the lexer by reference so that its range survives from one text to the next.
std::vector<Tok> Lex(TSynLuaSyn& lexer, const QString& text)
{
  std::vector<Tok> tokens;
  lexer.SetLine(text, 1);
  while (!lexer.GetEol()) {
    tokens.push_back({lexer.GetTokenKind(), lexer.GetToken()});
    lexer.Next();
  }
  return tokens;
}

// A fresh lexer starts in the default range every time.
std::vector<Tok> Lex(const QString& text)
{
  TSynLuaSyn lexer;
  return Lex(lexer, text);
}

struct Case {
  const char* Text;
  std::vector<Tok> Tokens;
};

} // namespace

TEST(LuaSyntax, TokenKindsOfTypicalText)
{
  // The cases record, among other things, that "-" and "[" come out as tkIdentifier while "=", "."
  // and "]" are tkUnknown. Keywords match only in lower case. A keyword followed by digits or
  // letters stays tkKey, but one joined to "_" does not. CR LF is one space token, while a lone LF
  // or CR is a token of its own.
  const Case cases[] = {
    {"x=-1", {{tkIdentifier, "x"}, {tkUnknown, "="}, {tkIdentifier, "-"}, {tkNumber, "1"}}},
    {"a..b", {{tkIdentifier, "a"}, {tkUnknown, "."}, {tkUnknown, "."}, {tkIdentifier, "b"}}},
    {"1..2", {{tkNumber, "1"}, {tkUnknown, "."}, {tkUnknown, "."}, {tkNumber, "2"}}},
    {"End NIL Function", {{tkIdentifier, "End"}, {tkSpace, " "}, {tkIdentifier, "NIL"}, {tkSpace, " "}, {tkIdentifier, "Function"}}},
    {"end2 do1x", {{tkKey, "end2"}, {tkSpace, " "}, {tkKey, "do1x"}}},
    {"_end end_", {{tkIdentifier, "_end"}, {tkSpace, " "}, {tkIdentifier, "end_"}}},
    {"t[1]", {{tkIdentifier, "t"}, {tkIdentifier, "["}, {tkNumber, "1"}, {tkUnknown, "]"}}},
    {"-- note\nx", {{tkComment, "-- note"}, {tkSpace, "\n"}, {tkIdentifier, "x"}}},
    {"[[a]]b", {{tkLuaMString, "[[a]]"}, {tkIdentifier, "b"}}},
    {"--[[a]]b", {{tkComment, "--[[a]]"}, {tkIdentifier, "b"}}},
    {"--[[]]", {{tkComment, "--[[]]"}}},
    {R"("a\"b" c)", {{tkString, R"("a\"b")"}, {tkSpace, " "}, {tkIdentifier, "c"}}},
    {R"("a\\" c)", {{tkString, R"("a\\")"}, {tkSpace, " "}, {tkIdentifier, "c"}}},
    // a backslash does not escape a single quote: the last quote opens a new, unclosed string
    {R"('a\'b')", {{tkString, R"('a\')"}, {tkIdentifier, "b"}, {tkString, "'"}}},
    {"\"abc\nx", {{tkString, "\"abc"}, {tkSpace, "\n"}, {tkIdentifier, "x"}}},
    {" \t\r\n x", {{tkSpace, " \t\r\n "}, {tkIdentifier, "x"}}},
    {"\r\n\n\rx", {{tkSpace, "\r\n"}, {tkSpace, "\n"}, {tkSpace, "\r"}, {tkIdentifier, "x"}}},
    {"a\0b", {{tkIdentifier, "a"}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Lex(QString::fromUtf8(c.Text)), c.Tokens) << c.Text;
}

TEST(LuaSyntax, NumberRules)
{
  // A valid literal is tkNumber, tkHex or tkFloat. When a literal breaks off, the part read so far
  // becomes tkUnknown and lexing starts again, so "1e5e5" gives "1e5" as unknown and "e5" as an
  // identifier. A leading 0 accepts "07" but not "09". An "f" suffix makes a float and "UL" is
  // accepted, but "ll" is not.
  const Case cases[] = {
    {"0x1F", {{tkHex, "0x1F"}}},
    {"0xg", {{tkUnknown, "0"}, {tkIdentifier, "xg"}}},
    {"0x ", {{tkUnknown, "0x"}, {tkSpace, " "}}},
    {"3.14", {{tkFloat, "3.14"}}},
    {"1e10", {{tkFloat, "1e10"}}},
    {"1e-5", {{tkFloat, "1e-5"}}},
    {"1e+", {{tkUnknown, "1e+"}}},
    {"1e5e5", {{tkUnknown, "1e5"}, {tkIdentifier, "e5"}}},
    {"09", {{tkUnknown, "09"}}},
    {"07", {{tkNumber, "07"}}},
    {"0.9", {{tkFloat, "0.9"}}},
    {"12abc", {{tkUnknown, "12"}, {tkIdentifier, "abc"}}},
    {"1f", {{tkFloat, "1f"}}},
    {"2.5fl", {{tkUnknown, "2.5f"}, {tkIdentifier, "l"}}},
    {"10UL", {{tkNumber, "10UL"}}},
    {"1ll", {{tkUnknown, "1l"}, {tkIdentifier, "l"}}},
    {"0x1.5", {{tkUnknown, "0x1"}, {tkUnknown, "."}, {tkNumber, "5"}}},
    {"1-2", {{tkNumber, "1"}, {tkIdentifier, "-"}, {tkNumber, "2"}}},
    {"1_", {{tkUnknown, "1"}, {tkIdentifier, "_"}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Lex(QString::fromUtf8(c.Text)), c.Tokens) << c.Text;
}

TEST(LuaSyntax, EveryKeywordAndNoOther)
{
  const char* keywords[] = {"and", "break", "do", "else", "elseif", "end", "false", "for", "function", "if", "in",
                            "local", "nil", "not", "or", "repeat", "return", "then", "true", "until", "while"};
  for (const char* k : keywords) {
    EXPECT_EQ(Lex(QString::fromLatin1(k)), (std::vector<Tok>{{tkKey, k}})) << k;
    // same letter sum or length, different word
    QString upper = QString::fromLatin1(k);
    upper[0] = upper[0].toUpper();
    EXPECT_EQ(Lex(upper)[0].Kind, tkIdentifier) << k;
  }
  // Anagrams and near-misses of keywords, plus "goto" and "self", must stay identifiers.
  for (const char* word : {"fro", "dna", "ni", "nto", "goto", "self", "whiles", "elsif"})
    EXPECT_EQ(Lex(QString::fromLatin1(word))[0].Kind, tkIdentifier) << word;
}

TEST(LuaSyntax, EmptyTextIsAtEndAtOnce)
{
  TSynLuaSyn lexer;
  // Before any token is read, an empty text is already at its end, its kind is tkNull, and Next
  // does not move past that end.
  lexer.SetLine(QString(), 1);
  EXPECT_TRUE(lexer.GetEol());
  EXPECT_EQ(lexer.GetTokenKind(), tkNull);
  lexer.Next();
  EXPECT_TRUE(lexer.GetEol());
}

TEST(LuaSyntax, LongCommentAndStringCarryOverLines)
{
  TSynLuaSyn lexer;
  // The long comment is still open at the end of the text, so the lexer's range stays
  // rsLongComment for the next line.
  EXPECT_EQ(Lex(lexer, "x --[[ a"), (std::vector<Tok>{{tkIdentifier, "x"}, {tkSpace, " "}, {tkComment, "--[[ a"}}));
  EXPECT_EQ(lexer.GetRange(), rsLongComment);
  EXPECT_TRUE(Lex(lexer, "").empty()); // an empty line keeps the range
  EXPECT_EQ(lexer.GetRange(), rsLongComment);
  // Text up to and including "]]" is still comment, and the range goes back to rsUnknown after it.
  EXPECT_EQ(Lex(lexer, "b ]] y"), (std::vector<Tok>{{tkComment, "b ]]"}, {tkSpace, " "}, {tkIdentifier, "y"}}));
  EXPECT_EQ(lexer.GetRange(), rsUnknown);

  Lex(lexer, "s = [[ a");
  EXPECT_EQ(lexer.GetRange(), rsLongString);
  EXPECT_EQ(Lex(lexer, "]]"), (std::vector<Tok>{{tkLuaMString, "]]"}}));

  // a line comment does not carry over
  Lex(lexer, "-- note");
  EXPECT_EQ(Lex(lexer, "y"), (std::vector<Tok>{{tkIdentifier, "y"}}));

  // ResetRange drops a range set by hand, so the next line lexes as ordinary code.
  lexer.SetRange(rsLongComment);
  lexer.ResetRange();
  EXPECT_EQ(Lex(lexer, "y"), (std::vector<Tok>{{tkIdentifier, "y"}}));
}

TEST(LuaSyntax, LongCommentInOneTextSpansLines)
{
  // Within one text the comment is split at each line break into comment pieces and separate space
  // tokens.
  EXPECT_EQ(Lex("--[[ a\r\n\r\nb ]]c"),
            (std::vector<Tok>{{tkComment, "--[[ a"}, {tkSpace, "\r\n"}, {tkSpace, "\r\n"}, {tkComment, "b ]]"}, {tkIdentifier, "c"}}));
  // unbalanced: the rest of the text is comment
  EXPECT_EQ(Lex("[[ a\nfunction"), (std::vector<Tok>{{tkLuaMString, "[[ a"}, {tkSpace, "\n"}, {tkLuaMString, "function"}}));
}

TEST(LuaSyntax, PositionsCountFromStartOfWholeText)
{
  TSynLuaSyn lexer;
  // "a = 1\r\n" is 7 characters, so "function" starts at 7. "function f() " adds 13 more, so "end"
  // is at 20. Positions do not restart after a line break.
  lexer.SetLine(QStringLiteral("a = 1\r\nfunction f() end"), 1);
  std::vector<int> positions;
  QString words;
  while (!lexer.GetEol()) {
    if (lexer.GetTokenKind() == tkKey) {
      positions.push_back(lexer.GetTokenPos());
      words += lexer.GetToken() + u' ';
    }
    lexer.Next();
  }
  EXPECT_EQ(positions, (std::vector<int>{7, 20}));
  EXPECT_EQ(words, QStringLiteral("function end "));
}

TEST(LuaSyntax, NonAsciiCharacterIsOneUnknownToken)
{
  // Outside strings and comments each non-ASCII character becomes its own tkUnknown token. The
  // emoji is a surrogate pair in QString and still makes one token.
  EXPECT_EQ(Lex(QStringLiteral("я=1")), (std::vector<Tok>{{tkUnknown, "я"}, {tkUnknown, "="}, {tkNumber, "1"}}));
  EXPECT_EQ(Lex(QStringLiteral("x😀y")), (std::vector<Tok>{{tkIdentifier, "x"}, {tkUnknown, "😀"}, {tkIdentifier, "y"}}));
  EXPECT_EQ(Lex(QStringLiteral("\u00e9")), (std::vector<Tok>{{tkUnknown, "\u00e9"}}));
  // strings and comments keep their text whole
  EXPECT_EQ(Lex(QStringLiteral("\"привет\" -- мир")),
            (std::vector<Tok>{{tkString, "\"привет\""}, {tkSpace, " "}, {tkComment, "-- мир"}}));
}
