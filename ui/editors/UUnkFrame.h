#pragma once
#include "ui/editors/UCommonTabbedEditorFrame.h"
#include "core/base/UUnkFrame_ByteView.h"
#include <QByteArray>

class TMapManager;
class TByteViewer;
class TUnkFrameForm;

// Read-only viewer for files that no other editor handles: text, binary lines, hexadecimal
// dump or UTF-16 text over the frame's own copy of the bytes.
class TUnkFrame : public TCommonTabbedEditorFrame {
  Q_OBJECT
public:
  explicit TUnkFrame(QWidget* owner = nullptr);

  // Called once right after creation; keeps its own copy of the content.
  void LoadContent(TMapManager* mapManager, const QString& fileName, const QByteArray& content);

  QString GetFileName() const override { return FFileName; }
  int GetImageIndex() const override { return 4; }
  bool IsModified() const override { return false; }
  bool Save() override { return false; }

  TViewMode Mode() const;
  TByteViewer* Viewer() const;

private:
  void chkModeTextClick(int tag);

  TMapManager* FMapManager = nullptr; // kept from the load, not owned
  QString FFileName;
  TUnkFrameForm* FForm = nullptr;     // the translated controls
};
