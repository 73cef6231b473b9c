/*
 * Checks the parser that splits a markup string into runs carrying text, colour, style flags and
 * column, along with the helpers for colours and plain text. MkRun builds an expected run with
 * italic, underline and strike-out off, so the cases that need those flags set them on a copy.
 */
#include "core/base/UMarkupText.h"
#include <gtest/gtest.h>

namespace {

RMarkupRun MkRun(const QString& text, std::optional<quint32> color = {}, bool bold = false, int column = 0)
{
  RMarkupRun r;
  r.Text = text;
  r.Color = color;
  r.Bold = bold;
  r.Column = column;
  return r;
}

} // namespace

TEST(MarkupText, ParsesIntoRuns)
{
  RMarkupRun italic = MkRun("x");
  italic.Italic = true;
  RMarkupRun underStrike = MkRun("u");
  underStrike.Underline = true;
  underStrike.StrikeOut = true;
  // Each \column{} raises the column of the runs after it by one, so two in a row give column 2,
  // and clNone drops the colour again.
  struct Case {
    QString Markup;
    TMarkupRuns Runs;
  } cases[] = {
      {"", {}},
      {"plain", {MkRun("plain")}},
      // a function item's display text
      {R"(\color{clBlue}function\color{clBlack}   \column{}\style{+B}Foo\style{-B}(a,b))",
       {MkRun("function", 0x0000FF), MkRun("   ", 0x000000), MkRun("Foo", 0x000000, true, 1), MkRun("(a,b)", 0x000000, false, 1)}},
      // $BBGGRR: the low byte is red
      {R"(\color{$3596D0}\style{+B} d)", {MkRun(" d", 0xD09635, true)}},
      // ~ toggles; a toggle that changes nothing visible merges with its neighbour
      {R"(a\style{~B}b\style{~B}c)", {MkRun("a"), MkRun("b", {}, true), MkRun("c")}},
      {R"(a\style{+B}\style{-B}b)", {MkRun("ab")}},
      {R"(\style{+I}x\style{-I})", {italic}},
      {R"(\style{+U+S}u)", {underStrike}},
      // not commands: kept as text, so file text needs no escaping
      {R"(C:\temp\x{1} \color{nope} \style{+Q} \column{x} \bold{} a\)",
       {MkRun(R"(C:\temp\x{1} \color{nope} \style{+Q} \column{x} \bold{} a\)")}},
      {R"(\color{clRed}r\color{clNone}n)", {MkRun("r", 0xFF0000), MkRun("n")}},
      {R"(a\column{}\column{}b)", {MkRun("a"), MkRun("b", {}, false, 2)}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseMarkup(c.Markup), c.Runs) << c.Markup.toStdString();
}

TEST(MarkupText, ColorsAndPlainText)
{
  // Colour names match in any case, and a $ value is read as BBGGRR, so $FF0000 gives 0x0000FF. A
  // bare $ or a non-hex digit gives no colour.
  EXPECT_EQ(ParseMarkupColor("CLMAROON"), 0x800000u);
  EXPECT_EQ(ParseMarkupColor("$FF0000"), 0x0000FFu);
  EXPECT_EQ(ParseMarkupColor("$"), std::nullopt);
  EXPECT_EQ(ParseMarkupColor("$12345G"), std::nullopt);
  // The plain text joins the texts of the runs and drops every command.
  EXPECT_EQ(MarkupPlainText(ParseMarkup(R"(\style{+B} Строка 3: \style{-B}x)")), " Строка 3: x");
}
