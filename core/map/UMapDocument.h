#pragma once
#include "core/map/UDocumentText.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class TMapManager;
class TRecoveryStore;

// One open file of the map: where it lives, the bytes as loaded and how they decode, the text
// last loaded or saved, whether the view's text differs from it, and the package entry's stamp
// at load or save, so that changes another program made are noticed. Views show it; they tell
// it of every change of their text and take the text it gives after a reload.
class TMapDocument : public QObject {
  Q_OBJECT
public:
  // plainEncoding: how text that came without a byte-order mark is written back.
  TMapDocument(TMapManager* manager, const QString& path,
               TDocumentText::TEncoding plainEncoding = TDocumentText::enLegacy, QObject* parent = nullptr);
  ~TMapDocument() override;

  const QString& FileName() const { return FPath; }
  // Decodes content (the entry's bytes) and gives the text a view shows; not modified after it.
  QString Load(const QByteArray& content);
  const QByteArray& LoadedBytes() const { return FBytes; }
  const QString& SavedText() const { return FText.SavedText(); }
  TDocumentText::TEncoding Encoding() const { return FText.Encoding(); }
  QByteArray ByteOrderMark() const { return FText.ByteOrderMark(); }
  // The view shows text as the saved state (a view may normalise what Load gave).
  void SetShownAsSaved(const QString& text);

  bool IsModified() const { return FModified; }
  // Every change of the view's text: updates the modified state and, while modified, keeps a
  // recovery copy once typing pauses.
  void TextChanged(const QString& current);
  // Where the recovery copy takes the current text from when it is written.
  void SetTextSource(std::function<QString()> source) { FTextSource = std::move(source); }
  // Recovery copies go here (not owned; none without it).
  void SetRecovery(TRecoveryStore* store, const QString& mapFile);
  // Writes the recovery copy now (the pause timer does it otherwise).
  void WriteRecoveryCopy();

  // Encodes text and writes it where the entry lives; then text is the saved text. withoutMark
  // drops a byte-order mark from now on. Raises EKmseError and changes nothing on failure.
  void Save(const QString& text, bool withoutMark = false);
  // Reads the entry again as the map holds it now and emits TextReplaced; false (nothing
  // changed) when it has no content any more.
  bool Reload();
  // A recovered text: shown (TextReplaced) and left modified against what the map holds.
  // stamp: the entry's version the text was edited on; a save over another one asks first.
  void Restore(const QString& text, TDocumentText::TEncoding encoding, const QByteArray& stamp);

  // The package entry is not what was loaded or saved: another program changed it.
  bool ChangedOnDisk() const;
  // The package entry was deleted since it was loaded or saved.
  bool EntryGone() const;
  // True once per outside version of the entry (changed or gone), then emits FileChangedOnDisk.
  bool NoticeDiskChange();
  // The user keeps the own text over the outside change: the next save writes without asking.
  void KeepOwnText();

signals:
  void ModifiedChanged(bool modified);
  void FileChangedOnDisk();
  // The document's text changed under the view (reload, restore): the view shows text.
  void TextReplaced(const QString& text);

private:
  void SetModified(bool modified);
  void RememberStamp();
  void DropRecoveryCopy();

  TMapManager* FManager; // not owned
  QString FPath;
  QByteArray FBytes;
  TDocumentText FText;
  TDocumentText::TEncoding FPlainEncoding;
  bool FModified = false;
  QByteArray FStamp;   // the entry's stamp at load or save; empty for files outside the package
  QByteArray FNoticed; // the outside version last noticed
  std::function<QString()> FTextSource;
  TRecoveryStore* FRecovery = nullptr;
  QString FMapFile;
  bool FOwnsCopy = false; // a copy of a document that was never edited is another run's to offer
  QTimer FRecoveryTimer;
};
