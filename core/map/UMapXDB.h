#pragma once
#include "core/base/UXmlDocument.h"

#include <QString>
#include <memory>

class TMapManager;

// Follows the map descriptor to the map's Lua script: map.xdb names a script descriptor
// ("/AdvMapDesc/MapScript/@href"), which names the script ("/Script/FileName/@href").
// Holds the parsed descriptor while the map stays open.
class TMapXDB {
public:
  explicit TMapXDB(const TMapManager* mapManager) : FMapManager(mapManager) {} // not owned

  void SetDocument(std::unique_ptr<TXmlDocument> document) { FDocument = std::move(document); }
  const TXmlDocument* Document() const { return FDocument.get(); }

  // The map path of the script as the descriptors give it (a leading "/" kept), or empty.
  // Never raises: any failure on the way gives an empty result.
  QString GetScriptFileName() const;
  // The same, trimmed and without one leading "/": the path to open in a page.
  QString ScriptMapPath() const;

  // The first node the XPath expression selects, evaluated with the document element as the
  // context node; nullptr when it selects none. An invalid expression raises EKmseError.
  static xmlNodePtr SelectNode(const TXmlDocument& document, const QString& xpath);

private:
  const TMapManager* FMapManager;
  std::unique_ptr<TXmlDocument> FDocument;
};
