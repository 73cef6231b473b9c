#include "ui/editors/UUnkFrame.h"

struct TUnkFrame::TPrivate {
  TMapManager* MapManager = nullptr;
  QString FileName;
  QByteArray Content;
};

TUnkFrame::TUnkFrame(QWidget* owner) : TCommonTabbedEditorFrame(owner), d(new TPrivate) {}
TUnkFrame::~TUnkFrame() = default;

void TUnkFrame::LoadContent(TMapManager* mapManager, const QString& fileName, const QByteArray& content)
{
  d->MapManager = mapManager;
  d->FileName = fileName;
  d->Content = content;
}

QString TUnkFrame::GetFileName() const { return d->FileName; }
