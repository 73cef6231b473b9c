#pragma once
#include "core/map/UDocumentText.h"

#include <QByteArray>
#include <QList>
#include <QString>

// What a modified document held when its recovery copy was written.
struct RRecoveryRecord {
  QString MapFile;   // the package's path
  QString EntryPath; // the document's map path
  QByteArray Stamp;  // the entry's stamp the text was based on
  TDocumentText::TEncoding Encoding = TDocumentText::enLegacy;
  QString Text;      // the view's text, every UTF-16 unit as it was (NUL, lone surrogates too)
  qint64 WrittenMs = 0;
};

// Recovery copies of unsaved documents, one file per document in one folder per user, each
// replaced as a whole, so that a crash loses at most the last pause of typing.
class TRecoveryStore {
public:
  explicit TRecoveryStore(const QString& folder) : FFolder(folder) {}
  // The user's data folder ("kmse/Recovery" under XDG_DATA_HOME or its default).
  static QString DefaultFolder();
  const QString& Folder() const { return FFolder; }

  // Replaces the document's copy; raises EKmseError when it cannot be written.
  void Write(const RRecoveryRecord& record) const;
  void Remove(const QString& mapFile, const QString& entryPath) const;
  // The copies of one package, oldest first; unreadable files are left out.
  QList<RRecoveryRecord> ForMap(const QString& mapFile) const;
  QString FileOf(const QString& mapFile, const QString& entryPath) const;

private:
  QString FFolder;
};
