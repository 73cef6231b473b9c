#pragma once
#include "ui/editors/UCommonTabbedEditorFrame.h"

class QsciScintilla;

// Read-only page for text files until they have an editor of their own: the text as the map
// manager decodes it, with copy, find and go to line.
class TPlainTextFrame : public TCommonTabbedEditorFrame {
  Q_OBJECT
public:
  explicit TPlainTextFrame(QWidget* owner = nullptr);

  void LoadText(const QString& fileName, const QString& text);

  QString GetFileName() const override { return FFileName; }
  int GetImageIndex() const override { return 1; }
  bool IsModified() const override { return false; }
  bool Save() override { return false; }
  QsciScintilla* GetTextEditor() override { return FEditor; }
  TEditorCaps GetEditorCaps() const override { return capText; }

private:
  QsciScintilla* FEditor;
  QString FFileName;
};
