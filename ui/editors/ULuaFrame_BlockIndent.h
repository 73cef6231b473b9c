#pragma once
#include <QObject>

class QsciScintilla;

// Typing the last letter of end, else, elseif or until as the only word of an indented line
// moves the line back to its block's level; the letter and the move are one undo step. When
// typing goes on into another word (endTurn), the line goes back where it was.
class TLuaBlockIndenter : public QObject {
public:
  explicit TLuaBlockIndenter(QsciScintilla* editor); // owned by the editor

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  int TargetIndent(QChar typed) const; // -1: the key types as usual

  QsciScintilla* FEditor;
  bool FForwarding = false;
  int FMovedLine = -1; // the line the last move took back, its indentation before and after
  int FMovedFrom = 0;
  int FMovedTo = 0;
};
