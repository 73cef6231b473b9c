// The Lua page's navigation without a window: definitions, references, renaming and the
// editor positions of text offsets.
#include "core/libs/UCommonLibDefs.h"
#include "core/libs/UExtLuaLibs.h"
#include "core/base/UMarkupText.h"
#include "ui/editors/ULuaFrame_Navigation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Checks TLuaNavigation over a fixed CRLF script with no editor window. It covers definitions with
// their library fallback, reference rows, and rename ranges or the reason a rename is refused. It
// also covers how text offsets map to editor byte positions and to lines. Cases point into the
// script with At and read ranges back with Cut. Each test builds its own TLuaAnalysis; only
// definition lookup needs the library fixture, whose xlib describes AddGold with one parameter.
const QString Script = QStringLiteral("Count = 0\r\n"
                                      "function Add(n)\r\n"
                                      "  local total = Count + n\r\n"
                                      "  Count = total\r\n"
                                      "  AddGold(n)\r\n"
                                      "  return self\r\n"
                                      "end\r\n"
                                      "function T:M() return self end\r\n");

qsizetype At(const QString& needle, int skip = 0) { return Script.indexOf(needle) + skip; }

// Ranges are half-open: End is one past the last character.
QString Cut(RLuaTextRange r) { return Script.mid(r.Start, r.End - r.Start); }

struct TLibsFixture {
  TLibsFixture()
  {
    QFile f(Dir.filePath("game.xlib"));
    f.open(QIODevice::WriteOnly);
    f.write(R"(<xlib name="Game"><function name="AddGold" short_description="Gives gold">Adds gold to the player's treasury at once.<param name="amount" short_description="how much"/></function></xlib>)");
    f.close();
    Libs.SetFolder(Dir.path() + "/");
    Libs.Reload(true);
  }
  QTemporaryDir Dir;
  TExtLuaLibs Libs;
};
} // namespace

TEST(LuaNavigation, DefinitionOfTheNameAtAnOffset)
{
  TLibsFixture libs;
  const TLuaAnalysis analysis(Script);
  const TLuaNavigation navigation(analysis);
  struct RCase {
    qsizetype Offset;
    qsizetype DefinitionStart; // -1: none in the script
    const char* Why;
  } cases[] = {
      {At("Count +"), At("Count"), "a global: its first assignment"},
      {At("total\r\n"), At("total ="), "a local: its declaration"},
      {At("n\r\n  Count"), At("n)"), "a parameter"},
      {At("self end"), At("T:M"), "an implicit local: its method's name"},
      {At("Add(n)"), At("Add(n)"), "the script's function itself"},
  };
  for (const RCase& c : cases) {
    const RLuaDefinition d = navigation.Definition(c.Offset, &libs.Libs);
    EXPECT_EQ(d.Range.Start, c.DefinitionStart) << c.Why;
    EXPECT_EQ(d.LibraryItem, nullptr) << c.Why;
  }
  // a name the script only reads: the library's item, letter case ignored when need be
  const RLuaDefinition gold = navigation.Definition(At("AddGold"), &libs.Libs);
  EXPECT_EQ(gold.Range.Start, -1);
  ASSERT_NE(gold.LibraryItem, nullptr);
  EXPECT_EQ(gold.LibraryItem->Name, "AddGold");
  // A lowercase lookup finds the same item, and without libraries no item is found.
  EXPECT_EQ(TLuaNavigation::FindLibraryItem(libs.Libs, "addgold"), gold.LibraryItem);
  EXPECT_EQ(navigation.Definition(At("AddGold"), nullptr).LibraryItem, nullptr);
  EXPECT_TRUE(navigation.Definition(At("return"), &libs.Libs).Name.isEmpty()) << "a keyword is no name";

  const QStringList lines = TLuaNavigation::Description(*gold.LibraryItem);
  QStringList plain;
  for (const QString& line : lines)
    plain << MarkupPlainText(ParseMarkup(line));
  EXPECT_TRUE(plain.first().contains("AddGold(amount)")) << plain.first().toStdString();
  EXPECT_TRUE(plain.contains("Adds gold to the player's treasury at once."));
  // The first line holds the signature and the last is a parameter row, with the description after
  // three spaces.
  EXPECT_EQ(plain.last(), "amount   how much") << plain.join(" / ").toStdString();
}

TEST(LuaNavigation, ReferencesWithLineColumnAndText)
{
  const TLuaAnalysis analysis(Script);
  const QVector<RLuaReferenceRow> rows = TLuaNavigation(analysis).References(At("Count = total"));
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ((QList<int>{rows[0].Line, rows[1].Line, rows[2].Line}), (QList<int>{0, 2, 3}));
  // Columns are 0-based characters: two spaces, "local", a space, "total", a space, "=" and a
  // space make 16 before Count.
  EXPECT_EQ(rows[1].Column, 16);
  EXPECT_EQ(rows[1].LineText, "  local total = Count + n");
  EXPECT_EQ(rows[2].Kind, rkWrite);
  TLuaReferencesModel model;
  model.SetRows(rows);
  // The model shows a 1-based line and the text without its leading indent, while LineText keeps
  // it.
  EXPECT_EQ(model.index(2).data().toString(), "4: Count = total");
  EXPECT_TRUE(TLuaNavigation(analysis).References(At("function")).isEmpty());
}

TEST(LuaNavigation, RenameRangesOrTheReason)
{
  const TLuaAnalysis analysis(Script);
  const TLuaNavigation navigation(analysis);
  struct RCase {
    qsizetype Offset;
    const char* NewName;
    int Ranges;
    const char* Reason; // part of it; empty: accepted
  } cases[] = {
      {At("total ="), "sum", 2, ""},
      {At("total ="), "2x", 0, "2x"},
      {At("total ="), "end", 0, "end"},
      {At("total ="), "n", 0, "n"},             // the parameter would be hidden
      {At("Count = 0"), "Add", 0, "Add"},       // the script's function
      {At("self end"), "me", 0, ""},            // implicit: nothing to rename
  };
  for (const RCase& c : cases) {
    QString why;
    const std::vector<RLuaTextRange> ranges = navigation.RenameRanges(c.Offset, c.NewName, &why);
    EXPECT_EQ(int(ranges.size()), c.Ranges) << c.NewName;
    // An empty Reason only matches any text, while zero ranges still require a non-empty reason,
    // as for the implicit self.
    EXPECT_EQ(why.isEmpty(), c.Ranges > 0) << c.NewName;
    EXPECT_TRUE(why.contains(QLatin1String(c.Reason))) << why.toStdString();
  }
  EXPECT_FALSE(navigation.CanRename(At("self end")));
  EXPECT_TRUE(navigation.CanRename(At("Count")));
  // A null reason pointer is accepted.
  for (const RLuaTextRange& r : navigation.RenameRanges(At("total ="), "sum", nullptr))
    EXPECT_EQ(Cut(r), "total");
}

TEST(LuaNavigation, EditorPositionsCountUtf8Bytes)
{
  const QString text = QStringLiteral("-- Карта\r\nx = \"€\" .. y");
  const qsizetype x = text.indexOf('x'), y = text.indexOf('y');
  // Cyrillic letters take two bytes and the euro sign three, so x at character 10 is byte 15 and y
  // at character 21 is byte 28.
  EXPECT_EQ(EditorPositions(text, {0, x, y}), (std::vector<long>{0, long(text.left(x).toUtf8().size()),
                                                                  long(text.left(y).toUtf8().size())}));
  int line, column;
  TLuaNavigation::LineColumnOf(QStringLiteral("a\rb\r\ncd"), 6, &line, &column);
  EXPECT_EQ((std::pair{line, column}), (std::pair{2, 1}));
}
