/*
 * Checks the library item classes: comma-text parsing, loading from XML, splitting a name into
 * table path, name and aliases, parameters, Clone, Assign and display markup. Load parses the text
 * with ParseOrThrow, so malformed XML ends the test by exception. It sets PresetName before
 * LoadFromXML, which lets a preset override the name attribute, as the last naming case shows.
 */
#include "core/base/UXmlDocument.h"
#include "core/libs/UCommonLibDefs.h"

#include <gtest/gtest.h>

namespace {

// Loads an item of class T from the root element of the XML text.
template <class T>
std::unique_ptr<T> Load(const char* xml, const QString& presetName = {})
{
  auto doc = TXmlDocument::ParseOrThrow(QByteArray(xml));
  auto item = std::make_unique<T>();
  // Only TXLibRootTableItem and its descendants have PresetName; if constexpr keeps the assignment
  // out of every other instantiation, where it would not compile.
  if constexpr (std::is_base_of_v<TXLibRootTableItem, T>)
    item->PresetName = presetName;
  item->LoadFromXML(doc->Root());
  return item;
}

// Markup that GetDisplayText puts before a function's name; DescPart precedes a short description.
const QString FuncPrefix = QStringLiteral("\\color{clBlue}function\\color{clBlack}   \\column{}\\style{+B}");
const QString DescPart = QStringLiteral("\\color{$3596D0}\\style{+B} ");

} // namespace

TEST(CommonLibDefs, CommaText)
{
  const struct {
    const char* Text;
    QStringList Entries;
  } cases[] = {
    {"", {}},
    {"a,b", {"a", "b"}},
    {" a  b ,c", {"a", "b", "c"}},
    {"\"x, y\",z", {"x, y", "z"}},
    {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
    {"a,,b", {"a", "", "b"}},
    {"a,", {"a", ""}},
    {"\"open", {"open"}},
  };
  // The cases show the rules: blanks around unquoted entries are dropped and also separate
  // entries, quotes keep commas, a doubled quote gives one quote, empty fields stay, and an
  // unclosed quote runs to the end.
  for (const auto& c : cases)
    EXPECT_EQ(ParseCommaText(QString::fromUtf8(c.Text)), c.Entries) << c.Text;
}

TEST(CommonLibDefs, LoadTrimsAttributesButNotDescription)
{
  // Attributes are trimmed and the category is read as comma text. The description keeps only the
  // element's direct text with its whitespace, so the bold child's text and the CDATA content are
  // both absent.
  auto item = Load<TXVarItem>(R"(<variable name=" gVar " short_description=" Short " category=" A, &quot;B C&quot; D">
  Long text <b>bold</b> tail <![CDATA[cdata]]>
</variable>)");
  EXPECT_EQ(item->Name, "gVar");
  EXPECT_EQ(item->ShortDescription, "Short");
  EXPECT_EQ(item->Categories, (QStringList{"A", "B C", "D"}));
  EXPECT_EQ(item->Description, "\n  Long text  tail \n");
  EXPECT_EQ(item->TablePath, "");

  // An element with no attributes and no text leaves every field empty.
  auto bare = Load<TXLibItem>("<library/>");
  EXPECT_EQ(bare->Name, "");
  EXPECT_TRUE(bare->Categories.isEmpty());
  EXPECT_EQ(bare->Description, "");
}

TEST(CommonLibDefs, NamesAliasesAndTablePaths)
{
  const struct {
    const char* Name;
    const char* Preset;
    const char* ExpName;
    const char* ExpPath;
    QStringList ExpAliases;
  } cases[] = {
    {"Foo|Bar|Baz", "", "Foo", "", {"Bar", "Baz"}},
    {"Foo|", "", "Foo|", "", {}},
    {"Foo | Bar", "", "Foo", "", {"Bar"}},
    {"a.b.c", "", "c", "a.b", {}},
    {"a.b.a.c", "", "c", "a.b.a", {}},
    {"a..b", "", "b", "a.", {}},
    {".x.y", "", "y", "x", {}},
    {" a . b ", "", "b", "a", {}},
    {"t.f|u.g", "", "f", "t", {"u.g"}},
    {"Ignored", "x.y", "y", "x", {}},
  };
  // A bar separates aliases unless nothing follows it. The last dot splits path from name: "a..b"
  // keeps path "a.", and ".x.y" loses its leading dot. Aliases keep their own dots, and a
  // non-empty preset replaces the name attribute.
  for (const auto& c : cases) {
    auto item = Load<TXFuncItem>(QStringLiteral("<function name=\"%1\"/>").arg(c.Name).toUtf8().constData(), c.Preset);
    EXPECT_EQ(item->Name, c.ExpName) << c.Name;
    EXPECT_EQ(item->TablePath, c.ExpPath) << c.Name;
    EXPECT_EQ(item->Aliases, c.ExpAliases) << c.Name;
    QStringList aliases;
    // GetAliases reports whether any alias exists and fills the list either way.
    EXPECT_EQ(item->GetAliases(&aliases), !c.ExpAliases.isEmpty());
    EXPECT_EQ(aliases, c.ExpAliases);
  }
  // GetFullName joins path and name with a dot, or gives the name alone when the path is empty.
  auto item = Load<TXFuncItem>("<function name='a.b.c'/>");
  EXPECT_EQ(item->GetFullName(), "a.b.c");
  EXPECT_EQ(Load<TXFuncItem>("<function name='c'/>")->GetFullName(), "c");
}

TEST(CommonLibDefs, FunctionParamsFromAnyCaseParamChildren)
{
  // Only the lowercase name attribute counts. Param children match in any letter case but only as
  // direct children, so "nested" is skipped. The function's description keeps the text between the
  // children, not the param's own text.
  auto f = Load<TXFuncItem>(R"(<function name="Move" Name="wrong">
  Moves. <param name="hero" short_description="who" category="Hero"/>
  <PARAM name="x">col</PARAM><Param name="y"/>
  <other><param name="nested"/></other>
</function>)");
  EXPECT_EQ(f->Name, "Move");
  ASSERT_EQ(f->ParamCount(), 3);
  EXPECT_EQ(f->ParamsText(), "hero,x,y");
  EXPECT_EQ(f->GetParam(0)->ShortDescription, "who");
  EXPECT_EQ(f->GetParam(0)->Categories, QStringList{"Hero"});
  EXPECT_EQ(f->GetParam(1)->Description, "col");
  EXPECT_EQ(f->Description, "\n  Moves. \n  \n  \n");
}

TEST(CommonLibDefs, CloneKeepsClassAndFields)
{
  auto f = Load<TXFuncItem>(R"(<function name="a.Foo|Bar" category="c1" short_description="s">d<param name="p"/></function>)");
  // Clone keeps the dynamic class exactly: a plain function must not come back as a TXIntFuncItem.
  std::unique_ptr<TXLibRootItem> copy = f->Clone();
  auto* fc = dynamic_cast<TXFuncItem*>(copy.get());
  ASSERT_NE(fc, nullptr);
  EXPECT_EQ(dynamic_cast<TXIntFuncItem*>(copy.get()), nullptr);
  EXPECT_EQ(fc->GetFullName(), "a.Foo");
  EXPECT_EQ(fc->Aliases, QStringList{"Bar"});
  EXPECT_EQ(fc->Categories, QStringList{"c1"});
  EXPECT_EQ(fc->Description, "d");
  EXPECT_EQ(fc->ParamsText(), "p");
  EXPECT_NE(fc->GetParam(0), f->GetParam(0)); // parameters are copied, not shared

  // A fresh script function starts with Position -1 and Complete true; the clone must carry the
  // changed values.
  TXIntFuncItem fresh;
  EXPECT_EQ(fresh.Position, -1);
  EXPECT_TRUE(fresh.Complete);
  fresh.Name = "g";
  fresh.Position = 42;
  fresh.Complete = false;
  auto ic = CloneAs(fresh);
  EXPECT_EQ(ic->Position, 42);
  EXPECT_FALSE(ic->Complete);

  // Each item goes into a unique_ptr at once so it is deleted after its check.
  for (const TXLibRootItem* item : std::initializer_list<const TXLibRootItem*>{new TXVarItem, new TXLibItem, new TXTokenItem, new TXFuncParam}) {
    std::unique_ptr<const TXLibRootItem> owner(item);
    EXPECT_EQ(typeid(*item->Clone()), typeid(*item));
  }
}

TEST(CommonLibDefs, AssignAppendsParametersAndCopiesOnlyWhatTheSourceHas)
{
  TXFuncItem target;
  // Assign appends the source's parameters after the target's own and takes the source's table
  // path.
  target.SetParamsFromCommaText("a, b");
  TXFuncItem source;
  source.SetParamsFromCommaText("c");
  source.TablePath = "t";
  target.Assign(source);
  EXPECT_EQ(target.ParamsText(), "a,b,c");
  EXPECT_EQ(target.TablePath, "t");

  TXIntFuncItem script;
  script.Position = 7;
  script.Assign(source); // a plain function has no position to give
  EXPECT_EQ(script.Position, 7);

  TXVarItem var;
  var.TablePath = "keep";
  TXFuncParam param;
  param.Name = "p";
  // A parameter source gives its name but leaves the variable's table path as it was.
  var.Assign(param);
  EXPECT_EQ(var.Name, "p");
  EXPECT_EQ(var.TablePath, "keep");
}

TEST(CommonLibDefs, DisplayTextMarkupAndPadding)
{
  TXFuncItem f;
  f.Name = "Foo";
  f.SetParamsFromCommaText("a,b");
  EXPECT_EQ(f.GetDisplayText(), FuncPrefix + "Foo\\style{-B}(a,b)");

  TXVarItem v;
  v.Name = "gX";
  EXPECT_EQ(v.GetDisplayText(), "\\color{clMaroon}global var\\color{clBlack} \\column{}\\style{+B}gX\\style{-B}");
  TXLibItem l;
  l.Name = "lib";
  EXPECT_EQ(l.GetDisplayText(), "\\color{clGreen}library\\color{clBlack}       \\column{}\\style{+B}lib\\style{-B}");
  TXTokenItem t;
  t.Name = "tok";
  EXPECT_EQ(t.GetDisplayText(), "\\color{clGray}local def\\color{clBlack} \\column{}\\style{+B}tok\\style{-B}");

  // text before the description of length 4k+3 gets one blank, of 4k+1 one blank and two pads
  for (const QString& name : {QStringLiteral("F"), QStringLiteral("Fo"), QStringLiteral("Foo"), QStringLiteral("Fooo")}) {
    TXFuncItem g;
    g.Name = name;
    g.ShortDescription = "Does it";
    const QString head = FuncPrefix + name + "\\style{-B}()";
    const QString text = g.GetDisplayText();
    EXPECT_TRUE(text.startsWith(head));
    EXPECT_TRUE(text.endsWith(DescPart + "Does it"));
    // blanks counts what lies between the parameter list and the description markup, where 7 is
    // the length of "Does it". Counting the markup, the head for "Fo" is 59 + 2 + 10 + 2 = 73
    // characters, so 3 blanks reach 76.
    const qsizetype blanks = text.size() - head.size() - DescPart.size() - 7;
    EXPECT_EQ((head.size() + blanks) % 4, 0) << name.toStdString();
    EXPECT_GE(blanks, 1);
    EXPECT_LE(blanks, 4);
  }
}
