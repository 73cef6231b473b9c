#pragma once
#include "core/libs/UAbstractLibParser.h"

#include <memory>
#include <vector>

class TLuaScriptFunctionsScaner;

// A Lua script read as a library: its function definitions, then the tables of its dotted
// function names (`a`, `a.b` for `a.b.c`) as library items.
class TLuaSrcLibFileParser : public TAbstractLibParser {
public:
  TXLibRootTableItem* Items(int index) const override { return FItems.at(size_t(index)).get(); }
  QString GetLibName() const override { return FLibName; }
  const QStringList& GetTables() const override { return FTables; }
  // Bytes with a byte-order mark are decoded by it, others in the legacy code page.
  void Load(const QByteArray& content, const QString& name) override;
  void LoadText(const QString& text, const QString& name);
  // The same from a scan of the text done already (the page's outline has one).
  void LoadScan(const TLuaScriptFunctionsScaner& scan, const QString& name);
  int Count() const override { return int(FItems.size()); }

  const QString& SourceText() const { return FSource; }
  // Script bytes as text: a byte-order mark names the encoding, else the legacy code page.
  static QString DecodeSource(const QByteArray& content);

private:
  std::vector<std::unique_ptr<TXLibRootTableItem>> FItems;
  QStringList FTables;
  QString FSource;
  QString FLibName;
};
