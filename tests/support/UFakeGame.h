#pragma once
#include "core/resources/UResourcesCache.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

// A game installation made for a test: the start-up profile of the edition under "profiles",
// loose files under "data" and, for the first add-on, "dataa1". Paths use "/".
struct RFakeGame {
  TGameProfile Profile = gpBase;
  QList<std::pair<QString, QByteArray>> Data;   // path below data/ -> content
  QList<std::pair<QString, QByteArray>> DataA1; // path below dataa1/ -> content
};

// Creates the installation in `folder` (made if needed) and gives the folder with a trailing "/".
QString MakeFakeGame(const QString& folder, const RFakeGame& game);

// A file whose path below `folder` is given as bytes, folders made as needed: names in a code
// page, as game folders copied from Windows hold them.
void WriteRawFile(const QString& folder, const QByteArray& relative, const QByteArray& data);
// Whether folder listings give such names. The portable platform layer's, on Qt's file classes,
// leave them out: systems without POSIX keep names as text, so they never hold any.
#ifdef KMSE_PORTABLE
constexpr bool ListsRawNames = false;
#else
constexpr bool ListsRawNames = true;
#endif
// A chain of nested folders below `folder` whose full path is longer than the system allows
// for one path: listing the innermost one fails. RemoveTooDeepFolders takes it away again.
void MakeTooDeepFolders(const QString& folder);
void RemoveTooDeepFolders(const QString& folder);
