/*
 * Checks TLuaSrcLibFileParser, which reads Lua script text and lists each function defined in it
 * as a TXIntFuncItem, then a TXLibItem for each table path those names use. Load takes bytes and
 * decodes them by byte-order mark, or else from the legacy code page; LoadText takes text that is
 * already decoded.
 */
#include "core/libs/ULuaSrcLibFileParser.h"

#include <gtest/gtest.h>

TEST(LuaSrcLibFileParser, ScriptFunctionsThenTheirTables)
{
  TLuaSrcLibFileParser p;
  p.LoadText("function a.b(x) end\nlocal function c() end\nfunction t.u.v(...) end", "Maps/x.lua");
  EXPECT_EQ(p.GetLibName(), "Maps/x.lua");
  EXPECT_TRUE(p.GetTables().isEmpty());
  // The three functions come first in text order, the local one included, then the tables a, t and
  // t.u. A dotted name stays whole in Name with an empty TablePath.
  ASSERT_EQ(p.Count(), 6);
  const QStringList expected{"a.b", "c", "t.u.v", "a", "t", "t.u"};
  for (int i = 0; i < p.Count(); ++i)
    EXPECT_EQ(p.Items(i)->Name, expected[i]);
  auto* ab = dynamic_cast<TXIntFuncItem*>(p.Items(0));
  ASSERT_NE(ab, nullptr);
  EXPECT_EQ(ab->TablePath, "");
  EXPECT_EQ(ab->ParamsText(), "x");
  EXPECT_TRUE(ab->Complete);
  EXPECT_EQ(ab->Position, 0);
  auto* varargs = dynamic_cast<TXIntFuncItem*>(p.Items(2));
  EXPECT_EQ(varargs->ParamsText(), "...");
  EXPECT_TRUE(varargs->Complete);
  EXPECT_NE(dynamic_cast<TXLibItem*>(p.Items(3)), nullptr);

  p.LoadText("", "y");
  EXPECT_EQ(p.Count(), 0);
}

TEST(LuaSrcLibFileParser, BytesInLegacyCodePageOrWithByteOrderMark)
{
  TLuaSrcLibFileParser p;
  p.Load("-- \xcf\xf0\xe8\xe2\xe5\xf2\nfunction f() end", "s");
  EXPECT_EQ(p.SourceText(), QStringLiteral("-- Привет\nfunction f() end"));
  ASSERT_EQ(p.Count(), 1);
  // Position is counted in the decoded text: three characters, six letters and a newline put the
  // function at 10.
  EXPECT_EQ(dynamic_cast<TXIntFuncItem*>(p.Items(0))->Position, 10);

  const QString text = QStringLiteral("-- Привет\nfunction g() end");
  QByteArray utf16("\xff\xfe");
  utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  p.Load(utf16, "s");
  EXPECT_EQ(p.SourceText(), text);
  // A UTF-8 byte-order mark is also recognised and dropped.
  p.Load("\xef\xbb\xbf" + text.toUtf8(), "s");
  EXPECT_EQ(p.SourceText(), text);
  EXPECT_EQ(p.Items(0)->Name, "g");
}
