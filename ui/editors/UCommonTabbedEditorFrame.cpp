#include "ui/editors/UCommonTabbedEditorFrame.h"

TCommonTabbedEditorFrame::TCommonTabbedEditorFrame(QWidget* owner) : QWidget(owner)
{
  resize(320, 240);
  setFocusPolicy(Qt::TabFocus);
}

QString TCommonTabbedEditorFrame::GetCaption() const
{
  QString name = GetFileName();
  name.replace(u'/', u'\\');
  return name.mid(name.lastIndexOf(u'\\') + 1);
}

void TCommonTabbedEditorFrame::DoModifiedChanged()
{
  if (OnModifiedChanged)
    OnModifiedChanged(this);
}
