/*
 * Checks TXLibFileParser, which reads an XML library file. The root's name attribute names the
 * library, and the fallback given to Load is used when it is missing. Each direct item child
 * becomes an item, plus one item for each alias. A second Load replaces the items, and a failed
 * Load throws EKmseError and leaves none.
 */
#include "core/base/UErrors.h"
#include "core/libs/UXLibFileParser.h"

#include <gtest/gtest.h>

namespace {

QStringList FullNames(const TAbstractLibParser& p)
{
  QStringList names;
  for (int i = 0; i < p.Count(); ++i)
    names << p.Items(i)->GetFullName();
  return names;
}

// The comment, the loose text and the unknown element are skipped, element names match in any
// letter case, and the nested Library becomes one item without its inner function.
const char* Sample = R"(<?xml version="1.0" encoding="windows-1251"?>
<lib name=" Game ">
  <function name="Hero.Move|Go" short_description="moves" category="Hero">Moves a hero.
    <param name="hero" short_description="who"/>
    <param name="x"/>
  </function>
  <!-- a comment -->
  text between
  <VARIABLE name="gTurn" short_description="turn"/>
  <Library name="Hero">
    <function name="Nested"/>
  </Library>
  <unknown name="skip"/>
</lib>)";

} // namespace

TEST(XLibFileParser, ReadsDirectItemChildrenWithAliases)
{
  TXLibFileParser p;
  p.Load(Sample, "file");
  // The library name keeps its blanks, unlike item attributes.
  EXPECT_EQ(p.GetLibName(), " Game ");
  EXPECT_TRUE(p.GetTables().isEmpty());
  // The alias "Go" becomes an item of its own with no table path. It takes the function's
  // parameters, descriptions and categories, while only the original lists the alias.
  EXPECT_EQ(FullNames(p), (QStringList{"Hero.Move", "Go", "gTurn", "Hero"}));
  auto* move = dynamic_cast<TXFuncItem*>(p.Items(0));
  auto* go = dynamic_cast<TXFuncItem*>(p.Items(1));
  ASSERT_TRUE(move && go);
  EXPECT_EQ(move->Aliases, QStringList{"Go"});
  EXPECT_TRUE(go->Aliases.isEmpty());
  EXPECT_EQ(go->TablePath, "");
  EXPECT_EQ(go->ParamsText(), "hero,x");
  EXPECT_EQ(go->ShortDescription, "moves");
  EXPECT_EQ(go->Categories, QStringList{"Hero"});
  EXPECT_EQ(go->Description, move->Description);
  EXPECT_TRUE(move->Description.startsWith("Moves a hero.\n    "));
  EXPECT_NE(dynamic_cast<TXVarItem*>(p.Items(2)), nullptr);
  EXPECT_NE(dynamic_cast<TXLibItem*>(p.Items(3)), nullptr);
}

TEST(XLibFileParser, DefaultNameAndEncoding)
{
  TXLibFileParser p;
  p.Load("<lib><function name='f'/></lib>", "fallback");
  EXPECT_EQ(p.GetLibName(), "fallback");
  // texts come out as Unicode whatever the file's declared encoding
  p.Load("<?xml version='1.0' encoding='windows-1251'?><lib name='\xc8\xe3\xf0\xe0'><variable name='v' short_description='\xe4\xe0'/></lib>", "x");
  EXPECT_EQ(p.GetLibName(), QStringLiteral("Игра"));
  EXPECT_EQ(p.Items(0)->ShortDescription, QStringLiteral("да"));
  p.Load("<lib name='\xd0\x98'><variable name='v'/></lib>", "x");
  EXPECT_EQ(p.GetLibName(), QStringLiteral("И"));
}

TEST(XLibFileParser, SecondLoadReplacesAndBrokenInputLeavesNothing)
{
  TXLibFileParser p;
  p.Load(Sample, "a");
  p.Load("<lib><variable name='only'/></lib>", "b");
  EXPECT_EQ(FullNames(p), QStringList{"only"});

  // The bad inputs are empty text, non-XML, an unclosed element and a document with a DOCTYPE.
  // Before each, a good load fills the parser, so a Count of 0 shows that the failure cleared it.
  for (const char* bad : {"", "not xml", "<lib><function name='f'></lib>",
                          "<!DOCTYPE lib [<!ELEMENT lib EMPTY>]><lib><function name='f'/></lib>"}) {
    p.Load("<lib><variable name='v'/></lib>", "b");
    try {
      p.Load(bad, "b");
      ADD_FAILURE() << "accepted: " << bad;
    } catch (const EKmseError& e) {
      EXPECT_FALSE(e.Message().isEmpty());
    }
    EXPECT_EQ(p.Count(), 0) << bad;
  }
}

TEST(XLibFileParser, EmptyRootGivesNoItems)
{
  TXLibFileParser p;
  p.Load("<lib name='x'>text<!-- c --></lib>", "d");
  EXPECT_EQ(p.Count(), 0);
}

TEST(XLibFileParser, ThousandsOfAliasesStayLinear)
{
  QStringList names;
  // The first name is the function and the 19999 others are its aliases; the last one must still
  // carry the function's parameter.
  for (int i = 0; i < 20000; ++i)
    names << QStringLiteral("t%1.f%1").arg(i);
  const QByteArray xml = "<lib><function name='" + names.join('|').toUtf8() + "'><param name='p'/></function></lib>";
  TXLibFileParser p;
  p.Load(xml, "d");
  ASSERT_EQ(p.Count(), 20000);
  EXPECT_EQ(p.Items(19999)->GetFullName(), "t19999.f19999");
  EXPECT_EQ(dynamic_cast<TXFuncItem*>(p.Items(19999))->ParamsText(), "p");
}
