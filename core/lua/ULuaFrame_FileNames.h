#pragma once
#include <QString>

// File names written in scripts as Lua strings.
class TLuaFileNames {
public:
  // The ".txt" map path a string token (quotes included) names, or empty: the text preview
  // shows only text files.
  static QString HintFileName(const QString& stringToken);

  // The Lua text inserted for a chosen map path: "/path" in quotes, or, with
  // useGetMapDataPath and a path inside the map's own folder, GetMapDataPath().."rest".
  static QString InsertText(const QString& path, const QString& mapFolder, bool useGetMapDataPath);
};
