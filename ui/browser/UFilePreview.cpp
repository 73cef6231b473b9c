/*
 * Decides what the file chooser's preview shows. A folder, or a path the map manager does not
 * report as existing, gets nothing. Any other entry gets its loaded text, with colouring and
 * wrapping chosen by the display name's extension.
 */
#include "ui/browser/UFilePreview.h"

#include "core/map/UMapManager.h"

RFilePreview PreviewFor(const TMapManager& manager, const QString& path, const QString& displayName, bool isFolder)
{
  RFilePreview preview;
  if (isFolder || !manager.Exists(path))
    return preview;
  if (displayName.endsWith(QLatin1String(".lua")))
    preview.Lexer = RFilePreview::lxLua;
  else if (displayName.endsWith(QLatin1String(".xdb")))
    preview.Lexer = RFilePreview::lxXml;
  preview.WordWrap = displayName.endsWith(QLatin1String(".txt"));
  preview.Text = manager.LoadText(path);
  preview.Shown = true;
  return preview;
}
