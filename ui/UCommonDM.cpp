/*
 * Supplies file-kind icons and overlay marks from the freedesktop theme, and file icons with a
 * mark painted in, cached per pair. The first TCommonDM constructed becomes the shared instance
 * that CommonDM returns. Otherwise CommonDM creates one on first use, with the application as
 * parent. Destroying the shared instance clears it.
 */
#include "ui/UCommonDM.h"

#include <QCoreApplication>
#include <QPainter>
#include <QStandardPaths>

namespace {
// Set by the first constructor and cleared only by that same object's destructor.
TCommonDM* Instance = nullptr;

// Returns the first name the theme has, so each list runs from specific to generic; an empty icon
// when none is found.
QIcon ThemeIcon(std::initializer_list<const char*> names)
{
  for (const char* name : names)
    if (QIcon::hasThemeIcon(QString::fromLatin1(name)))
      return QIcon::fromTheme(QString::fromLatin1(name));
  return {};
}
} // namespace

TCommonDM::TCommonDM(QObject* owner) : QObject(owner)
{
  // Without a desktop session the platform names no theme (or only the bare fallback), and
  // some platforms (offscreen) do not even look in the system's icon folders.
  if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor")) {
    QStringList paths = QIcon::themeSearchPaths();
    // Data folders holding "icons" are appended after the current search paths, skipping those
    // already listed.
    for (const QString& dir :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory))
      if (!paths.contains(dir))
        paths.append(dir);
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(QStringLiteral("breeze"));
  }
  if (!Instance)
    Instance = this;
}

TCommonDM::~TCommonDM()
{
  if (Instance == this)
    Instance = nullptr;
}

int TCommonDM::FileIconIndex(const QString& path)
{
  if (path.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
    return fiText;
  if (path.endsWith(QLatin1String(".lua"), Qt::CaseInsensitive))
    return fiLua;
  if (path.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive) ||
      path.endsWith(QLatin1String(".xdb"), Qt::CaseInsensitive))
    return fiXml;
  return fiOther;
}

QIcon TCommonDM::FileIcon(int index) const
{
  switch (index) {
  case fiFolder:
    return ThemeIcon({"folder", "inode-directory"});
  case fiText:
    return ThemeIcon({"text-plain", "text-x-generic"});
  case fiLua:
    return ThemeIcon({"text-x-lua", "text-x-script", "text-x-generic"});
  case fiXml:
    return ThemeIcon({"application-xml", "text-xml", "text-x-generic"});
  case fiOther:
    return ThemeIcon({"application-octet-stream", "unknown", "text-x-generic"});
  default:
    return {};
  }
}

QIcon TCommonDM::FileOverlayIcon(int overlay) const
{
  switch (overlay) {
  case foResource: // lives in the game installation
    return ThemeIcon({"emblem-shared", "emblem-system"});
  case foExternal: // lives on disk outside the package
    return ThemeIcon({"emblem-symbolic-link", "emblem-documents"});
  default:
    return {};
  }
}

QIcon TCommonDM::FileIconWithOverlay(int index, int overlay) const
{
  const QIcon mark = FileOverlayIcon(overlay);
  if (mark.isNull())
    return FileIcon(index);
  // The key packs both numbers: fiLua with foExternal gives 2*100+17 = 217.
  const int key = index * 100 + overlay;
  auto it = FComposed.constFind(key);
  if (it != FComposed.constEnd())
    return *it;
  const QIcon base = FileIcon(index);
  QIcon composed;
  // One pixmap per common size, so a view can pick one drawn at its size. A size the base icon
  // lacks becomes a transparent square, so the mark still shows.
  for (int size : {16, 22, 24, 32, 48}) {
    QPixmap pixmap = base.pixmap(size, size);
    if (pixmap.isNull()) {
      pixmap = QPixmap(size, size);
      pixmap.fill(Qt::transparent);
    }
    QPainter painter(&pixmap);
    // About 9/16 of the side, rounded up: 16 gives 9, 22 gives (198+15)/16 = 13, and 48 gives 27.
    const int markSize = (size * 9 + 15) / 16;
    // The mark's square sits in the bottom-left corner.
    const QRect corner(0, size - markSize, markSize, markSize);
    mark.paint(&painter, corner);
    // Painting must end before the pixmap is added to the icon.
    painter.end();
    composed.addPixmap(pixmap);
  }
  FComposed.insert(key, composed);
  return composed;
}

TCommonDM& CommonDM()
{
  // The new object makes itself Instance in its constructor.
  if (!Instance)
    new TCommonDM(QCoreApplication::instance());
  return *Instance;
}
