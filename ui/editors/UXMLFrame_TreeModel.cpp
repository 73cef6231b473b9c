/*
 * Exposes a libxml2 document as a two-column Qt item model, with names in column 0 and values in
 * column 1. ApplyFilter rebuilds a flat vector FNodes through TBuilder, which walks the DOM
 * depth-first, appends each node and drops the unkept ones by truncating the vector. Link then
 * gives every node its row and a contiguous range of child positions in FChildren. Each index
 * carries its node's position in FNodes as its internal id, so all indexes are stale after a
 * reset. Names and values are computed on demand from the stored libxml pointers, so the document
 * must stay alive while the model holds nodes; SetDocument(nullptr) empties it.
 */
#include "ui/editors/UXMLFrame_TreeModel.h"
#include "core/base/UXmlDocument.h"

#include <QFont>

namespace {

// kOther covers comments, CDATA sections and any other child that is neither an element nor text.
enum TKind : quint8 { kElement, kAttribute, kNamespace, kOther };

// True only for an element with at least one child where every child is text or CDATA; such an
// element shows its text as its value and gets no child rows.
bool HoldsOnlyText(const xmlNode* element)
{
  if (!element->children)
    return false;
  for (const xmlNode* c = element->children; c; c = c->next)
    if (c->type != XML_TEXT_NODE && c->type != XML_CDATA_SECTION_NODE)
      return false;
  return true;
}

QString QualifiedName(const xmlNs* ns, const xmlChar* name)
{
  // A prefix "xs" and name "element" give "xs:element".
  if (ns && ns->prefix)
    return XmlText(ns->prefix) + u':' + XmlText(name);
  return XmlText(name);
}

// DOM node names of the nodes that are neither elements nor attributes.
QString OtherName(const xmlNode* node)
{
  switch (node->type) {
  case XML_COMMENT_NODE: return QStringLiteral("#comment");
  case XML_CDATA_SECTION_NODE: return QStringLiteral("#cdata-section");
  // Other node types show their libxml name, or "#node" when they have none.
  default: return node->name ? XmlText(node->name) : QStringLiteral("#node");
  }
}

} // namespace

struct TXmlTreeModel::TNode {
  // Which of the three types it points to is decided by Kind.
  const void* Xml;   // xmlNode, xmlAttr, or xmlNs for a namespace declaration
  int Parent;        // -1 at the top level
  // Row is the position among the parent's kept children, and ChildStart with ChildCount is a
  // range in FChildren; Link fills all three.
  int Row = 0;
  int ChildStart = 0;
  int ChildCount = 0;
  quint8 Kind;
  bool TextOnly;     // an element holding nothing but text
  // Whether the node passed the filter test itself, regardless of its ancestors.
  bool Match = false;
};

// One pass of the filter over the document, following the rules of the filtered tree: a
// matching node keeps all its attributes and descendants, a non-matching one only the path
// to what matches below it.
struct TXmlTreeModel::TBuilder {
  TXmlTreeModel& M;
  // The cache is made fresh for each pass, so it always reflects the current filter text.
  QHash<const void*, bool> NameMatches; // by interned name pointer

  // Names repeat throughout a document: their test is done once per interned name.
  bool Matches(const TNode& node)
  {
    const QString& text = M.FFilterText;
    const int mode = M.FFilterMode;
    // An empty text or the XPath mode lets every node match.
    if (text.isEmpty() || mode == fmXPath)
      return true;
    const xmlNode* x = static_cast<const xmlNode*>(node.Xml);
    // Only unprefixed element and attribute names use the cache; prefixed names, namespaces and
    // other kinds take the full test.
    const bool plainName = (node.Kind == kElement || node.Kind == kAttribute) && !(x->ns && x->ns->prefix);
    if (plainName && mode != fmValues) {
      auto it = NameMatches.constFind(x->name);
      if (it == NameMatches.constEnd())
        it = NameMatches.insert(x->name, XmlText(x->name).contains(text, Qt::CaseInsensitive));
      // A name hit is enough; in names-only mode a miss is final, while in names-and-values mode
      // the full test also looks at the value.
      if (*it)
        return true;
      if (mode == fmNames)
        return false;
    }
    return TXmlTreeModel::Matches(M.DataOf(node), text, mode);
  }

  int Add(const void* xml, quint8 kind, int parent, bool textOnly)
  {
    // Match is computed on the node already stored, since the full test reads from the node
    // itself.
    M.FNodes.push_back(TNode{xml, parent, 0, 0, 0, kind, textOnly, false});
    TNode& node = M.FNodes.back();
    node.Match = Matches(node);
    return int(M.FNodes.size()) - 1;
  }

  // Adds an attribute-like node when its element matched or it matches itself; true when it
  // was kept for its own match.
  bool AddAttribute(const void* xml, quint8 kind, int parent, bool elementMatched)
  {
    // Always appended first. When its element matched it stays but reports false; otherwise it
    // stays only if it matches itself, and popping it is possible because nothing was appended
    // after it.
    const int self = Add(xml, kind, parent, false);
    if (elementMatched)
      return false;
    if (M.FNodes[self].Match)
      return true;
    M.FNodes.pop_back();
    return false;
  }

  bool AddChildren(const xmlNode* parent, int treeParent, bool ancestorMatched)
  {
    // Starts as ancestorMatched, so every node under a matching ancestor counts as kept.
    bool result = ancestorMatched;
    for (const xmlNode* c = parent->children; c; c = c->next) {
      // Text nodes and processing instructions never become rows; the text of text-only elements
      // appears as their value.
      if (c->type == XML_TEXT_NODE || c->type == XML_PI_NODE)
        continue;
      const bool element = c->type == XML_ELEMENT_NODE;
      const bool textOnly = element && HoldsOnlyText(c);
      // The vector's size before this child: resizing back to it removes the child with every
      // attribute and descendant appended after it.
      const size_t mark = M.FNodes.size();
      const int self = Add(c, element ? kElement : kOther, treeParent, textOnly);
      // A match anywhere above keeps this node, so a matching node keeps its whole subtree.
      const bool matched = ancestorMatched || M.FNodes[self].Match;
      bool kept = false;
      if (element) {
        for (const xmlNs* ns = c->nsDef; ns; ns = ns->next)
          kept |= AddAttribute(ns, kNamespace, self, matched);
        for (const xmlAttr* a = c->properties; a; a = a->next)
          kept |= AddAttribute(a, kAttribute, self, matched);
        if (!textOnly && c->children)
          kept |= AddChildren(c, self, matched);
      }
      // With the names filter "id", <a><b id="1"/><c/></a> keeps a, b and the attribute id; c
      // matches nothing and is cut back to its mark.
      if (matched || kept)
        result = true;
      else
        M.FNodes.resize(mark);
    }
    return result;
  }
};

TXmlTreeModel::TXmlTreeModel(QObject* parent)
    : QAbstractItemModel(parent), FNameHeader(QStringLiteral("Элемент/Атрибут")),
      FValueHeader(QStringLiteral("Значение"))
{
}

TXmlTreeModel::~TXmlTreeModel() = default;

void TXmlTreeModel::SetDocument(const TXmlDocument* document)
{
  beginResetModel();
  FDocument = document;
  FNodes.clear();
  FChildren.clear();
  FRootChildStart = FRootChildCount = 0;
  FNames.clear();
  endResetModel();
}

void TXmlTreeModel::ApplyFilter(const QString& text, int mode)
{
  beginResetModel();
  // Trimmed, so " id " filters like "id".
  FFilterText = text.trimmed();
  FFilterMode = mode;
  FNodes.clear();
  if (FDocument && FDocument->Root()) {
    TBuilder builder{*this, {}};
    // The children of Root() become the top-level rows, with parent -1.
    builder.AddChildren(FDocument->Root(), -1, false);
  }
  // Runs even without a document, leaving an empty tree with zero top-level rows.
  Link();
  endResetModel();
}

// Gives every node its row and the contiguous list of its children, in document order.
void TXmlTreeModel::Link()
{
  const int n = int(FNodes.size());
  // During counting, children of parent p are counted in slot p + 2, so that after the running sum
  // start[p + 1] is where they begin. For nodes 0 (top), 1 and 2 (both under 0) and 3 (top), the
  // counts [0,2,2,0,0,0] sum to [0,2,4,4,4,4]: the top rows occupy 0–1 and node 0's children 2–3.
  std::vector<int> start(size_t(n) + 2, 0); // slot p + 1 for parent p, slot 0 for the top
  for (const TNode& node : FNodes)
    ++start[size_t(node.Parent) + 2];
  for (size_t k = 1; k < start.size(); ++k)
    start[k] += start[k - 1];
  FChildren.assign(size_t(n), 0);
  // One write cursor per slot, starting at that slot's first position.
  std::vector<int> next(start.begin(), start.end() - 1);
  for (int i = 0; i < n; ++i) {
    TNode& node = FNodes[size_t(i)];
    const size_t slot = size_t(node.Parent + 1);
    // Nodes are in document order, so the order of filling is the sibling order.
    node.Row = next[slot] - start[slot];
    FChildren[size_t(next[slot]++)] = i;
  }
  for (int i = 0; i < n; ++i) {
    FNodes[size_t(i)].ChildStart = start[size_t(i) + 1];
    FNodes[size_t(i)].ChildCount = start[size_t(i) + 2] - start[size_t(i) + 1];
  }
  FRootChildStart = 0;
  FRootChildCount = n ? start[1] : 0;
}

bool TXmlTreeModel::Matches(const RNodeData& data, const QString& filterText, int mode)
{
  if (filterText.isEmpty())
    return true;
  switch (mode) {
  case fmNames: return data.Name.contains(filterText, Qt::CaseInsensitive);
  case fmValues: return data.Value.contains(filterText, Qt::CaseInsensitive);
  case fmNamesAndValues:
    return data.Name.contains(filterText, Qt::CaseInsensitive) ||
           data.Value.contains(filterText, Qt::CaseInsensitive);
  // XPath and any unknown mode match everything.
  default: return true;
  }
}

RNodeData TXmlTreeModel::DataOf(const TNode& node) const
{
  RNodeData data;
  switch (node.Kind) {
  case kElement:
  case kAttribute: {
    const xmlNode* x = static_cast<const xmlNode*>(node.Xml);
    // 1 and 2 are libxml's own element and attribute type numbers, the same numbering used for the
    // other kinds below.
    data.NodeType = node.Kind == kElement ? 1 : 2;
    if (x->ns && x->ns->prefix) {
      data.Name = QualifiedName(x->ns, x->name);
    } else {
      // The method is const, so FNames is a cache keyed by name pointer; SetDocument clears it so
      // a new document's pointers never meet old entries.
      auto it = FNames.constFind(x->name);
      if (it == FNames.constEnd())
        it = FNames.insert(x->name, XmlText(x->name));
      data.Name = *it;
    }
    // Other elements show no value.
    if (node.Kind == kAttribute || node.TextOnly)
      data.Value = XmlNodeText(x);
    break;
  }
  case kNamespace: {
    const xmlNs* ns = static_cast<const xmlNs*>(node.Xml);
    data.NodeType = 2;
    // Namespace declarations show as "xmlns:p" or "xmlns", with the namespace URI as their value.
    data.Name = ns->prefix ? QStringLiteral("xmlns:") + XmlText(ns->prefix) : QStringLiteral("xmlns");
    data.Value = XmlText(ns->href);
    break;
  }
  default: {
    const xmlNode* x = static_cast<const xmlNode*>(node.Xml);
    data.NodeType = quint8(x->type);
    data.Name = OtherName(x);
    break;
  }
  }
  return data;
}

const TXmlTreeModel::TNode* TXmlTreeModel::Node(const QModelIndex& index) const
{
  // Indexes of another model, and ids past the current node count, give nullptr.
  if (!index.isValid() || index.model() != this || index.internalId() >= FNodes.size())
    return nullptr;
  return &FNodes[index.internalId()];
}

RNodeData TXmlTreeModel::NodeData(const QModelIndex& index) const
{
  const TNode* node = Node(index);
  return node ? DataOf(*node) : RNodeData{};
}

bool TXmlTreeModel::IsMatch(const QModelIndex& index) const
{
  const TNode* node = Node(index);
  return node && node->Match;
}

QModelIndexList TXmlTreeModel::RowsToExpand(bool* all) const
{
  // Each match marks its ancestors; the walk stops at the first one already marked, so each
  // ancestor is visited once.
  std::vector<char> expand(FNodes.size(), 0);
  for (const TNode& node : FNodes) {
    if (!node.Match)
      continue;
    for (int p = node.Parent; p >= 0 && !expand[size_t(p)]; p = FNodes[size_t(p)].Parent)
      expand[size_t(p)] = 1;
  }
  QModelIndexList rows;
  bool every = true;
  for (size_t i = 0; i < FNodes.size(); ++i) {
    // every turns false as soon as a node with children is not to be expanded, which tells the
    // view whether one expandAll can replace expanding row by row.
    if (expand[i])
      rows.append(createIndex(FNodes[i].Row, 0, quintptr(i)));
    else if (FNodes[i].ChildCount > 0)
      every = false;
  }
  if (all)
    *all = every;
  return rows;
}

void TXmlTreeModel::SetIcons(const QIcon& element, const QIcon& attribute)
{
  FElementIcon = element;
  FAttributeIcon = attribute;
}

void TXmlTreeModel::SetHeaders(const QString& name, const QString& value)
{
  FNameHeader = name;
  FValueHeader = value;
  // Both sections are reported changed, since either caption may have changed.
  emit headerDataChanged(Qt::Horizontal, 0, 1);
}

QModelIndex TXmlTreeModel::index(int row, int column, const QModelIndex& parent) const
{
  if (column < 0 || column > 1 || row < 0)
    return {};
  int start = FRootChildStart, count = FRootChildCount;
  if (parent.isValid()) {
    const TNode* p = Node(parent);
    if (!p)
      return {};
    start = p->ChildStart;
    count = p->ChildCount;
  }
  if (row >= count)
    return {};
  // The internal id is the node's position in FNodes; FChildren maps the parent's row range to it.
  return createIndex(row, column, quintptr(FChildren[size_t(start + row)]));
}

QModelIndex TXmlTreeModel::parent(const QModelIndex& child) const
{
  const TNode* node = Node(child);
  if (!node || node->Parent < 0)
    return {};
  // The parent index always points at column 0 in the parent's own row.
  return createIndex(FNodes[size_t(node->Parent)].Row, 0, quintptr(node->Parent));
}

int TXmlTreeModel::rowCount(const QModelIndex& parent) const
{
  if (!parent.isValid())
    return FRootChildCount;
  const TNode* node = Node(parent);
  // Only column 0 has children, as Qt's tree view expects.
  return node && parent.column() == 0 ? node->ChildCount : 0;
}

int TXmlTreeModel::columnCount(const QModelIndex&) const { return 2; }

QVariant TXmlTreeModel::data(const QModelIndex& index, int role) const
{
  const TNode* node = Node(index);
  if (!node)
    return {};
  switch (role) {
  case Qt::DisplayRole: {
    const RNodeData data = DataOf(*node);
    QString text = index.column() == 0 ? data.Name : data.Value;
    // one row per node: line breaks inside a value would be cut off
    for (QChar& c : text)
      if (c == u'\n' || c == u'\r' || c == u'\t')
        c = u' ';
    return text;
  }
  case Qt::DecorationRole:
    if (index.column() == 0)
      return node->Kind == kElement ? FElementIcon : FAttributeIcon;
    return {};
  case Qt::FontRole:
    // Matches are bold only while a filter is set; with no filter every node matches and nothing
    // would stand out.
    if (!FFilterText.isEmpty() && node->Match) {
      QFont bold;
      bold.setBold(true);
      return bold;
    }
    return {};
  default:
    return {};
  }
}

QVariant TXmlTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
    return {};
  return section == 0 ? FNameHeader : FValueHeader;
}

Qt::ItemFlags TXmlTreeModel::flags(const QModelIndex& index) const
{
  const TNode* node = Node(index);
  if (!node)
    return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Leaves are flagged, so the view draws no expander for them.
  if (node->ChildCount == 0)
    f |= Qt::ItemNeverHasChildren;
  return f;
}
