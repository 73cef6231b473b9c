/*
 * Forwards page queries and actions from editors and dialogs to the registered main window. While
 * no host is set, it answers zero pages, index -1, an empty page and a null editor, and ignores
 * the actions.
 */
#include "ui/UAppController.h"

TAppController& AppController()
{
  static TAppController controller;
  return controller;
}

int TAppController::GetPageCount() const
{
  return FHost ? FHost->GetPageCount() : 0;
}

int TAppController::GetActivePageIndex() const
{
  return FHost ? FHost->GetActivePageIndex() : -1;
}

TEditorPage TAppController::GetPage(int index) const
{
  return FHost ? FHost->GetPage(index) : TEditorPage{};
}

// A linear search through GetPage, so every step goes to the host; with no host the count is 0 and
// the loop is skipped.
int TAppController::IndexOfPage(const QString& mapPath) const
{
  for (int i = 0; i < GetPageCount(); ++i)
    if (GetPage(i).Editor->GetFileName() == mapPath)
      return i;
  return -1;
}

TCommonTabbedEditorFrame* TAppController::ActiveFrame() const
{
  const int index = GetActivePageIndex();
  if (index < 0)
    return nullptr;
  // Null when the active page's frame is not a TCommonTabbedEditorFrame.
  return dynamic_cast<TCommonTabbedEditorFrame*>(GetPage(index).Editor->GetFrame());
}

QsciScintilla* TAppController::GetCurrentEditor() const
{
  TCommonTabbedEditorFrame* frame = ActiveFrame();
  return frame ? frame->GetTextEditor() : nullptr;
}

TEditorCaps TAppController::GetCurrentEditorCaps() const
{
  TCommonTabbedEditorFrame* frame = ActiveFrame();
  // The caps are 0 unless the frame also has a text editor.
  return frame && frame->GetTextEditor() ? frame->GetEditorCaps() : 0;
}

void TAppController::OpenFile(const QString& mapPath, const QString& kindName)
{
  if (FHost)
    FHost->OpenPage(mapPath, kindName);
}

void TAppController::ShowStatus(const QString& text)
{
  if (FHost)
    FHost->ShowStatus(text);
}
