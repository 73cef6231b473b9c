/*
 * Runs the external luacheck on each corpus script and compares its warnings with ours from
 * LintLuaScript. A small XML library, loaded into TLuaLibs, supplies the known globals for both
 * tools. Each side becomes a set of "KIND LINE:COL NAME" strings. luacheck's codes are mapped onto
 * our kinds, and codes outside the mapping are dropped. The test is skipped when no luacheck
 * executable is found.
 */
#include "core/libs/UExtLuaLibs.h"
#include "core/libs/UXLibFileParser.h"
#include "core/lua/ULuaLint.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The functions and the variable here become the lint's known globals, and the same list goes to
// luacheck as --globals.
const QByteArray Lib = R"(<?xml version="1.0"?>
<xlib name="Game">
  <function name="AddGold"><param name="player"/><param name="amount"/></function>
  <function name="print"><param name="..."/></function>
  <function name="Hero.Move"><param name="x"/></function>
  <variable name="MapName"/>
</xlib>)";

// Scripts both Lua 4.0 and Lua 5.1 read the same way: no `%` upvalues, no outer locals used
// inside functions, numeric loops only.
const char* const Corpus[] = {
  "Gold = 100\n"
  "function Start(player, unused)\n"
  "  local bonus = 5\n"
  "  local spare\n"
  "  AddGold(player, Gold + bonus)\n"
  "  AddGlod(player, 1)\n"
  "  Hero.Move(MapName)\n"
  "  Heroes.Move(1)\n"
  "  Later(Count)\n"
  "end\n"
  "function Later(n) print(n) end\n"
  "Count = 0\n",

  "local a = 1\n"
  "if a then\n"
  "  local a = 2\n"
  "  while a do\n"
  "    local a = 3\n"
  "    print(a)\n"
  "  end\n"
  "end\n"
  "for i = 1, 10 do\n"
  "  local i = i * 2\n"
  "  print(i)\n"
  "end\n"
  "for j = 1, 2 do end\n"
  "do\n"
  "  local b = a\n"
  "  local b = b + 1\n"
  "  print(b)\n"
  "end\n"
  "repeat local r = 1 until Done\n",

  "function Tab.Init(self, x)\n"
  "  local x = x or Default\n"
  "  local t = {}\n"
  "  t.value = x\n"
  "  Undefined.field = t\n"
  "  return t\n"
  "end\n"
  "function Tab:Use(y)\n"
  "  if y then local y = self.n return y end\n"
  "end\n"
  "Tab = {}\n",
};

// "KIND LINE:COL NAME" of our warnings, in luacheck's classes
QSet<QString> Ours(const QString& script, const TLuaLintNames& names)
{
  QSet<QString> out;
  const TLuaAnalysis analysis(script);
  EXPECT_TRUE(analysis.Complete()) << script.toStdString();
  // Only the undefined-global, unused-local and shadowing kinds are enabled, through one bit per
  // kind.
  for (const RLuaLintWarning& w : LintLuaScript(analysis, names, (1u << lkUndefinedGlobal) | (1u << lkUnusedLocal) | (1u << lkShadowing))) {
    // The line starts one past the newline before the warning, so a warning right after a newline
    // at offset 11 has lineStart 12 and column 1.
    const qsizetype lineStart = script.lastIndexOf(u'\n', w.Start - 1) + 1;
    QString kind = LuaLintKindName(w.Kind);
    // luacheck reports unused loop variables under their own code, so our unused warnings with
    // this message take that class instead.
    if (w.Message.startsWith(QLatin1String("unused loop")))
      kind = QStringLiteral("unused-loop");
    // The line is the count of newlines before the warning plus one, and the column is counted
    // from 1, as luacheck prints them.
    out << QStringLiteral("%1 %2:%3 %4").arg(kind).arg(script.left(w.Start).count(u'\n') + 1).arg(w.Start - lineStart + 1)
               .arg(script.mid(w.Start, w.End - w.Start));
  }
  return out;
}

} // namespace

// luacheck judges the same classes of warning on what Lua 5.1 also reads: accessing (or
// mutating) an undefined global, an unused variable or loop variable, shadowing within a
// function. It knows nothing of Lua 4.0's scoping across functions, so those are left out.
TEST(LuaLintLuacheck, AgreesWithLuacheckOnScriptsBothLanguagesRead)
{
  const QString luacheck = QStandardPaths::findExecutable(QStringLiteral("luacheck"));
  if (luacheck.isEmpty())
    GTEST_SKIP() << "luacheck is not installed";
  TXLibFileParser lib;
  lib.Load(Lib, "Game");
  TLuaLibs libs;
  libs.Add(&lib);
  const TLuaLintNames names(libs);
  const QStringList globals = names.Globals().values();
  // These are luacheck codes mapped to our kind names. Codes not listed are ignored, so other
  // luacheck warnings cannot fail the test.
  const QHash<QString, QString> classes{{"W113", "undefined"}, {"W112", "undefined"}, {"W211", "unused"},
                                        {"W213", "unused-loop"}, {"W421", "shadow"}, {"W422", "shadow"},
                                        {"W423", "shadow"}};
  QTemporaryDir dir;
  int n = 0;
  for (const char* script : Corpus) {
    const QString path = dir.filePath(QStringLiteral("s%1.lua").arg(++n));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script);
    file.close();
    QProcess run;
    // --std none together with the library globals and --allow-defined leaves only the same names
    // known as for our lint. --codes with the plain formatter puts each warning's code in
    // parentheses for the pattern below.
    run.start(luacheck, QStringList{"--std", "none", "--globals"} + globals +
                            QStringList{"--allow-defined", "--no-color", "--codes", "--formatter", "plain", path});
    ASSERT_TRUE(run.waitForFinished(30000));
    QSet<QString> theirs;
    // The captures are the line, the column, the code and the first quoted name in the message.
    static const QRegularExpression line(QStringLiteral(":(\\d+):(\\d+): \\((W\\d+)\\) [^']*'([^']+)'"));
    for (const QString& l : QString::fromUtf8(run.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
      const QRegularExpressionMatch m = line.match(l);
      // Any output line not in this shape fails the test instead of being skipped.
      ASSERT_TRUE(m.hasMatch()) << l.toStdString();
      if (classes.contains(m.captured(3)))
        theirs << QStringLiteral("%1 %2:%3 %4").arg(classes.value(m.captured(3)), m.captured(1), m.captured(2), m.captured(4));
    }
    const QSet<QString> ours = Ours(QString::fromLatin1(script), names);
    // Without this check, both sides being empty would pass trivially.
    EXPECT_FALSE(ours.isEmpty()) << "script " << n; // each script shows something
    // Sorted lists replace the sets so that a mismatch prints both sides in a stable order.
    QStringList a = ours.values(), b = theirs.values();
    a.sort();
    b.sort();
    EXPECT_EQ(a, b) << "script " << n;
  }
}
