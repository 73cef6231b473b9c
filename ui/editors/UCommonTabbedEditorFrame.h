#pragma once
#include "ui/editors/UCommonTabbedEditor.h"
#include <QWidget>

// Base of the four editor kinds; each tab of the main window holds one.
class TCommonTabbedEditorFrame : public QWidget, public ICommonTabbedEditor {
  Q_OBJECT
public:
  explicit TCommonTabbedEditorFrame(QWidget* owner = nullptr);

  QString GetCaption() const override;
  int GetImageIndex() const override { return -1; }
  QWidget* GetFrame() override { return this; }
  TNotifyEvent GetOnModifiedChanged() const override { return OnModifiedChanged; }
  void SetOnModifiedChanged(TNotifyEvent handler) override { OnModifiedChanged = std::move(handler); }

  TNotifyEvent OnModifiedChanged;

protected:
  // Editors call this whenever their modified state may have changed.
  void DoModifiedChanged();
};

// The main window's record of one open tab; it does not own the sheet.
struct TEditorPage {
  QWidget* Sheet = nullptr;
  ICommonTabbedEditor* Editor = nullptr;
};
