/*
 * Shared behaviour of the editor pages: a caption cut from the map path, the modified state read
 * from the page's document, and the tie between that document and its Scintilla view. After
 * ShowDocument the document pulls its text from the editor, and texts it replaces flow back
 * through ShowReplacedText into that editor with its view kept. RevertDocument needs ShowDocument
 * to have run first; IsModified and GetDocument just give false or nullptr before then.
 */
#include "ui/editors/UCommonTabbedEditorFrame.h"

#include "core/map/UMapDocument.h"
#include "ui/editors/UScintillaText.h"

#include <Qsci/qsciscintilla.h>
#include <QToolBar>
#include <QVBoxLayout>

TCommonTabbedEditorFrame::TCommonTabbedEditorFrame(QWidget* owner) : QWidget(owner)
{
  resize(320, 240);
  setFocusPolicy(Qt::TabFocus);
}

QString TCommonTabbedEditorFrame::GetCaption() const
{
  // Slashes become backslashes so that either counts as a separator: "scripts/a/b.lua" gives
  // "b.lua", and a name with no separator comes back whole because lastIndexOf gives -1.
  QString name = GetFileName();
  name.replace(u'/', u'\\');
  return name.mid(name.lastIndexOf(u'\\') + 1);
}

bool TCommonTabbedEditorFrame::IsModified() const { return FDocument && FDocument->IsModified(); }

void TCommonTabbedEditorFrame::ShowDocument(TMapDocument* document, QsciScintilla* editor)
{
  // Any document shown before is deleted here, so a page owns one document at a time.
  delete FDocument;
  FDocument = document;
  document->setParent(this);
  // The document asks the editor for its current text when it needs it rather than being told of
  // each edit.
  document->SetTextSource([editor] { return ScintillaText(editor); });
  connect(document, &TMapDocument::TextReplaced, this, &TCommonTabbedEditorFrame::ShowReplacedText);
  FTextEditor = editor;
}

void TCommonTabbedEditorFrame::ShowReplacedText(const QString& text)
{
  if (FTextEditor)
    ReplaceTextKeepingView(FTextEditor, text);
}

void TCommonTabbedEditorFrame::RevertDocument()
{
  // When Reload gives false the editor is set back to the text last loaded or saved.
  if (!FDocument->Reload())
    ShowReplacedText(FDocument->SavedText());
}

void TCommonTabbedEditorFrame::ReplaceTextKeepingView(QsciScintilla* editor, const QString& text)
{
  int line, index;
  editor->getCursorPosition(&line, &index);
  const int firstVisible = editor->firstVisibleLine();
  SetScintillaText(editor, text);
  line = qBound(0, line, qMax(0, editor->lines() - 1));
  editor->setCursorPosition(line, qMin(index, editor->lineLength(line)));
  editor->setFirstVisibleLine(firstVisible);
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
  // The layout goes on the frame itself, so the root fills it with no margin.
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
