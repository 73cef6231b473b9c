#pragma once
#include <QString>
#include <functional>

class QObject;
class QWidget;

// The one place where the main window meets the editors: labels, lookup of open files,
// the unsaved-changes question and saving.
using TNotifyEvent = std::function<void(QObject* sender)>;

class ICommonTabbedEditor {
public:
  virtual ~ICommonTabbedEditor() = default;
  virtual QString GetCaption() const = 0;
  virtual QString GetFileName() const = 0;   // map path as given at load
  virtual int GetImageIndex() const = 0;     // shared file-icon list: 0 folder, 1 txt, 2 lua, 3 xml/xdb, 4 other
  virtual bool IsModified() const = 0;
  virtual QWidget* GetFrame() = 0;
  virtual TNotifyEvent GetOnModifiedChanged() const = 0;
  virtual void SetOnModifiedChanged(TNotifyEvent handler) = 0;
  virtual bool Save() = 0;                   // whether a save was carried out
};
