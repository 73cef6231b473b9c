/*
 * Reads a .xlib XML document into library items. Load parses the document, takes the library name
 * from the root's "name" attribute or else the default name, and builds an item for each direct
 * child whose element appears in the table. The root's "runtime" flag is applied last. AddItemsFor
 * stores the loaded item, then one copy per alias.
 */
#include "core/libs/UXLibFileParser.h"
#include "core/base/UXmlDocument.h"

namespace {

struct TElementClass {
  const char16_t* ElementName;
  TXLibItemClass ItemClass;
};

// Element names are matched without regard to case; an element not in this table is skipped.
const TElementClass ElementTable[] = {
  {u"function", CreateLibItem<TXFuncItem>},
  {u"variable", CreateLibItem<TXVarItem>},
  {u"library", CreateLibItem<TXLibItem>},
};

TXLibItemClass ClassForElement(const QString& name)
{
  for (const auto& row : ElementTable)
    if (name.compare(QStringView(row.ElementName), Qt::CaseInsensitive) == 0)
      return row.ItemClass;
  return nullptr;
}

// The cast holds because each factory in ElementTable makes a TXLibRootTableItem subclass.
std::unique_ptr<TXLibRootTableItem> AsTableItem(std::unique_ptr<TXLibRootItem> item)
{
  return std::unique_ptr<TXLibRootTableItem>(static_cast<TXLibRootTableItem*>(item.release()));
}

} // namespace

TXLibFileParser::TXLibFileParser() = default;
TXLibFileParser::~TXLibFileParser() = default;

void TXLibFileParser::Load(const QByteArray& content, const QString& defaultName)
{
  FTables.clear();
  FItems.clear();
  // The old document is freed before the parse; when ParseOrThrow throws, the parser stays empty.
  FDocument.reset();
  FDocument = TXmlDocument::ParseOrThrow(content);
  const xmlNode* root = FDocument->Root();
  xmlChar* name = xmlGetNoNsProp(root, reinterpret_cast<const xmlChar*>("name"));
  FLibName = XmlText(name);
  xmlFree(name);
  if (FLibName.isEmpty())
    FLibName = defaultName;
  xmlChar* runTime = xmlGetNoNsProp(root, reinterpret_cast<const xmlChar*>("runtime"));
  const bool allRunTime = IsFlagSet(XmlText(runTime));
  xmlFree(runTime);
  for (const xmlNode* child = root->children; child; child = child->next)
    if (child->type == XML_ELEMENT_NODE)
      if (TXLibItemClass itemClass = ClassForElement(XmlText(child->name)))
        AddItemsFor(child, itemClass);
  // Applied after all the items, so the alias copies get the flag as well.
  if (allRunTime)
    for (const std::unique_ptr<TXLibRootTableItem>& item : FItems)
      item->RunTime = true;
}

void TXLibFileParser::AddItemsFor(const xmlNode* element, TXLibItemClass itemClass)
{
  std::unique_ptr<TXLibRootTableItem> item = AsTableItem(itemClass());
  item->LoadFromXML(element);
  QStringList aliases;
  const bool hasAliases = item->GetAliases(&aliases);
  // The reference stays valid after the move, because the vector now owns the same object.
  const TXLibRootTableItem& first = *item;
  FItems.push_back(std::move(item));
  if (!hasAliases)
    return;
  // Each alias item is the first item under the alias's name. Copying the loaded item instead of
  // loading the element again keeps a name with thousands of aliases linear.
  for (const QString& alias : aliases) {
    std::unique_ptr<TXLibRootTableItem> copy = AsTableItem(first.Clone());
    copy->Aliases = QStringList(); // clear() would allocate a list as large as the shared one
    copy->TablePath.clear();
    copy->PresetName = alias;
    // With PresetName set, ApplyName gives the copy the alias as its name.
    copy->ApplyName(QString());
    FItems.push_back(std::move(copy));
  }
}
