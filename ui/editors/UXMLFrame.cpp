#include "ui/editors/UXMLFrame.h"

struct TXMLFrame::TPrivate {
  QString FileName;
};

TXMLFrame::TXMLFrame(QWidget* owner) : TCommonTabbedEditorFrame(owner), d(new TPrivate) {}
TXMLFrame::~TXMLFrame() = default;

void TXMLFrame::LoadDocument(const QString& fileName, const QByteArray&) { d->FileName = fileName; }
QString TXMLFrame::GetFileName() const { return d->FileName; }
QsciScintilla* TXMLFrame::ActiveTextEditor() const { return nullptr; }
