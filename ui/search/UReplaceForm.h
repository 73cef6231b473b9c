#pragma once
#include "ui/search/USearchDialogParts.h"

#include <QDialog>

class QAction;
class QPushButton;

// The replace dialog, made once and reused: chkPrompt keeps its state between uses.
class TReplaceForm : public QDialog, public RSearchControls {
  Q_OBJECT
public:
  explicit TReplaceForm(QWidget* owner = nullptr);

  // Clears the accepted texts and FReplaceAll, as every replace starts.
  void Clear();
  // The options and both histories; chkPrompt is left as it is.
  void LoadFromOptions(const TSearchReplaceOptions& options);
  void SaveToOptions(TSearchReplaceOptions& options) const;
  QString SearchText() const { return FSearchText; }
  QString ReplaceText() const { return FReplaceText; }
  bool ReplaceAll() const { return FReplaceAll; }

  void acOkExecute();
  void acReplaceAllExecute();
  void btnCancelClick();

  QLabel* Label2 = nullptr;
  QComboBox* cboReplaceText = nullptr;
  QCheckBox* chkPrompt = nullptr;
  QAction* acOk = nullptr;
  QAction* acReplaceAll = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnReplaceAll = nullptr;
  QPushButton* btnCancel = nullptr;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void acOkUpdate();
  QString FSearchText;
  QString FReplaceText;
  bool FReplaceAll = false;
};
