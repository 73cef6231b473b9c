#pragma once
#include "core/search/USearchReplace.h"

#include <QString>
#include <map>

class QsciScintilla;

// An editor as the text find and replace work on. Columns are UTF-16 units of the line's
// text; the editor's own positions are UTF-8 bytes, converted here for each call.
// Replacements are gathered and written as one change when anything else is asked of the
// editor (or the undo step ends): every change costs the editor control time in proportion to
// its position in the document, so a replace-all made of one change per match takes minutes on
// a long script.
class TEditorSearchText : public ISearchText {
public:
  explicit TEditorSearchText(QsciScintilla* editor) : FEditor(editor) {}
  ~TEditorSearchText() override { Flush(); }

  int LineCount() const override;
  QString Line(int line) const override;
  RTextPos Caret() const override;
  bool Selection(RTextPos& start, RTextPos& end) const override;
  void Select(RTextPos anchor, RTextPos caret) override;
  void Replace(RTextPos at, int length, const QString& text) override;
  void BeginUndoAction() override;
  void EndUndoAction() override;

  // Stream selection from..to on one line, the caret at its end, its line brought into view
  // (centred when it was out of view).
  void SelectAndReveal(RTextPos from, RTextPos to);

private:
  QString DocumentLine(int line) const;
  long PositionOf(RTextPos pos) const;
  RTextPos PosOf(long position) const;
  // Writes the gathered replacements as one change of the lines they touch.
  void Flush() const;

  QsciScintilla* FEditor;
  mutable std::map<int, QString> FEdited; // line -> its text with the gathered replacements
};

// The find and replace dialogs' search text from the editor: the selection when it lies on
// one line, else the word at the caret (the editor's word rule); empty when neither gives one.
QString TakeSearchText(QsciScintilla* editor);
