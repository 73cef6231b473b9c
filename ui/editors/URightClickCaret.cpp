/*
 * Installs a filter on the editor's viewport that, on a right mouse press, moves the caret to the
 * clicked character, unless the click lands inside a non-empty selection. The filter is parented
 * to the editor and never consumes the event, so the press still reaches the editor.
 */
#include "ui/editors/URightClickCaret.h"

#include <Qsci/qsciscintilla.h>
#include <QMouseEvent>

namespace {
class TRightClickCaret : public QObject {
public:
  explicit TRightClickCaret(QsciScintilla* editor) : QObject(editor), FEditor(editor) {}

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (event->type() == QEvent::MouseButtonPress) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::RightButton)
        PlaceCaret(mouse->position().toPoint());
    }
    // The event is passed on unchanged; the filter only acts before the editor handles the press.
    return QObject::eventFilter(watched, event);
  }

private:
  void PlaceCaret(const QPoint& point)
  {
    const long pos = FEditor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINT, long(point.x()), long(point.y()));
    const long start = FEditor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long end = FEditor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
    // With a selection from 10 to 15, clicks at 10 through 15 (ends included) keep it. An empty
    // selection (start == end) never blocks the move.
    if (start < end && pos >= start && pos <= end)
      return;
    // Drops any selection and puts the caret at pos.
    FEditor->SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION, pos);
  }

  QsciScintilla* FEditor;
};
} // namespace

void MoveCaretOnRightClick(QsciScintilla* editor)
{
  // Mouse events of a scroll area arrive at its viewport, not at the QsciScintilla widget itself.
  editor->viewport()->installEventFilter(new TRightClickCaret(editor));
}
