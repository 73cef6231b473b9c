#pragma once
#include <QString>

class TMapManager;

// What the file chooser's preview shows for the selected node.
struct RFilePreview {
  enum TLexer { lxNone, lxLua, lxXml };
  bool Shown = false; // false: the preview is cleared
  TLexer Lexer = lxNone;
  bool WordWrap = false;
  QString Text;
};

// Nothing for a folder or a path that is not an entry of the map. The colouring and the word
// wrap follow the display name's extension, letter case included (".lua", ".xdb", ".txt").
// An entry without content raises the EKmseError of the map manager's LoadText.
RFilePreview PreviewFor(const TMapManager& manager, const QString& path, const QString& displayName, bool isFolder);
