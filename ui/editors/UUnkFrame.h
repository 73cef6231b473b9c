#pragma once
#include "ui/editors/UCommonTabbedEditorFrame.h"
#include <QByteArray>
#include <memory>

class TMapManager;

// Read-only viewer for files that no other editor handles: text, binary lines, hexadecimal
// dump or UTF-16 text over the frame's own copy of the bytes.
class TUnkFrame : public TCommonTabbedEditorFrame {
  Q_OBJECT
public:
  explicit TUnkFrame(QWidget* owner = nullptr);
  ~TUnkFrame() override;

  // Called once right after creation; keeps its own copy of the content.
  void LoadContent(TMapManager* mapManager, const QString& fileName, const QByteArray& content);

  QString GetFileName() const override;
  int GetImageIndex() const override { return 4; }
  bool IsModified() const override { return false; }
  bool Save() override { return false; }

private:
  struct TPrivate;
  std::unique_ptr<TPrivate> d;
};
