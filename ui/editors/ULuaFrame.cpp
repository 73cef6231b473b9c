#include "ui/editors/ULuaFrame.h"
#include <Qsci/qsciscintilla.h>
#include <QVBoxLayout>

struct TLuaFrame::TPrivate {
  QsciScintilla* Editor = nullptr;
  QString FileName;
  QString SavedText;
};

TLuaFrame::TLuaFrame(QWidget* owner) : TCommonTabbedEditorFrame(owner), d(new TPrivate)
{
  auto* layout = new QVBoxLayout(this);
  d->Editor = new QsciScintilla(this);
  layout->addWidget(d->Editor);
}

TLuaFrame::~TLuaFrame() { delete d; }

void TLuaFrame::LoadScript(TMapManager*, const QString& fileName, TExtLuaLibs*, const QByteArray& content)
{
  d->FileName = fileName;
  d->Editor->setText(QString::fromLatin1(content));
  d->SavedText = d->Editor->text();
}

QString TLuaFrame::GetFileName() const { return d->FileName; }
bool TLuaFrame::IsModified() const { return d->Editor->text() != d->SavedText; }
bool TLuaFrame::Save() { return false; }
void TLuaFrame::Revert() {}
void TLuaFrame::CheckSyntax() {}
void TLuaFrame::CommentLines() {}
void TLuaFrame::UncommentLines() {}
bool TLuaFrame::ExecuteUserCommand(int) { return false; }
void TLuaFrame::InsertFileName(const QString&) {}
QsciScintilla* TLuaFrame::ScriptEditor() const { return d->Editor; }
int TLuaFrame::GetLineMessageKind(int) const { return 3; }
bool TLuaFrame::IsLibraryChecked(int) const { return false; }
void TLuaFrame::ParseScriptFunctions() {}
