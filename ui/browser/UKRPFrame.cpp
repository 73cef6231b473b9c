#include "ui/browser/UKRPFrame.h"

#include <QTreeView>
#include <QVBoxLayout>

TKRPFrame::TKRPFrame(QWidget* parent) : QWidget(parent)
{
  vstKRPContent = new QTreeView(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(vstKRPContent);
}

TKRPFrame::~TKRPFrame() = default;

void TKRPFrame::BuildTree(TMapManager* mapManager, const QString& filter, bool showOthers)
{
  FMapManager = mapManager;
  FFilter = filter.trimmed();
  FShowOthers = showOthers;
}

void TKRPFrame::RefreshTree() {}

void TKRPFrame::SetFilter(const QString& filter)
{
  FFilter = filter;
  RefreshTree();
}

void TKRPFrame::SetShowOthers(bool value)
{
  FShowOthers = value;
  RefreshTree();
}

void TKRPFrame::SelectPath(const QString&) {}

QString TKRPFrame::CurrentFolder() const { return {}; }

QString TKRPFrame::SelectedPath(bool) const { return {}; }

int TKRPFrame::SelectedChildCount() const { return -1; }
