/*
 * Reads the map description's XML. SelectNode evaluates an XPath on a parsed document and gives
 * the first matching tree node; GetScriptFileName follows the description's MapScript reference
 * into the script XML, loaded through the map manager, and resolves its FileName into a map path,
 * which ScriptMapPath gives without a leading "/".
 */
#include "core/map/UMapXDB.h"
#include "core/base/UErrors.h"
#include "core/map/UMapManager.h"
#include "core/settings/UDKConsts.h"

#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

namespace {

void CollectXPathError(void* userData, xmlErrorPtr error)
{
  // One expression may report several errors; only the first is kept for the message.
  auto* message = static_cast<QString*>(userData);
  if (message->isEmpty() && error && error->message)
    *message = QString::fromUtf8(error->message).trimmed();
}

QString AttributeAt(const TXmlDocument& document, const char* xpath)
{
  return XmlNodeText(TMapXDB::SelectNode(document, QString::fromLatin1(xpath)));
}

} // namespace

xmlNodePtr TMapXDB::SelectNode(const TXmlDocument& document, const QString& xpath)
{
  std::unique_ptr<xmlXPathContext, void (*)(xmlXPathContextPtr)> context(xmlXPathNewContext(document.Doc()),
                                                                          xmlXPathFreeContext);
  if (!context)
    throw EKmseError(DKConsts().SOUT_OF_MEMORY());
  QString message;
  context->node = document.Root();
  context->error = CollectXPathError; // keeps libxml2 from printing to stderr
  context->userData = &message;
  const QByteArray expression = xpath.toUtf8();
  std::unique_ptr<xmlXPathObject, void (*)(xmlXPathObjectPtr)> result(
      xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(expression.constData()), context.get()),
      xmlXPathFreeObject);
  if (!result)
    throw EKmseError(QStringLiteral("Invalid XPath expression \"%1\": %2").arg(xpath, message));
  // A number, string or boolean result, or no node at all, gives nullptr rather than an error.
  if (result->type != XPATH_NODESET || xmlXPathNodeSetIsEmpty(result->nodesetval))
    return nullptr;
  xmlNodePtr node = xmlXPathNodeSetItem(result->nodesetval, 0);
  // Namespace nodes in a result are copies freed with it; only nodes of the tree outlive it.
  return node->type == XML_NAMESPACE_DECL ? nullptr : node;
}

QString TMapXDB::GetScriptFileName() const
{
  if (!FDocument || !FMapManager)
    return {};
  try {
    const QString href = AttributeAt(*FDocument, "/AdvMapDesc/MapScript/@href");
    if (href.isEmpty())
      return {};
    // The part after "#" is dropped: only the file part names the script entry.
    const QString reference = href.section(u'#', 0, 0);
    const std::unique_ptr<TXmlDocument> script = FMapManager->LoadXml(reference);
    if (!script)
      return {};
    const QString fileName = AttributeAt(*script, "/Script/FileName/@href");
    if (fileName.isEmpty() || fileName.startsWith(u'/'))
      return fileName;
    // A relative FileName lies in the script's folder: "/Maps/A/script.xdb" with "s.lua" gives
    // "/Maps/A/s.lua"; a reference without a leading "/" uses the map folder.
    if (reference.startsWith(u'/'))
      return reference.left(reference.lastIndexOf(u'/') + 1) + fileName;
    return FMapManager->MapFolder() + fileName;
  } catch (...) {
    return {};
  }
}

QString TMapXDB::ScriptMapPath() const
{
  QString path = GetScriptFileName().trimmed();
  if (path.startsWith(u'/'))
    path.remove(0, 1);
  return path;
}
