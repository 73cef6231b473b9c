#pragma once
#include "core/lua/ULuaFrameEditorCompletion.h"
#include "ui/UMarkupPainter.h"

#include <QAbstractListModel>
#include <QFrame>
#include <optional>
#include <vector>

class QListView;

// The rows of the completion pop-up: the items of one activation narrowed by what has been
// typed since. Markup is parsed once per item, on first paint.
class TLuaCompletionModel : public QAbstractListModel {
public:
  void SetItems(QList<RCompletionItem> items);
  // Narrows to the items whose insert text starts with typed; false when none is left.
  bool Narrow(const QString& typed);
  const RCompletionItem* ItemAt(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

private:
  QList<RCompletionItem> FItems;
  mutable std::vector<std::optional<TMarkupRuns>> FRuns;
  QList<int> FShown;
};

// The completion list window: never takes the focus; the editor keeps the keys and sends the
// list's own keys here.
class TLuaCompletionPopup : public QFrame {
public:
  static constexpr int VisibleRows = 20;
  static constexpr int MinWidth = 120;

  explicit TLuaCompletionPopup(QWidget* owner);

  TLuaCompletionModel& Model() { return FModel; }
  QListView* List() const { return FList; }
  // Places the window under the caret (a point in global coordinates) and selects row 0.
  void ShowAt(const QPoint& globalBelowCaret, const QString& title);
  // As wide as the widest row in view and as tall as the rows (up to VisibleRows), within
  // the screen; after the rows changed (narrowing) or the list scrolled.
  void FitToRows();
  // Up, Down, PageUp, PageDown: true when the key moved the selection.
  bool MoveSelection(int key);
  const RCompletionItem* Selected() const;
  // The rows' text as shown, without markup (for tests and accessibility).
  QStringList Rows() const;

private:
  QRect ScreenArea() const;
  int WidestRowInView() const;
  void FitToRows(int widest);

  TLuaCompletionModel FModel;
  TMarkupItemDelegate* FDelegate;
  QListView* FList;
};
