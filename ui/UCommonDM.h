#pragma once
#include <QHash>
#include <QIcon>
#include <QObject>

// The program's shared images: file-kind icons of the map tree, the tabs and the window menu,
// and the overlay marks of the map tree. Icons come from the freedesktop icon theme.
class TCommonDM : public QObject {
  Q_OBJECT
public:
  // imglstFileIcons
  enum TFileIcon { fiFolder = 0, fiText = 1, fiLua = 2, fiXml = 3, fiOther = 4 };
  // imglstFileOverlayIcons: the map tree marks game files and external files.
  enum TFileOverlay { foNone = -1, foResource = 16, foExternal = 17 };

  // Picks the breeze theme when the platform names none. The first instance becomes CommonDM().
  explicit TCommonDM(QObject* owner = nullptr);
  ~TCommonDM() override;

  // File-kind icon of a map path by its extension, ignoring case: .txt 1, .lua 2, .xml/.xdb 3, else 4.
  static int FileIconIndex(const QString& path);

  QIcon FileIcon(int index) const;                 // empty for an unknown index
  QIcon FileOverlayIcon(int overlay) const;        // empty for foNone or an unknown index
  // The file icon with the overlay painted into its lower left corner (cached).
  QIcon FileIconWithOverlay(int index, int overlay) const;

private:
  mutable QHash<int, QIcon> FComposed;
};

// The shared instance; created on first use (owned by the application) when start-up made none.
TCommonDM& CommonDM();
