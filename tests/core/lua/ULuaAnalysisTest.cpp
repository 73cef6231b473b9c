#include "core/lua/ULuaAnalysis.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// "x@2": the offset of the second occurrence of the whole word x.
qsizetype At(const QString& text, const QString& mark)
{
  const QString word = mark.section(u'@', 0, 0);
  const int n = mark.section(u'@', 1).toInt();
  const QRegularExpression re(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(word)));
  auto it = re.globalMatch(text);
  for (int i = 1; it.hasNext(); ++i) {
    const QRegularExpressionMatch m = it.next();
    if (i == n)
      return m.capturedStart();
  }
  ADD_FAILURE() << "no " << mark.toStdString();
  return -1;
}

// The marks of ranges, each "word@n".
QStringList Marks(const QString& text, const std::vector<RLuaTextRange>& ranges)
{
  QStringList out;
  for (const RLuaTextRange& r : ranges) {
    const QString word = text.mid(r.Start, r.End - r.Start);
    const QRegularExpression re(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(word)));
    int n = 0;
    auto it = re.globalMatch(text);
    while (it.hasNext())
      if (++n, it.next().capturedStart() == r.Start)
        break;
    out << QStringLiteral("%1@%2").arg(word).arg(n);
  }
  return out;
}

const QString Scopes = QStringLiteral(
    "local a = 1\n"
    "function f(a, b)\n"
    "  local c = a\n"
    "  for i = 1, 2 do local a = i end\n"
    "  return c + b\n"
    "end\n"
    "function g()\n"
    "  local n = 1\n"
    "  return function() return %n + %print end\n"
    "end\n"
    "Count = 0\n"
    "function Add() Count = Count + 1 end\n"
    "Add(a)\n"
    "Tab = {}\n"
    "function Tab:Method(x) return self end\n"
    "Tab.x = 1\n"
    "print(Tab.x, Tab:Method(2))\n");

} // namespace

// Each name resolves as the Lua 4.0 parser does, whatever ends the lines.
TEST(LuaAnalysis, DefinitionsAndReferencesFollowTheScopes)
{
  struct RCase {
    const char* At;
    QStringList Definitions;
    QStringList References;
  };
  const RCase cases[] = {
    {"a@3", {"a@2"}, {"a@2", "a@3"}},                 // the parameter, not the outer local
    {"a@4", {"a@4"}, {"a@4"}},                        // a block's own local
    {"a@5", {"a@1"}, {"a@1", "a@5"}},                 // after the function, the first local
    {"i@2", {"i@1"}, {"i@1", "i@2"}},
    {"n@2", {"n@1"}, {"n@1", "n@2"}},                 // `%n` is the enclosing function's local
    {"print@1", {}, {"print@1", "print@2"}},          // `%print` a global
    {"Count@3", {"Count@1", "Count@2"}, {"Count@1", "Count@2", "Count@3"}},
    {"Add@2", {"Add@1"}, {"Add@1", "Add@2"}},
    {"Method@2", {"Method@1"}, {"Method@1", "Method@2"}},
    {"x@3", {"x@2"}, {"x@2", "x@3"}},                 // a field, not the parameter x
    {"x@1", {"x@1"}, {"x@1"}},
  };
  for (const QString& lineEnd : {QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("\r")}) {
    const QString text = QString(Scopes).replace(u'\n', lineEnd);
    const TLuaAnalysis analysis(text);
    ASSERT_TRUE(analysis.Complete());
    for (const RCase& c : cases) {
      const qsizetype offset = At(text, c.At);
      EXPECT_EQ(Marks(text, analysis.Definitions(offset)), c.Definitions) << c.At;
      EXPECT_EQ(Marks(text, analysis.Occurrences(offset)), c.References) << c.At;
      EXPECT_EQ(analysis.ReferenceAt(offset + QString(c.At).indexOf(u'@')), analysis.ReferenceAt(offset)) << "end of " << c.At;
    }
  }
}

TEST(LuaAnalysis, ScriptFunctionsHaveTheirNamesParametersAndExtent)
{
  const QString text = QStringLiteral(
      "function f(a, ...) end\n"
      "function Tab:Method(x)\n  return x\nend\n"
      "g = function(y) end\n"
      "local h = function() end\n"
      "call(function(z) end)\n");
  const TLuaAnalysis analysis(text);
  struct RFunction {
    QString Name;
    QStringList Params;
    bool Method, Dots;
  };
  const RFunction expected[] = {{"f", {"a"}, false, true}, {"Tab:Method", {"x"}, true, false},
                                {"g", {"y"}, false, false}, {"h", {}, false, false}, {"", {"z"}, false, false}};
  ASSERT_EQ(analysis.Functions().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const RLuaFunction& f = analysis.Functions()[i];
    EXPECT_EQ(f.Name, expected[i].Name);
    EXPECT_EQ(f.Params, expected[i].Params) << i;
    EXPECT_EQ(f.Method, expected[i].Method) << i;
    EXPECT_EQ(f.Dots, expected[i].Dots) << i;
    EXPECT_EQ(text.mid(f.Start, 8), "function") << i;
    EXPECT_EQ(text.mid(f.End - 3, 3), "end") << i;
    const QString name = text.mid(f.NameRange.Start, f.NameRange.End - f.NameRange.Start);
    EXPECT_EQ(name, f.Name.isEmpty() ? QStringLiteral("function") : f.Name) << i;
  }
  EXPECT_EQ(analysis.Symbols()[size_t(analysis.Functions()[1].Symbol)].Name, "Tab.Method");
}

// The names before the error are known; the rest is not guessed.
TEST(LuaAnalysis, AScriptWithASyntaxErrorIsAnalysedUpToIt)
{
  const QString text = QStringLiteral("local a = 1\nprint(a)\nx = = 2\nprint(a)\n");
  const TLuaAnalysis analysis(text);
  EXPECT_FALSE(analysis.Complete());
  EXPECT_EQ(Marks(text, analysis.Occurrences(At(text, "a@2"))), QStringList({"a@1", "a@2"}));
  EXPECT_EQ(analysis.ReferenceAt(At(text, "a@3")), -1);
  EXPECT_EQ(analysis.Symbols()[size_t(analysis.References()[0].Symbol)].ScopeEnd, -1); // still open
}

// An analysis overtaken by new text stops at the first time it asks, as the checks do.
TEST(LuaAnalysis, ACancelledAnalysisStopsAtItsFirstQuestion)
{
  QString text;
  for (int i = 0; i < 20000; ++i)
    text += QStringLiteral("a%1 = {1, 2, 3; x = \"text\"}\n").arg(i % 100);
  int asked = 0;
  EXPECT_TRUE(TLuaAnalysis(text, [&] { return ++asked < 0; }).Complete());
  EXPECT_GT(asked, 5);
  asked = 0;
  EXPECT_FALSE(TLuaAnalysis(text, [&] { return ++asked > 0; }).Complete());
  EXPECT_EQ(asked, 1);
}

TEST(LuaAnalysis, RenameRefusesWhatWouldChangeTheMeaning)
{
  const QString text = QStringLiteral(
      "local a = 1\n"
      "function f(a, b)\n"
      "  local c = a + Count\n"
      "  return c\n"
      "end\n"
      "Count = 1\n"
      "Tab = {x = 1}\n"
      "Tab.x = Tab.y\n");
  const TLuaAnalysis analysis(text);
  struct RCase {
    const char* At;
    QString NewName;
    QStringList Ranges; // empty: refused
  };
  const RCase cases[] = {
    {"a@3", "z", {"a@2", "a@3"}},
    {"a@3", "b", {}},       // another parameter in scope
    {"a@2", "Count", {}},   // would capture the global read in its scope
    {"c@1", "end", {}},     // reserved
    {"c@1", "2c", {}},      // not a name
    {"Count@1", "a", {}},   // the global read inside the parameter a's scope
    {"Count@2", "Total", {"Count@1", "Count@2"}},
    {"x@2", "y", {}},       // another field of the table
    {"x@2", "z", {"x@2"}},  // fields of a constructor are not followed
    {"function@1", "z", {}}, // not a name
  };
  for (const RCase& c : cases) {
    QString why;
    const std::vector<RLuaTextRange> ranges = analysis.RenameRanges(At(text, c.At), c.NewName, &why);
    EXPECT_EQ(Marks(text, ranges), c.Ranges) << c.At << " to " << c.NewName.toStdString();
    EXPECT_EQ(why.isEmpty(), !c.Ranges.isEmpty()) << c.At;
  }
}

// Deep nesting is parsed again from the start on a larger stack: nothing of the first attempt
// may stay behind.
TEST(LuaAnalysis, DeepNestingGivesTheAnalysisOfShallowNesting)
{
  auto script = [](int depth) {
    return QStringLiteral("local a = 1\nfunction f(p)\n%1local b = p .. %a %2\nreturn b\nend\nG = f(a)\n")
        .arg(QStringLiteral("do ").repeated(depth), QStringLiteral("end ").repeated(depth));
  };
  auto summary = [](const TLuaAnalysis& a) {
    QStringList out;
    for (const RLuaReference& r : a.References())
      out << QStringLiteral("%1:%2:%3").arg(a.Symbols()[size_t(r.Symbol)].Name).arg(r.Kind).arg(a.Symbols()[size_t(r.Symbol)].Kind);
    out << QString::number(a.Symbols().size()) << QString::number(a.Functions().size()) << a.Functions().front().Params;
    return out;
  };
  const TLuaAnalysis shallow(script(2));
  ASSERT_TRUE(shallow.Complete());
  for (int depth : {300, 5000}) {
    const TLuaAnalysis deep(script(depth));
    EXPECT_TRUE(deep.Complete()) << depth;
    EXPECT_EQ(summary(deep), summary(shallow)) << depth;
    EXPECT_EQ(deep.Blocks().size(), shallow.Blocks().size() + size_t(depth - 2)) << depth;
  }
}
