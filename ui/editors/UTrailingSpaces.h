#pragma once
#include <QObject>

class QsciScintilla;

// Trims the trailing blanks of the lines the user edits once the caret has left them; lines
// the user did not edit keep every byte. Edited lines carry an invisible marker, so they are
// followed through insertions and deletions above them. The trim is an undo step of its own.
// The editor reports each trimmed line as a change while IsTrimming(); Trimmed() follows once,
// so a page refreshes once for the lines left together.
class TTrailingSpaceTrimmer : public QObject {
  Q_OBJECT
public:
  static constexpr int EditedMarker = 24; // below the folding markers, clear of the bookmarks

  explicit TTrailingSpaceTrimmer(QsciScintilla* editor); // owned by the editor
  // After the whole text was loaded or replaced: no line counts as edited.
  void Forget();
  // Trims every edited line except the caret's; run by itself after a caret move.
  void TrimLeftLines();
  bool IsTrimming() const { return FTrimming; }

signals:
  void Trimmed(); // after a trim that changed the text

private:
  void TextModified(int position, int type, int linesAdded);
  void CaretMoved(int line);

  QsciScintilla* FEditor;
  int FCaretLine = 0;
  bool FTrimming = false;
  bool FPending = false;
};
