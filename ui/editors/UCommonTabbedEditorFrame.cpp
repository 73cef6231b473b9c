#include "ui/editors/UCommonTabbedEditorFrame.h"

#include <QToolBar>
#include <QVBoxLayout>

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

QWidget* TCommonTabbedEditorFrame::CreateRoot(const char* name)
{
  auto* root = new QWidget(this);
  root->setObjectName(QString::fromLatin1(name));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(root);
  return root;
}

QToolBar* TCommonTabbedEditorFrame::CreateToolBar(QWidget* root)
{
  auto* bar = new QToolBar(root);
  bar->setObjectName(QStringLiteral("ToolBar1"));
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  bar->setIconSize(QSize(16, 16));
  return bar;
}
