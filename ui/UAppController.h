#pragma once
#include "ui/editors/UCommonTabbedEditorFrame.h"
#include <QString>

class QsciScintilla;

// What the controller needs of the main window. The window implements it and registers
// itself, so that editors and dialogs reach the pages without depending on the window.
class IPageHost {
public:
  virtual ~IPageHost() = default;
  virtual int GetPageCount() const = 0;
  virtual TEditorPage GetPage(int index) const = 0;
  // The list index of the page whose tab is active; -1 when there is no tab.
  virtual int GetActivePageIndex() const = 0;
  // Activates the page open for the path, or opens one whose kind follows kindName's extension.
  virtual void OpenPage(const QString& mapPath, const QString& kindName) = 0;
  // A short note in the window's status line.
  virtual void ShowStatus(const QString& text) { Q_UNUSED(text); }
};

// Process-wide facade over the main window's pages (AppController()). Valid before the window
// exists; the page operations answer "nothing" while no host is registered.
class TAppController {
public:
  void SetHost(IPageHost* host) { FHost = host; }
  IPageHost* Host() const { return FHost; }

  int GetPageCount() const;
  int GetActivePageIndex() const;
  TEditorPage GetPage(int index) const;
  // First page, in list order, whose file name equals the path exactly (case-sensitive); -1 if none.
  int IndexOfPage(const QString& mapPath) const;
  // The active page's text editor (see TCommonTabbedEditorFrame::GetTextEditor), or none.
  QsciScintilla* GetCurrentEditor() const;
  TEditorCaps GetCurrentEditorCaps() const;
  void OpenFile(const QString& mapPath, const QString& kindName);
  void ShowStatus(const QString& text);

private:
  TCommonTabbedEditorFrame* ActiveFrame() const;
  IPageHost* FHost = nullptr;
};

TAppController& AppController();
