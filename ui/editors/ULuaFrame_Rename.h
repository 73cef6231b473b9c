#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TLuaNavigation;

// Asks for the new name of the script name at an offset. The reason a name is refused shows
// under the box while it is typed, and OK waits for a name that can be taken.
class TLuaRenameDialog : public QDialog {
  Q_OBJECT
public:
  TLuaRenameDialog(const TLuaNavigation& navigation, qsizetype offset, QWidget* parent = nullptr);

  QString NewName() const;
  QLineEdit* NameEdit() const { return edtNewName; }
  QLabel* ReasonLabel() const { return lblReason; }
  QPushButton* OKButton() const { return acOK; }

private:
  void NameChanged();

  const TLuaNavigation& FNavigation;
  qsizetype FOffset;
  QString FOldName;
  QLineEdit* edtNewName;
  QLabel* lblReason;
  QPushButton* acOK;
};
