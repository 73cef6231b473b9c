#pragma once
#include "core/libs/UAbstractLibParser.h"

#include <memory>
#include <vector>

class TXmlDocument;

// A library read from a definition file (.xlib): an XML document whose root's direct
// "function", "variable" and "library" children are the items.
class TXLibFileParser : public TAbstractLibParser {
public:
  TXLibFileParser();
  ~TXLibFileParser() override;

  TXLibRootTableItem* Items(int index) const override { return FItems.at(size_t(index)).get(); }
  QString GetLibName() const override { return FLibName; }
  const QStringList& GetTables() const override { return FTables; }
  // Raises EKmseError with the XML parser's message; the items are then empty.
  void Load(const QByteArray& content, const QString& defaultName) override;
  int Count() const override { return int(FItems.size()); }

private:
  void AddItemsFor(const xmlNode* element, TXLibItemClass itemClass);

  std::vector<std::unique_ptr<TXLibRootTableItem>> FItems;
  QStringList FTables;
  std::unique_ptr<TXmlDocument> FDocument;
  QString FLibName;
};
