#pragma once

class QAbstractItemView;

// Shows an item's whole text as a tool tip while the view cuts it off (a narrow tree or
// outline); items shown whole get no tool tip.
void ShowCutOffTextsAsToolTips(QAbstractItemView* view);
