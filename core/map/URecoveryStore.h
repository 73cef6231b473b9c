#pragma once
#include "core/map/UDocumentText.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

class QLockFile;

// What a modified document held when its recovery copy was written.
struct RRecoveryRecord {
  QString MapFile;   // the package's path
  QString EntryPath; // the document's map path
  QByteArray Stamp;  // the entry's stamp the text was based on
  TDocumentText::TEncoding Encoding = TDocumentText::enLegacy;
  QString Text;      // the view's text, every UTF-16 unit as it was (NUL, lone surrogates too)
  qint64 WrittenMs = 0;
  QString File; // where the copy lies (set when read)
};

// Recovery copies of unsaved documents, one file per document in one folder per user, each
// replaced as a whole, so that a crash loses at most the last pause of typing. Every store is
// one run's: it holds a lock file in the folder while it lives and names its copies after it, so
// that another editor running on the same map never takes them for a crash's leftovers.
class TRecoveryStore {
public:
  explicit TRecoveryStore(const QString& folder);
  ~TRecoveryStore();
  // The user's data folder ("kmse/Recovery" under XDG_DATA_HOME or its default).
  static QString DefaultFolder();
  const QString& Folder() const { return FFolder; }

  // Replaces the document's copy; raises EKmseError when it cannot be written.
  void Write(const RRecoveryRecord& record) const;
  void Remove(const QString& mapFile, const QString& entryPath) const;
  // The copies of one package, this run's and those that runs which are gone left behind (not
  // those of other running editors), oldest first; unreadable files are left out.
  QList<RRecoveryRecord> ForMap(const QString& mapFile) const;
  // A leftover copy (from ForMap) becomes this store's copy of its document. Should the move
  // fail, the restored document writes its own copy at its next pause and the leftover stays.
  void Adopt(const RRecoveryRecord& record) const;
  // Deletes a leftover copy (from ForMap).
  void Discard(const RRecoveryRecord& record) const;
  QString FileOf(const QString& mapFile, const QString& entryPath) const;

private:
  bool OwnerIsRunning(const QString& owner) const;

  QString FFolder;
  QString FOwner;
  std::unique_ptr<QLockFile> FLock;
};
