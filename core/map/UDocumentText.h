#pragma once
#include <QByteArray>
#include <QString>

// The script's text as the page loaded or last saved it, and the encoding it is written back
// in: the legacy code page, or the byte-order mark the file came with.
class TDocumentText {
public:
  enum TEncoding { enLegacy, enUtf8, enUtf16LE, enUtf16BE };

  // Decodes the entry's bytes (lines joined with CR LF) and makes the result the saved text.
  QString Load(const QByteArray& content);
  // Every line followed by CR LF, in the loaded encoding, or in the legacy code page when
  // the mark is to go. Raises EKmseError naming a character that cannot be written.
  QByteArray Encode(const QString& text, bool withoutMark = false) const;

  void SetSavedText(const QString& text) { FSavedText = text; }
  const QString& SavedText() const { return FSavedText; }
  bool IsModified(const QString& current) const { return current != FSavedText; }
  TEncoding Encoding() const { return FEncoding; }
  void SetEncoding(TEncoding encoding) { FEncoding = encoding; }
  // The mark the save writes first; empty for the legacy code page. The game's engine does
  // not skip it, so a script saved with one fails there.
  QByteArray ByteOrderMark() const;
  // From now on the script is saved in the legacy code page, without a mark.
  void DropByteOrderMark() { FEncoding = enLegacy; }
  // What the page asks before a save that would write a mark.
  static QString DropMarkQuestion();

  static TEncoding DetectEncoding(const QByteArray& content);

private:
  QString FSavedText;
  TEncoding FEncoding = enLegacy;
};
