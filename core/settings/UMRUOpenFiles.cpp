#include "core/settings/UMRUOpenFiles.h"
#include "core/settings/UIniDocument.h"

void TMRUOpenFiles::AddFile(const QString& path)
{
  qsizetype index = FFiles.size() - 1;
  while (index >= 0 && FFiles[index].compare(path, Qt::CaseInsensitive) != 0)
    --index;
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
      AddFile(path);
  }
}

void TMRUOpenFiles::SaveToIni(TIniDocument& ini, const QString& section) const
{
  ini.EraseSection(section);
  for (int i = 0; i < FFiles.size(); ++i)
    ini.WriteString(section, QString::number(i), FFiles[i]);
}
