// The Lua 4.0 verdict: valid scripts of every construct, and each error with its line and text.
#include "core/lua/ULua4SyntaxChecker.h"

#include <gtest/gtest.h>

namespace {

// Holds the outcome of one check: whether it passed, the message, and the line of the error.
struct RVerdict {
  bool Ok;
  QByteArray Message;
  int Line;
};

// A new checker is made for each script, so no state passes between checks. CheckBytes fills
// Message and Line through its reference parameters.
RVerdict Check4(const QByteArray& script)
{
  RVerdict v{false, {}, 0};
  v.Ok = TLua4SyntaxChecker().CheckBytes(script, v.Message, v.Line);
  return v;
}

// Joins count copies of pattern, with "#" replaced by the 1-based copy number and separator placed
// between copies. Repeat("p#", 3, ", ") gives "p1, p2, p3".
QByteArray Repeat(const char* pattern, int count, const char* separator = "")
{
  QByteArray out;
  for (int i = 1; i <= count; ++i)
    out += (i > 1 ? QByteArray(separator) : QByteArray()) + QByteArray(pattern).replace("#", QByteArray::number(i));
  return out;
}

// These record Lua 4.0 grammar: upvalues written with %, varargs read through arg, a generic for
// that walks a table directly, only [[ ]] long brackets, and "--" comments that always end at the
// line break.
const char* const ValidScripts[] = {
  "",
  "-- only a comment",
  "x = 1",
  "x = 1 y = 2",
  "x = 1; y = 2;",
  "local a, b = 1",
  "local a, b, c = f()",
  "local true, false = 1, 0",
  "x = true and false or nil",
  "a, b.c, d[1] = 1, 2, 3",
  "a.b.c = 1; a[\"x\"][1] = 2",
  "f() g(1) h(1, 2, 3)",
  "f{1, 2} f\"s\" f'q' f[[long]]",
  "obj:method(1):other{} obj.field:m\"x\"",
  "f()()() f().x = 1 f()[1] = 2",
  "x = -2^-3 + 4 * 5 / 6 - 7 .. 'a' .. 'b'",
  "x = not not nil",
  "x = a < b == c ~= (d <= e) and f >= g or h > i",
  "x = ((((1))))",
  "x = {}",
  "x = {;}",
  "x = {1, 2, 3,}",
  "x = {a = 1, [2] = 3, ['k'] = 4,}",
  "x = {1, 2; a = 1}",
  "x = {a = 1; 1, 2,}",
  "x = {;a = 1}",
  "x = {1;}",
  "x = {f(), g(); n = 1}",
  "x = {{{}}, {a = {b = {}}}}",
  "if x then end",
  "if x then y = 1 elseif z then y = 2 elseif w then else y = 3 end",
  "while x do x = x - 1 end",
  "while 1 do break end",
  "repeat local x = 1 until x",
  "repeat break until 1",
  "for i = 1, 10 do end",
  "for i = 10, 1, -1 do print(i) end",
  "for k, v in t do print(k, v) end",
  "for i = 1, 2 do for k, v in t do break end end",
  "do local x = 1 do local y = x end end",
  "function f() end",
  "function f(a, b, c) return a + b + c end",
  "function f(...) return arg[1], arg.n end",
  "function f(a, ...) return a end",
  "function t.f(x) return x end",
  "function t:m(x) return self.x + x end",
  "f = function(a) return a end",
  "function f() return end",
  "function f() return 1, 2; end",
  "function f() local a = 1 return function() return %a end end",
  "function f() return function(x) return %print(x) end end",
  "function f() return %g end",
  "function f() local a = 1 return function() %a.x = 1 end end",
  "function f() local self = 1 return self end",
  "x = [[a [[nested]] b]]",
  "x = [[\nline\nline]]",
  "x = \"a\\\nb\" y = 'it\\'s'",
  "x = \"\\a\\b\\f\\n\\r\\t\\v\\\\\\\"\\'\\065\\255\\0\\q\"",
  "x = 1.5e10 + .5 + 3. + 1e-3 + 2E+2",
  "x = a .. 1 .. b",
  "--[[ a line comment\nx = 1",
  "x = 1 -- trailing comment",
  "return",
  "return 1",
  "return f()",
  "x = 1\r\ny = 2\r\n",
  "x = 1\ry = 2",
  "local x\tlocal y",
  "x = \"\xe0\xe1\xe2\" -- \xf0\xf3\xf1",
  // "in" is a name like any other
  "x = t.in",
  "local in = 1",
  "for in = 1, 3 do x = in end",
  "for k, in in t do end",
  "function in(in) return in end",
  "t = {in = 1}",
  // a number ends where it cannot go on
  "x = 3x = 4",
  "x = 1e5y = 2",
  "x = 0xFF = 1",
  "local a function f() return %a end",
};

} // namespace

TEST(Lua4Parser, AcceptsEveryConstruct)
{
  for (const char* script : ValidScripts) {
    RVerdict v = Check4(script);
    // On failure, the script is shown with the checker's message and line.
    EXPECT_TRUE(v.Ok) << script << "\n -> " << v.Message.constData() << " line " << v.Line;
  }
}

namespace {

struct RErrorCase {
  const char* Script;
  // The text ends with "last token read: `token' ", with two spaces before "last" and a trailing
  // space.
  const char* Message; // as the checker gives it: cut before "at line"
  int Line;
};

// Each opener left unclosed and reported on a later line gets "(to close `x' at line N)". A long
// token is cut to its first 30 characters, as with the quoted string argument. The last group
// counts CR, LF and CR LF each as one line break.
const RErrorCase ErrorCases[] = {
  // syntax
  {"x = = 1", "<expression> expected;  last token read: `=' ", 1},
  {"x = 1\ny = \n\n= 2", "<expression> expected;  last token read: `=' ", 4},
  {"local function f() end", "<name> expected;  last token read: `function' ", 1},
  {"return;", "<expression> expected;  last token read: `;' ", 1},
  {"x = 1 return 2 x = 3", "<eof> expected;  last token read: `x' ", 1},
  {"while 1 do break x = 1 end", "`end' expected;  last token read: `x' ", 1},
  {"break", "no loop to break;  last token read: `break' ", 1},
  {"while 1 do f = function() break end end", "no loop to break;  last token read: `break' ", 1},
  {"function a.b.c() end", "`(' expected;  last token read: `.' ", 1},
  {"function f(..., a) end", "`)' expected;  last token read: `,' ", 1},
  {"function f(a, 1) end", "<name> or `...' expected;  last token read: `1' ", 1},
  {"x = 1 % 2", "<name> expected;  last token read: `2' ", 1},
  {"x = #t", "<expression> expected;  last token read: `#' ", 1},
  {"x = {1, a = 2}", "`}' expected;  last token read: `=' ", 1},
  {"x = {a = 1, 2}", "<name> or `[' expected;  last token read: `2' ", 1},
  {"x = {1; 2}", "invalid constructor syntax;  last token read: `}' ", 1},
  {"x = {;;}", "invalid constructor syntax;  last token read: `;' ", 1},
  {"x = {a = 1\n", "`}' expected (to close `{' at line 1);  last token read: `<eof>' ", 2},
  {"--[[ not a block comment\nx = 1 ]]", "<statement> expected;  last token read: `]' ", 2},
  {"s = [=[ x ]=]", "<expression> expected;  last token read: `[' ", 1},
  {"x = (a).b", "<statement> expected;  last token read: `.' ", 1},
  {"x = (e):m()", "<statement> expected;  last token read: `:' ", 1},
  {"x = 1 (f)(2)", "<statement> expected;  last token read: `(' ", 1},
  {"x = 1 @", "<statement> expected;  last token read: `@' ", 1},
  {"#!/usr/bin/lua", "<statement> expected;  last token read: `#' ", 1},
  {"x", "`=' expected;  last token read: `<eof>' ", 1},
  {"a, f() = 1", "syntax error;  last token read: `=' ", 1},
  {"function f() %x end", "syntax error;  last token read: `end' ", 1},
  {"a:b", "function arguments expected;  last token read: `<eof>' ", 1},
  {"f(1, 2", "`)' expected;  last token read: `<eof>' ", 1},
  {"f(1,\n2", "`)' expected (to close `(' at line 1);  last token read: `<eof>' ", 2},
  {"x = (1", "`)' expected;  last token read: `<eof>' ", 1},
  {"t[1 = 2", "`]' expected;  last token read: `=' ", 1},
  {"if x\ny = 1 end", "`then' expected;  last token read: `y' ", 2},
  {"while x y = 1 end", "`do' expected;  last token read: `y' ", 1},
  {"for i = 1 do end", "`,' expected;  last token read: `do' ", 1},
  {"for k in t do end", "`=' or `,' expected;  last token read: `in' ", 1},
  {"for a, b, c in t do end", "`in' expected;  last token read: `,' ", 1},
  {"for i = 1, 2 x = 1 end", "`do' expected;  last token read: `x' ", 1},
  {"repeat x = 1", "`until' expected;  last token read: `<eof>' ", 1},
  {"repeat\nx = 1", "`until' expected (to close `repeat' at line 1);  last token read: `<eof>' ", 2},
  {"function f()\n  x = 1\n", "`end' expected (to close `function' at line 1);  last token read: `<eof>' ", 3},
  {"if x then\nelse\n", "`end' expected (to close `if' at line 1);  last token read: `<eof>' ", 3},
  {"do\n x = 1", "`end' expected (to close `do' at line 1);  last token read: `<eof>' ", 2},
  {"while 1 do\n x = 1", "`end' expected (to close `while' at line 1);  last token read: `<eof>' ", 2},
  {"for i = 1, 2 do\n x = 1", "`end' expected (to close `for' at line 1);  last token read: `<eof>' ", 2},
  {"x = f(\"a long string argument that exceeds thirty characters\" y",
   "`)' expected;  last token read: `y' ", 1},
  {"x = 1\n\n\"a long string argument that exceeds thirty characters\" = 1",
   "<statement> expected;  last token read: `\"a long string argument that e' ", 3},
  // scopes
  {"x = %y", "cannot access upvalue in main;  last token read: `y' ", 1},
  {"function f() local a return function() return a end end",
   "cannot access a variable in outer scope;  last token read: `a' ", 1},
  {"function f() local a return function() return function() return %a end end end",
   "upvalue must be global or local to immediately outer scope;  last token read: `a' ", 1},
  {"function f() local a return %a end",
   "upvalue must be global or local to immediately outer scope;  last token read: `a' ", 1},
  {"local a x = %a", "upvalue must be global or local to immediately outer scope;  last token read: `a' ", 1},
  {"local a function f() return function() return %a end end",
   "upvalue must be global or local to immediately outer scope;  last token read: `a' ", 1},
  {"function f() local a return function() local a return %a end end",
   "upvalue must be global or local to immediately outer scope;  last token read: `a' ", 1},
  {"for k, v on t do end", "`in' expected;  last token read: `on' ", 1},
  // lexical
  {"s = \"abc", "unfinished string;  last token read: `\"abc' ", 1},
  {"s = 'abc\nx = 1'", "unfinished string;  last token read: `'abc' ", 1},
  {"s = \"a\\tb", "unfinished string;  last token read: `\"a\tb' ", 1},
  {"s = [[abc\ndef", "unfinished long string;  last token read: `[[abc\ndef' ", 2},
  {"s = \"a\\300\"", "escape sequence too large;  last token read: `\"a' ", 1},
  {"x = 1\f", "invalid control char;  last token read: `0x0C' ", 1},
  {"x = 1\v", "invalid control char;  last token read: `0x0B' ", 1},
  {"x = 0xFF", "`=' expected;  last token read: `<eof>' ", 1},
  {"x = 3x", "`=' expected;  last token read: `<eof>' ", 1},
  {"x = 3abc\ny = 1", "`=' expected;  last token read: `y' ", 2},
  {"f(0x10)", "`)' expected;  last token read: `x10' ", 1},
  {"x = 1e+", "malformed number;  last token read: `1e+' ", 1},
  {"x = 1ex", "malformed number;  last token read: `1e' ", 1},
  {"x = 1e", "malformed number;  last token read: `1e' ", 1},
  {"x = .5.3", "malformed number;  last token read: `.5.3' ", 1},
  {"x = 1..2", "ambiguous syntax (decimal point x string concatenation);  last token read: `1..' ", 1},
  {"$debug", "unexpected `$' (pragmas are no longer supported);  last token read: `$' ", 1},
  // lines as the editor counts them, though the engine counts LF only
  {"x = 1\r\ny = = 2", "<expression> expected;  last token read: `=' ", 2},
  {"x = 1\ry = = 2", "<expression> expected;  last token read: `=' ", 2},
  {"x = 1\n\ry = = 2", "<expression> expected;  last token read: `=' ", 3},
  {"x = 1\r\n\r\nfunction f()\r\n", "`end' expected (to close `function' at line 3);  last token read: `<eof>' ", 4},
  {"x = \"a\\\nb\"\ny = = 1", "<expression> expected;  last token read: `=' ", 3},
};

} // namespace

TEST(Lua4Parser, ReportsEachErrorWithItsLine)
{
  for (const RErrorCase& c : ErrorCases) {
    RVerdict v = Check4(c.Script);
    EXPECT_FALSE(v.Ok) << c.Script;
    EXPECT_EQ(v.Message.toStdString(), c.Message) << c.Script;
    EXPECT_EQ(v.Line, c.Line) << c.Script;
  }
}

TEST(Lua4Parser, NulByteIsAnInvalidControlChar)
{
  // The explicit size keeps the bytes after the NUL, which the C-string constructor would drop.
  // The message names the byte in hex.
  RVerdict v = Check4(QByteArray("x = 1\0y", 8));
  EXPECT_FALSE(v.Ok);
  EXPECT_EQ(v.Message, "invalid control char;  last token read: `0x00' ");
}

TEST(Lua4Parser, ScriptGluedToTheStopLineMayContinueIt)
{
  // "__stop()" + "(f)(1)": a call chain on the stop call, which fails before anything runs.
  for (const char* script : {"(f)(1)", "{1, 2}", "\"s\"", ".x = 1", "; x = 1"})
    EXPECT_TRUE(Check4(script).Ok) << script;
  // The second ";" has no statement to end, so it fails where a single one passes.
  EXPECT_FALSE(Check4(";;").Ok);
}

TEST(Lua4Parser, CompilerLimits)
{
  auto params = [](int n) { return "function f(" + Repeat("p#", n, ", ") + ") end"; };
  // With 100 parameters the function passes. A method's hidden self counts too, so 100 listed
  // parameters in t:m make 101.
  EXPECT_TRUE(Check4(params(100)).Ok);
  EXPECT_EQ(Check4(params(101)).Message, "too many parameters (limit=100);  last token read: `)' ");
  EXPECT_EQ(Check4("function t:m(" + Repeat("p#", 100, ", ") + ") end").Message,
            "too many parameters (limit=100);  last token read: `)' ");

  auto locals = [](int n) { return "local " + Repeat("a#", n, ", ") + " = 1"; };
  EXPECT_TRUE(Check4(locals(200)).Ok);
  EXPECT_EQ(Check4(locals(201)).Message, "too many local variables (limit=200);  last token read: `=' ");
  // Locals declared in separate statements count against the same limit, and the error appears
  // only at the end.
  EXPECT_EQ(Check4(Repeat("local a# ", 201)).Message,
            "too many local variables (limit=200);  last token read: `<eof>' ");

  auto upvalues = [](int n) { return "function f() return {" + Repeat("%g#", n, ", ") + "} end"; };
  EXPECT_TRUE(Check4(upvalues(32)).Ok);
  EXPECT_EQ(Check4(upvalues(33)).Message, "too many upvalues (limit=32);  last token read: `}' ");
  // The same global upvalue used three times in one function takes one upvalue, not three.
  EXPECT_TRUE(Check4("function f() return %g, %g, %g end").Ok); // one upvalue used thrice

  // Loops count their hidden locals: the numeric for's limit and step, the generic for's table.
  for (const char* loop : {" for i = 1, 2 do end", " for k, v in t do end"}) {
    // 197 locals plus the loop's 3 hidden and named variables make 200, which passes. 198 make 201
    // and fail at "do".
    EXPECT_TRUE(Check4(locals(197) + loop).Ok) << loop;
    EXPECT_EQ(Check4(locals(198) + loop).Message,
              "too many local variables (limit=200);  last token read: `do' ") << loop;
  }

  // 255 assignment targets are one more than the limit of 254.
  EXPECT_EQ(Check4(Repeat("a#", 255, ", ") + " = 1").Message,
            "too many variables in a multiple assignment (limit=254);  last token read: `=' ");

  // Every argument waits on the stack, after the function itself.
  EXPECT_TRUE(Check4("f(" + Repeat("#", 249, ", ") + ")").Ok);
  // The function plus 249 arguments fit, but 250 arguments do not.
  EXPECT_EQ(Check4("f(" + Repeat("#", 250, ", ") + ")").Message,
            "function or expression too complex;  last token read: `)' ");
  // A function expression takes a slot even without upvalues.
  EXPECT_TRUE(Check4("f(" + Repeat("#", 248, ", ") + ", function() end)").Ok);
  EXPECT_EQ(Check4("f(" + Repeat("#", 249, ", ") + ", function() end)").Message,
            "function or expression too complex;  last token read: `)' ");
  // The items of a constructor's first part are stored at its `;' and no longer count.
  const QByteArray firstPart = "x = {" + Repeat("#", 63, ", ") + "; k = f(";
  // After 63 items are stored at the ";", 247 arguments still fit in the call for k's value, two
  // fewer than in the bare call.
  EXPECT_TRUE(Check4(firstPart + Repeat("#", 247, ", ") + ")}").Ok);
  EXPECT_FALSE(Check4(firstPart + Repeat("#", 248, ", ") + ")}").Ok);
  // Lists are stored every 62 items, records every 31 fields: a quarter of the stack.
  const QByteArray stored = "x = {" + Repeat("#", 62, ", ") + ", f(";
  // The 62 items are already stored when the call starts, so 248 arguments fit, one fewer than in
  // the bare call.
  EXPECT_TRUE(Check4(stored + Repeat("#", 248, ", ") + ")}").Ok);
  EXPECT_FALSE(Check4(stored + Repeat("#", 249, ", ") + ")}").Ok);
  const QByteArray storedFields = "x = {" + Repeat("k# = #", 31, ", ") + ", z = f(";
  EXPECT_TRUE(Check4(storedFields + Repeat("#", 247, ", ") + ")}").Ok);
  EXPECT_FALSE(Check4(storedFields + Repeat("#", 248, ", ") + ")}").Ok);
  // 260 strings joined with ".." exceed the limit, while 5000 terms of "+" and 5000 constructor
  // items pass.
  EXPECT_FALSE(Check4("x = " + Repeat("'s'", 260, " .. ")).Ok);
  EXPECT_TRUE(Check4("x = " + Repeat("#", 5000, " + ")).Ok);
  EXPECT_TRUE(Check4("x = {" + Repeat("#", 5000, ", ") + "}").Ok);
}

namespace {

// Builds n openers, then middle, then n closers. Nest("(", "1", ")", 2) gives "((1))".
QByteArray Nest(const char* open, const char* middle, const char* close, int n)
{
  QByteArray out;
  for (int i = 0; i < n; ++i)
    out += open;
  out += middle;
  for (int i = 0; i < n; ++i)
    out += close;
  return out;
}

} // namespace

// The engine counts no nesting: what it compiles with a 1 MB C stack compiles here, and an error
// after it is reported as such. Far deeper nesting gives a result, never a crash.
TEST(Lua4Parser, NestsAsDeepAsTheEngine)
{
  struct RCase {
    const char* Prefix;
    const char* Open;
    const char* Middle;
    const char* Close;
    int Depth;
  };
  // Depths the checker must accept. Parentheses appear twice, at 10651 and at 300.
  const RCase engineDepths[] = {
    {"x = ", "(", "1", ")", 10651},
    {"", "do ", "x = 1", " end", 4009},
    {"", "if x then ", "x = 1", " end", 2001},
    {"x = ", "not ", "1", "", 2000},
    {"x = ", "- ", "1", "", 2000},
    {"x = ", "(", "1", ")", 300},
    {"x = ", "{", "", "}", 200},
  };
  for (const RCase& c : engineDepths) {
    const QByteArray script = c.Prefix + Nest(c.Open, c.Middle, c.Close, c.Depth);
    RVerdict v = Check4(script);
    EXPECT_TRUE(v.Ok) << c.Open << c.Depth << " -> " << v.Message.constData();
    // A second line with an error checks that the checker still reaches it after deep nesting and
    // gives its line as 2.
    v = Check4(script + "\ny = = 2");
    EXPECT_EQ(v.Message, "<expression> expected;  last token read: `=' ") << c.Open << c.Depth;
    EXPECT_EQ(v.Line, 2) << c.Open << c.Depth;
  }
  // 300 nested parentheses pass, but 300 nested constructors fail.
  EXPECT_FALSE(Check4("x = " + Nest("{", "", "}", 300)).Ok); // each open table waits on the stack
  for (const RCase& c : {RCase{"x = ", "(", "1", ")", 100000}, RCase{"x = ", "{", "", "}", 100000},
                         RCase{"", "do ", "", " end", 100000}, RCase{"x = ", "- ", "1", "", 100000},
                         RCase{"x = ", "function() return ", "1", " end", 100000}, RCase{"x = ", "(", "1", "", 100000}}) {
    RVerdict v = Check4(c.Prefix + Nest(c.Open, c.Middle, c.Close, c.Depth));
    EXPECT_FALSE(v.Ok) << c.Open;
    EXPECT_EQ(v.Line, 1) << c.Open;
  }
}

// A global upvalue is its name's constant in the enclosing function. The engine remembers one
// index per string value for all functions, so a use of the same value as a constant in between
// gives the next `%x` a new index there, and with it a second upvalue and a second stack slot.
TEST(Lua4Parser, GlobalUpvalueFollowsItsNamesConstant)
{
  const struct {
    const char* Between;
    bool Moves;
  } cases[] = {
    {"1", false}, {"\"y\"", false}, {"t.xx", false}, {"%x", false},
    {"\"x\"", true}, {"'x'", true}, {"[[x]]", true}, {"\"\\120\"", true}, {"t.x", true},
    {"t:x()", true}, {"{x = 1}", true}, {"x", true}, {"function() return x end", true},
  };
  for (const auto& c : cases) {
    // Two uses of %x with the tested expression between them.
    const QByteArray uses = "%x, " + QByteArray(c.Between) + ", %x end";
    // 31 uses of %g plus %x make 32 upvalues. If the second %x gets a new index, that makes 33 and
    // passes the limit.
    const RVerdict upvalues = Check4("function f() return " + Repeat("%g#", 31, ", ") + ", " + uses);
    // 248 arguments plus the closure fill the stack, so a second upvalue slot for %x makes the
    // call too complex.
    const RVerdict stack = Check4("f(" + Repeat("#", 248, ", ") + ", function() return " + uses + ")");
    EXPECT_EQ(upvalues.Ok, !c.Moves) << c.Between;
    EXPECT_EQ(stack.Ok, !c.Moves) << c.Between;
    if (c.Moves) {
      EXPECT_EQ(upvalues.Message, "too many upvalues (limit=32);  last token read: `end' ") << c.Between;
      EXPECT_EQ(stack.Message, "function or expression too complex;  last token read: `)' ") << c.Between;
    }
  }
}

// Constants and function bodies of one function, and the item groups of one list constructor.
TEST(Lua4Parser, TablesOfAFunctionAndAConstructorAreBounded)
{
  struct RCase {
    QByteArray Script;
    const char* Message; // empty: compiles
    int Line;
  };
  QByteArray list = "x = {";
  const int items = 131072 * 62; // the first item of group 131,072 is one too many
  // Reserving space up front stops the several-megabyte buffer from reallocating again and again
  // as it grows.
  list.reserve(items * 2 + 8);
  for (int i = 1; i < items; ++i)
    list += "1,";
  list += "\n1}";
  const RCase cases[] = {
    // "__stop" and 131,070 globals: 131,071 constants
    {Repeat("v# = 1\n", 131070), "", 0},
    {Repeat("v# = 1\n", 131071), "constant table overflow", 131071},
    {"function f() " + Repeat("v#=1 ", 131071) + " end", "", 0},
    {"x = 1\nfunction f() " + Repeat("v#=1 ", 131072) + " end", "constant table overflow", 2},
    {Repeat("function f() end ", 131070), "", 0},
    {"x = 1\n" + Repeat("function f() end ", 131071), "constant table overflow", 2},
    {list, "too many `item groups' in a list initializer (limit=131071);  last token read: `}' ", 2},
  };
  for (const RCase& c : cases) {
    const RVerdict v = Check4(c.Script);
    // An empty expected message means the script must compile, and its first character is tested
    // for that.
    EXPECT_EQ(v.Ok, *c.Message == 0) << c.Message;
    EXPECT_EQ(v.Message.toStdString(), c.Message);
    if (!v.Ok)
      EXPECT_EQ(v.Line, c.Line) << c.Message;
  }
}
