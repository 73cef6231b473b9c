/*
 * Keeps up to MaxCount recent paths, newest first; AddFile makes a path absolute before Add, while
 * LoadFromIni passes stored paths to Add unchanged.
 */
#include "core/settings/UMRUOpenFiles.h"
#include "core/settings/UIniDocument.h"

#include <QFileInfo>

void TMRUOpenFiles::AddFile(const QString& path)
{
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  // canonicalFilePath is empty for a file that does not exist, so the absolute path is used
  // instead.
  Add(canonical.isEmpty() ? info.absoluteFilePath() : canonical);
}

bool TMRUOpenFiles::RemoveFile(const QString& path)
{
  const qsizetype index = IndexOf(path);
  if (index >= 0)
    FFiles.removeAt(index);
  return index >= 0;
}

qsizetype TMRUOpenFiles::IndexOf(const QString& path) const
{
  qsizetype index = FFiles.size() - 1;
  while (index >= 0 && FFiles[index].compare(path, Qt::CaseInsensitive) != 0)
    --index;
  return index;
}

// Stored paths are read back as they were written: a relative one from an older list is kept,
// and offered for removal once it is found missing.
void TMRUOpenFiles::Add(const QString& path)
{
  const qsizetype index = IndexOf(path);
  // Index 0 is already on top; either way a listed path keeps its stored spelling.
  if (index > 0)
    FFiles.move(index, 0);
  if (index >= 0)
    return;
  if (FFiles.size() >= MaxCount)
    FFiles.removeLast();
  FFiles.prepend(path);
}

void TMRUOpenFiles::LoadFromIni(const TIniDocument& ini, const QString& section)
{
  for (int i = MaxCount - 1; i >= 0; --i) {
    const QString path = ini.ReadString(section, QString::number(i), {});
    if (!path.isEmpty())
      Add(path);
  }
}

void TMRUOpenFiles::SaveToIni(TIniDocument& ini, const QString& section) const
{
  // Erasing first keeps the keys of a longer earlier list, say "7" to "9", from being read back.
  ini.EraseSection(section);
  for (int i = 0; i < FFiles.size(); ++i)
    ini.WriteString(section, QString::number(i), FFiles[i]);
}
