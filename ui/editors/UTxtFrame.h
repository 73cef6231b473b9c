#pragma once
#include "ui/editors/UCommonTabbedEditorFrame.h"
#include "ui/editors/UDrawAutoSpellCheckPlugin.h"
#include <QByteArray>
#include <QString>

class QAction;
class QMenu;
class QToolBar;
class QsciScintilla;
class TMapManager;

// The editor page of the map's text files: plain text with word wrap, revert, saving into the
// map and the program's spell checker marking unknown words, with suggestions on the editor's
// context menu.
class TTxtFrame : public TCommonTabbedEditorFrame {
  Q_OBJECT
public:
  explicit TTxtFrame(QWidget* owner = nullptr);

  // Called once right after creation. content holds the entry's bytes: a byte-order mark
  // decides the encoding and is kept; text without one is written back as UTF-16 LE.
  void LoadText(TMapManager* mapManager, const QString& fileName, const QByteArray& content);

  // Contract.
  QString GetFileName() const override { return FFileName; }
  int GetImageIndex() const override { return 1; }
  bool Save() override; // acSave; false (message shown) when the text cannot be written
  QsciScintilla* GetTextEditor() override { return synedtText; }
  TEditorCaps GetEditorCaps() const override { return capEditable | capText; }
  bool PopupContextMenu(QsciScintilla* editor, const QPoint& globalPos) override;

  void Revert(); // acTextReload: asks, then goes back to what the map holds now
  // Fills ppmnuSuggestions for the unknown word at the caret: the add-to-dictionary item, a
  // separator and every suggestion. nullptr when the word is correct or has no suggestion:
  // the ordinary editor menu serves then.
  QMenu* PrepareSuggestionsMenu();
  TDrawAutoSpellCheckPlugin* SpellPlugin() const { return FSpellPlugin; }

  QAction* acTextReload = nullptr;
  QAction* acSave = nullptr;
  QAction* acWordWrap = nullptr;
  QAction* acAddToDictionary = nullptr;

private:
  void CreateActions(QWidget* root);
  void SetupEditor();
  void AddWordAtCaret();

  QsciScintilla* synedtText = nullptr;
  QToolBar* FToolBar = nullptr;
  QMenu* ppmnuSuggestions = nullptr;
  TDrawAutoSpellCheckPlugin* FSpellPlugin = nullptr; // owned by the editor

  QString FFileName;
};
