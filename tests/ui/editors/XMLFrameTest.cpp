/*
 * Tests the XML page, which parses bytes into a tree model: elements are rows, attributes are
 * child rows and text becomes a row's value. A filter with several modes keeps only the paths to
 * matching rows, and a read-only text tab shows the decoded source. Bad or hostile input raises
 * EKmseError instead of giving a page. VisibleRows turns the model and the view's expansion state
 * into indented strings for the cases to compare.
 */
#include "core/base/UErrors.h"
#include "core/settings/UDKConsts.h"
#include "ui/editors/UXMLFrame.h"
#include "ui/editors/UXMLFrame_TreeModel.h"

#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>

// Lets gtest print QStrings in failure messages as quoted text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// The expected rows show that the root element and its id attribute are not rows, the comment
// becomes "#comment", and the processing instruction gives no row.
const char* const Descriptor = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<AdvMapDesc id="root-only">
  <Name>Sample map</Name>
  <MapScript href="MapScript.xdb#xpointer(/Script)"/>
  <Objects>
    <Item><Shared href="/Obj/Tree.xdb"/><Pos x="1" y="2"/></Item>
    <Item><Caption lang="en">Lake of hrefs</Caption></Item>
  </Objects>
  <!-- note -->
  <?editor keep?>
</AdvMapDesc>
)xml";

// The rows a user sees: expanded parents show their children, matches are marked "*" while a
// filter is set.
QStringList VisibleRows(TXMLFrame& frame)
{
  auto* tree = frame.findChild<QTreeView*>(QStringLiteral("vstData"));
  const TXmlTreeModel* model = frame.TreeModel();
  QStringList rows;
  // A std::function lets the lambda call itself for expanded children.
  std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int depth) {
    for (int r = 0; r < model->rowCount(parent); ++r) {
      const QModelIndex index = model->index(r, 0, parent);
      const RNodeData data = model->NodeData(index);
      QString row = QString(depth * 2, u' ') + data.Name;
      if (!data.Value.isEmpty())
        row += u'=' + data.Value;
      if (!model->FilterText().isEmpty() && model->IsMatch(index))
        row += QStringLiteral(" *");
      rows << row;
      // The walk follows the view's expansion, so children of collapsed rows do not appear.
      if (tree->isExpanded(index))
        walk(index, depth + 1);
    }
  };
  walk({}, 0);
  return rows;
}

std::unique_ptr<TXMLFrame> Loaded(const QByteArray& content, const QString& path = QStringLiteral("Maps/A/map.xdb"))
{
  auto frame = std::make_unique<TXMLFrame>();
  frame->LoadDocument(path, content);
  return frame;
}

// The filter-mode action is found by its object name, as the cases below name it.
void SetMode(TXMLFrame& frame, const char* item)
{
  frame.findChild<QAction*>(QLatin1String(item))->trigger();
}

} // namespace

TEST(XMLFrame, WholeTreeExpandedWithoutFilter)
{
  auto frame = Loaded(Descriptor);
  const QStringList expected = {
      "Name=Sample map",
      "MapScript",
      "  href=MapScript.xdb#xpointer(/Script)",
      "Objects",
      "  Item",
      "    Shared",
      "      href=/Obj/Tree.xdb",
      "    Pos",
      "      x=1",
      "      y=2",
      "  Item",
      "    Caption=Lake of hrefs",
      "      lang=en",
      "#comment",
  };
  EXPECT_EQ(VisibleRows(*frame), expected);
  // the comment carries the attribute icon and no value
  const TXmlTreeModel* model = frame->TreeModel();
  const QModelIndex comment = model->index(model->rowCount() - 1, 0);
  // 8 is the DOM node type for comments.
  EXPECT_EQ(model->NodeData(comment).NodeType, 8);
  EXPECT_EQ(model->data(comment, Qt::DecorationRole).value<QIcon>().cacheKey(),
            model->data(model->index(0, 0, model->index(1, 0)), Qt::DecorationRole).value<QIcon>().cacheKey());
}

TEST(XMLFrame, FilterModesKeepPathsToMatches)
{
  struct {
    const char* Item;
    const char* Text;
    QStringList Rows;
  } cases[] = {
      {"N1231", "HREF",
       {"MapScript", "  href=MapScript.xdb#xpointer(/Script) *", "Objects", "  Item", "    Shared",
        "      href=/Obj/Tree.xdb *"}},
      // a matching element keeps its attributes; its own children stay collapsed
      {"N2341", "hrefs", {"Objects", "  Item", "    Caption=Lake of hrefs *"}},
      {"N3451", "tree",
       {"Objects", "  Item", "    Shared", "      href=/Obj/Tree.xdb *"}},
      {"N3451", "caption", {"Objects", "  Item", "    Caption=Lake of hrefs *"}},
      {"N1231", "nothing-here", {}},
  };
  auto frame = Loaded(Descriptor);
  auto* edit = frame->findChild<QLineEdit*>(QStringLiteral("edtFilter"));
  for (const auto& c : cases) {
    edit->setText(QString::fromUtf8(c.Text));
    SetMode(*frame, c.Item);
    EXPECT_EQ(VisibleRows(*frame), c.Rows) << c.Item << " " << c.Text;
  }
  // the collapsed matching element still holds its attribute
  edit->setText(QStringLiteral("hrefs"));
  SetMode(*frame, "N2341");
  const TXmlTreeModel* model = frame->TreeModel();
  // In the filtered model the only top row is Objects; its row 0 is the second Item, and that
  // Item's row 0 is Caption.
  const QModelIndex caption = model->index(0, 0, model->index(0, 0, model->index(0, 0)));
  ASSERT_EQ(model->rowCount(caption), 1);
  EXPECT_EQ(model->NodeData(model->index(0, 0, caption)).Name, QStringLiteral("lang"));
  // The attribute is kept under the match but is not itself a match.
  EXPECT_FALSE(model->IsMatch(model->index(0, 0, caption)));
}

TEST(XMLFrame, FilterAppliesOnEnterOnly)
{
  auto frame = Loaded(Descriptor);
  auto* edit = frame->findChild<QLineEdit*>(QStringLiteral("edtFilter"));
  const QStringList all = VisibleRows(*frame);
  // Typed text is applied only on Return, and the stored filter has the spaces around it trimmed
  // off.
  QTest::keyClicks(edit, QStringLiteral("  href "));
  QTest::keyClick(edit, Qt::Key_F, Qt::AltModifier); // a command key, not typing
  EXPECT_EQ(edit->text(), QStringLiteral("  href "));
  EXPECT_EQ(VisibleRows(*frame), all);
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(frame->TreeModel()->FilterText(), QStringLiteral("href"));
  // Eight rows: MapScript, its href, Objects, the first Item, Shared, its href, the second Item
  // and its Caption.
  EXPECT_EQ(VisibleRows(*frame).size(), 8); // names and values: "Lake of hrefs" too
  // bold marks matches only while a filter is set
  const QModelIndex href = frame->TreeModel()->index(0, 0, frame->TreeModel()->index(0, 0));
  EXPECT_TRUE(frame->TreeModel()->data(href, Qt::FontRole).value<QFont>().bold());
}

TEST(XMLFrame, XPathItemCannotBeChosen)
{
  auto frame = Loaded(Descriptor);
  auto* xpath = frame->findChild<QAction*>(QStringLiteral("N5671"));
  ASSERT_TRUE(xpath);
  EXPECT_FALSE(xpath->isEnabled());
  // Triggering a disabled action does nothing, so the default mode and its checked item stay.
  xpath->trigger();
  EXPECT_EQ(frame->FilterMode(), fmNamesAndValues);
  EXPECT_TRUE(frame->findChild<QAction*>(QStringLiteral("N3451"))->isChecked());
}

TEST(XMLFrame, RootAttributesAloneGiveEmptyTree)
{
  auto frame = Loaded(R"(<Root a="1" b="2"/>)");
  EXPECT_TRUE(VisibleRows(*frame).isEmpty());
}

TEST(XMLFrame, NamesValuesAndEncodings)
{
  const QString cyr = QStringLiteral("Карта");
  struct {
    const char* Name;
    QByteArray Bytes;
    QStringList Rows;
  } cases[] = {
      {"white space kept", "<r><a>  x \n y </a><b> <c/> </b></r>", {"a=  x \n y ", "b", "  c"}},
      {"namespaces", R"(<r><x:a xmlns:x="urn:x" x:b="1"/></r>)", {"x:a", "  xmlns:x=urn:x", "  x:b=1"}},
      {"cdata is text", "<r><a><![CDATA[<raw>]]></a></r>", {"a=<raw>"}},
      {"windows-1251", "<?xml version=\"1.0\" encoding=\"windows-1251\"?><r><a>\xCA\xE0\xF0\xF2\xE0</a></r>",
       {"a=" + cyr}},
      {"utf-16 with mark", QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(u"<r><a>Карта</a></r>"), 38),
       {"a=" + cyr}},
      {"internal entity", "<!DOCTYPE r [<!ELEMENT r (a)><!ELEMENT a (#PCDATA)><!ENTITY e \"ent\">]><r><a>&e;</a></r>",
       {"a=ent"}},
  };
  for (const auto& c : cases) {
    std::unique_ptr<TXMLFrame> frame;
    // ASSERT rather than EXPECT, so a failed load stops before a null frame is used.
    ASSERT_NO_THROW(frame = Loaded(c.Bytes)) << c.Name;
    EXPECT_EQ(VisibleRows(*frame), c.Rows) << c.Name;
  }
  // the text view shows the source decoded by its own encoding
  auto frame = Loaded("<?xml version=\"1.0\" encoding=\"windows-1251\"?><r>\xCA\xE0\xF0\xF2\xE0</r>");
  frame->findChild<QTabBar*>(QStringLiteral("JvTabBar1"))->setCurrentIndex(1);
  const QString text = frame->GetTextEditor()->text();
  EXPECT_TRUE(text.endsWith(QStringLiteral("<r>Карта</r>"))) << text.toStdString();
}

TEST(XMLFrame, BadInputRaisesErrorWithoutPage)
{
  const QByteArray deep = QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000);
  // Each of the eleven levels refers to the one below ten times, so &l11; would expand to 10^11
  // copies of the 30-character base.
  QByteArray bomb = "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY l0 \"lollollollollollollollollollol\">";
  for (int i = 1; i < 12; ++i)
    bomb += QStringLiteral("<!ENTITY l%1 \"%2\">").arg(i).arg(QStringLiteral("&l%1;").arg(i - 1).repeated(10)).toUtf8();
  bomb += "]><l>&l11;</l>";
  struct {
    const char* Name;
    QByteArray Bytes;
  } cases[] = {
      {"empty", ""},
      {"not closed", "<r><a></r>"},
      {"binary", QByteArray("\x00\x01\xFF\xFE<r/>", 9)},
      {"deeply nested", deep},
      {"entity bomb", bomb},
      {"undeclared entity", "<r>&nope;</r>"},
      {"invalid against its DTD", "<!DOCTYPE r [<!ELEMENT r EMPTY>]><r><a/></r>"},
  };
  for (const auto& c : cases) {
    TXMLFrame frame;
    try {
      // A case that loads is a failure; a case that throws must carry a message. Other exception
      // types are not caught.
      frame.LoadDocument(QStringLiteral("bad.xdb"), c.Bytes);
      ADD_FAILURE() << c.Name << " loaded";
    } catch (const EKmseError& e) {
      EXPECT_FALSE(QString::fromUtf8(e.what()).isEmpty()) << c.Name;
    }
  }
}

TEST(XMLFrame, ExternalEntityIsNotRead)
{
  // Passing needs either a refused document or the entity expanding to nothing, which leaves
  // "a=[]".
  const QByteArray doc = "<!DOCTYPE r [<!ELEMENT r (a)><!ELEMENT a (#PCDATA)><!ENTITY x SYSTEM \"file:///etc/hostname\">]><r><a>[&x;]</a></r>";
  std::unique_ptr<TXMLFrame> frame;
  try {
    frame = Loaded(doc);
  } catch (const EKmseError&) {
    return; // refusing the document is as good
  }
  const QStringList rows = VisibleRows(*frame);
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0], QStringLiteral("a=[]"));
}

TEST(XMLFrame, TextViewIsTheEditorOnlyWhileShown)
{
  auto frame = Loaded(Descriptor, QStringLiteral("Maps/A/map.xdb"));
  EXPECT_EQ(frame->GetCaption(), QStringLiteral("map.xdb"));
  EXPECT_EQ(frame->GetFileName(), QStringLiteral("Maps/A/map.xdb"));
  EXPECT_EQ(frame->GetImageIndex(), 3);
  EXPECT_FALSE(frame->IsModified());
  EXPECT_FALSE(frame->Save());
  // While the tree tab is shown there is no text editor and the capabilities are 0; the text tab
  // brings both.
  EXPECT_EQ(frame->GetTextEditor(), nullptr);
  EXPECT_EQ(frame->GetEditorCaps(), 0);

  auto* tabs = frame->findChild<QTabBar*>(QStringLiteral("JvTabBar1"));
  tabs->setCurrentIndex(1);
  QsciScintilla* editor = frame->GetTextEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(frame->GetEditorCaps(), capText);
  EXPECT_TRUE(editor->isReadOnly());
  EXPECT_EQ(editor->text(), QString::fromUtf8(Descriptor));
  EXPECT_EQ(editor->marginType(0), QsciScintilla::NumberMargin); // line numbers like the other text views
  EXPECT_GT(editor->marginWidth(0), 0);
  tabs->setCurrentIndex(0);
  EXPECT_EQ(frame->GetTextEditor(), nullptr);
}

TEST(XMLFrame, FilterSearchesValuesTooAndSaysWhenNothingMatches)
{
  auto frame = Loaded(Descriptor);
  auto* edit = frame->findChild<QLineEdit*>(QStringLiteral("edtFilter"));
  // The label is hidden while rows are shown, shows the no-match text when a filter leaves
  // nothing, and hides again once the filter is cleared.
  auto* noMatch = frame->findChild<QLabel*>(QStringLiteral("lblNoMatch"));
  ASSERT_TRUE(noMatch);
  edit->setText(QStringLiteral("xdb")); // only in values
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(VisibleRows(*frame), (QStringList{"MapScript", "  href=MapScript.xdb#xpointer(/Script) *", "Objects",
                                              "  Item", "    Shared", "      href=/Obj/Tree.xdb *"}));
  EXPECT_TRUE(noMatch->isHidden());
  edit->setText(QStringLiteral("txt"));
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_TRUE(VisibleRows(*frame).isEmpty());
  EXPECT_FALSE(noMatch->isHidden());
  EXPECT_EQ(noMatch->text(), DKConsts().SXML_NO_MATCH());
  edit->clear();
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_TRUE(noMatch->isHidden());
}
