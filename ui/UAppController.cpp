#include "ui/UAppController.h"

#include "ui/editors/ULuaFrame.h"
#include "ui/editors/UXMLFrame.h"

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

int TAppController::IndexOfPage(const QString& mapPath) const
{
  for (int i = 0; i < GetPageCount(); ++i)
    if (GetPage(i).Editor->GetFileName() == mapPath)
      return i;
  return -1;
}

QsciScintilla* TAppController::TextEditorOf(QWidget* frame, TEditorCaps* caps)
{
  QsciScintilla* editor = nullptr;
  TEditorCaps bits = 0;
  if (auto* lua = qobject_cast<TLuaFrame*>(frame)) {
    editor = lua->ScriptEditor();
    bits = capText | capEditable | capLineComments;
  } else if (auto* xml = qobject_cast<TXMLFrame*>(frame)) {
    editor = xml->ActiveTextEditor();
    bits = capText;
  }
  if (caps)
    *caps = editor ? bits : 0;
  return editor;
}

QsciScintilla* TAppController::GetCurrentEditor() const
{
  const int index = GetActivePageIndex();
  return index < 0 ? nullptr : TextEditorOf(GetPage(index).Editor->GetFrame());
}

TEditorCaps TAppController::GetCurrentEditorCaps() const
{
  const int index = GetActivePageIndex();
  TEditorCaps caps = 0;
  if (index >= 0)
    TextEditorOf(GetPage(index).Editor->GetFrame(), &caps);
  return caps;
}

void TAppController::OpenFile(const QString& mapPath, const QString& kindName)
{
  if (FHost)
    FHost->OpenPage(mapPath, kindName);
}
