#pragma once
#include <QString>
#include <QStringList>

class TIniDocument;

// The recently opened map files, most recent first; duplicates are found without regard to
// letter case. The menu items are built by the main window from Files.
class TMRUOpenFiles {
public:
  static constexpr int MaxCount = 10;

  const QStringList& Files() const { return FFiles; }
  int Count() const { return int(FFiles.size()); }
  QString GetFile(int index) const { return FFiles.value(index); }

  // Puts the path on top, made absolute (canonical when the file exists) so that it still
  // names the file from another working folder: a path already listed moves there keeping
  // its stored spelling; a new one drops the oldest entry when the list is full.
  void AddFile(const QString& path);
  // Drops a listed path (letter case ignored); false when it was not listed.
  bool RemoveFile(const QString& path);
  void Clear() { FFiles.clear(); }

  // Keys "9" down to "0" of the section, so key "0" ends on top; other keys are not read.
  void LoadFromIni(const TIniDocument& ini, const QString& section);
  // Replaces the section by keys "0", "1"... in list order; no section for an empty list.
  void SaveToIni(TIniDocument& ini, const QString& section) const;

private:
  void Add(const QString& path);
  qsizetype IndexOf(const QString& path) const;

  QStringList FFiles;
};
