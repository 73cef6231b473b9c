#pragma once
#include "ui/search/USearchDialogParts.h"

#include <QDialog>

class QAction;
class QPushButton;

// The find dialog, made for one use. OK is refused while the search text is empty.
class TSearchForm : public QDialog, public RSearchControls {
  Q_OBJECT
public:
  explicit TSearchForm(QWidget* owner = nullptr);

  void LoadFromOptions(const TSearchReplaceOptions& options);
  // The choices into the options; SearchText := FSearchText, added to the history.
  void SaveToOptions(TSearchReplaceOptions& options) const;
  QString SearchText() const { return FSearchText; } // empty unless accepted

  void acOKExecute();
  void btnCancelClick();

  QAction* acOK = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void acOKUpdate();
  QString FSearchText;
};
