#pragma once
#include <QDialog>

// Program name, version and credits.
class TAboutBox : public QDialog {
  Q_OBJECT
public:
  explicit TAboutBox(QWidget* parent = nullptr);
};
