/*
 * Maps Lua string tokens to previewable map file names and chosen paths to inserted Lua text.
 */
#include "core/lua/ULuaFrame_FileNames.h"

QString TLuaFileNames::HintFileName(const QString& stringToken)
{
  // Drops the closing quote and blanks, and mid(1) then drops the opening quote: `"maps/a.txt"`
  // gives maps/a.txt.
  const QString name = stringToken.chopped(qMin<qsizetype>(1, stringToken.size())).trimmed();
  if (!name.endsWith(u".txt", Qt::CaseInsensitive))
    return {};
  return name.mid(1);
}

QString TLuaFileNames::InsertText(const QString& path, const QString& mapFolder, bool useGetMapDataPath)
{
  if (useGetMapDataPath && !mapFolder.isEmpty() && path.startsWith(mapFolder, Qt::CaseInsensitive))
    return QStringLiteral("GetMapDataPath()..\"%1\"").arg(path.mid(mapFolder.size()));
  return QStringLiteral("\"/%1\"").arg(path);
}
