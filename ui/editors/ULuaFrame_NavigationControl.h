#pragma once
#include "ui/editors/ULuaFrame_Navigation.h"

#include <QObject>
#include <memory>

class QAction;
class QLabel;
class QListView;
class QsciScintilla;
class TLuaFrame;
class TLuaParamsHintPopup;

// Wires the page's navigation to its editor: F12 and Ctrl+click go to the definition of the
// name (or describe a library's item in the hint window), Shift+F12 lists the name's uses in
// the references panel beside the messages, F2 renames it across the script in one undo step.
class TLuaNavigationControl : public QObject {
public:
  // root: the page's root, which owns the actions (translated with the page).
  TLuaNavigationControl(TLuaFrame* frame, QsciScintilla* editor, QWidget* root);

  QAction* acGoToDefinition = nullptr;
  QAction* acFindReferences = nullptr;
  QAction* acRenameSymbol = nullptr;
  QWidget* ReferencesPanel() const { return pnlReferences; }
  QListView* ReferencesView() const { return vstReferences; }
  QLabel* ReferencesTitle() const { return lblReferences; }
  TLuaParamsHintPopup* DescriptionPopup() const { return FDescription; }

  // The commands at a text offset of the editor's text (the caret's for the actions).
  void GoToDefinition(qsizetype offset);
  void FindReferences(qsizetype offset);
  void Rename(qsizetype offset); // asks for the new name
  // Renames without asking; false (and the reason in why) when the name cannot be taken.
  bool RenameTo(qsizetype offset, const QString& newName, QString* why = nullptr);
  qsizetype CaretOffset() const;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  qsizetype OffsetOfPosition(long position) const;
  long PositionOf(int line, int column) const;
  void GoTo(int line, int column, int length);
  void ShowDescription(const QStringList& markup, long position);

  TLuaFrame* FFrame;
  QsciScintilla* FEditor;
  QWidget* FViewport = nullptr;
  QWidget* pnlReferences;
  QLabel* lblReferences;
  QListView* vstReferences;
  TLuaReferencesModel FReferences;
  TLuaParamsHintPopup* FDescription;
};
