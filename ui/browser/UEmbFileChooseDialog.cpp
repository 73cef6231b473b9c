#include "ui/browser/UEmbFileChooseDialog.h"

#include "ui/browser/UKRPFrame.h"

TEmbFileChooseDialog::TEmbFileChooseDialog(QWidget* owner) : QDialog(owner)
{
  KRPFrame1 = new TKRPFrame(this);
}

TEmbFileChooseDialog::~TEmbFileChooseDialog() = default;

QString TEmbFileChooseDialog::ChooseMapFile(TMapManager* mapManager, const QString& mask, QWidget* owner)
{
  if (!mapManager)
    return {};
  TEmbFileChooseDialog dialog(owner);
  dialog.Setup(mapManager, mask);
  return dialog.exec() == QDialog::Accepted ? dialog.ChosenPath() : QString();
}

void TEmbFileChooseDialog::Setup(TMapManager* mapManager, const QString& mask)
{
  FMapManager = mapManager;
  KRPFrame1->BuildTree(mapManager, mask, false);
}
