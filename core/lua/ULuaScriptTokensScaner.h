#pragma once
#include "core/libs/UCommonLibDefs.h"

#include <QSet>
#include <memory>
#include <vector>

class TAbstractLibParser;

// The distinct words of a script (strings and comments included), for completion: the text is
// cut at a fixed set of delimiters; keywords and one-character words are dropped.
class TLuaScriptTokensScaner {
public:
  void Scan(const QString& text);
  int Count() const { return int(FItems.size()); }
  TXTokenItem* Items(int index) const { return FItems.at(size_t(index)).get(); }
  // Drops every word that names an item of the parser (without regard to letter case).
  void RemoveKnown(const TAbstractLibParser& parser);
  // The same for several parsers at once: names already case-folded.
  void RemoveKnown(const QSet<QString>& caseFoldedNames);

private:
  std::vector<std::unique_ptr<TXTokenItem>> FItems; // in case-insensitive alphabetical order
  std::vector<QString> FKeys; // each item's name case-folded
};
