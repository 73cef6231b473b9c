#pragma once
#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <vector>

class TXmlDocument;

// What one tree row shows: an element (1) or attribute (2) with its name and value.
// Other kept DOM nodes (comments, CDATA sections) carry their own node type.
struct RNodeData {
  quint8 NodeType = 0;
  QString Name;
  QString Value; // an element's text when it holds only text, an attribute's value
};

enum TXmlFilterMode { fmNames = 0, fmValues = 1, fmNamesAndValues = 2, fmXPath = 3 };

// The element/attribute tree of a parsed document, filtered by a search text. Each filter
// rebuilds the tree in one pass over the document into a flat node array; names and values
// are read from the document only when a row is shown or compared.
class TXmlTreeModel : public QAbstractItemModel {
  Q_OBJECT
public:
  explicit TXmlTreeModel(QObject* parent = nullptr);
  ~TXmlTreeModel() override;

  // The document is not owned and must outlive the model (or be replaced before it dies).
  void SetDocument(const TXmlDocument* document);
  void ApplyFilter(const QString& text, int mode);
  QString FilterText() const { return FFilterText; }
  int FilterMode() const { return FFilterMode; }

  static bool Matches(const RNodeData& data, const QString& filterText, int mode);
  RNodeData NodeData(const QModelIndex& index) const;
  // Whether the row matches the filter itself (not only through an ancestor).
  bool IsMatch(const QModelIndex& index) const;
  // The rows to expand so that every matching row is visible, parents before children;
  // *all tells whether that is every row with children.
  QModelIndexList RowsToExpand(bool* all = nullptr) const;

  void SetIcons(const QIcon& element, const QIcon& attribute);
  void SetHeaders(const QString& name, const QString& value);

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
  struct TNode;
  struct TBuilder;
  const TNode* Node(const QModelIndex& index) const;
  RNodeData DataOf(const TNode& node) const;
  void Link();

  const TXmlDocument* FDocument = nullptr;
  QString FFilterText;
  int FFilterMode = fmNames;
  std::vector<TNode> FNodes;     // pre-order
  std::vector<int> FChildren;    // children of each node, contiguous per parent
  int FRootChildStart = 0, FRootChildCount = 0;
  mutable QHash<const void*, QString> FNames; // names by libxml2's interned name pointer
  QIcon FElementIcon, FAttributeIcon;
  QString FNameHeader, FValueHeader;
};
