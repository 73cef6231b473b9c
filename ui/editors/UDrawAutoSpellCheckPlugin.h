#pragma once
#include <QObject>
#include <QString>
#include <QPair>
#include <QTimer>
#include <QVector>
#include <functional>

class QsciScintilla;
class TSynSpellCheck;

// Marks the words a spell checker does not know in one editor with a red squiggle. Only the
// lines on screen and a margin around them are checked, from a zero-delay timer after edits,
// scrolling and dictionary changes; the editor moves the marks along with the text between.
class TDrawAutoSpellCheckPlugin : public QObject {
  Q_OBJECT
public:
  // Whether text of a highlighter style is checked (strings and comments of a script);
  // an editor without highlighter checks every word.
  using TStyleFilter = std::function<bool(int style)>;
  static constexpr int SpellIndicator = 18; // clear of the lexers' and QScintilla's own

  TDrawAutoSpellCheckPlugin(QsciScintilla* editor, TSynSpellCheck& checker, TStyleFilter filter = {});

  // A word at the caret that the checker does not know: its position in the editor (bytes)
  // and its text; an empty Word when the caret is on no word or on a correct one.
  struct RWord {
    long Start = 0;
    long End = 0;
    QString Word;
  };
  RWord UnknownWordAtCaret() const;
  // Replaces a word as one undo step.
  void ReplaceWord(const RWord& word, const QString& replacement);

  // Computes the marks of the visible lines now (the timer does it otherwise).
  void UpdateMarks();
  void Schedule();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QVector<QPair<long, long>> MarksIn(long start, long end) const;

  QsciScintilla* FEditor;
  TSynSpellCheck& FChecker;
  TStyleFilter FFilter;
  QTimer FTimer;
};
