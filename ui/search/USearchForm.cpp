/*
 * Runs the find dialog. RSearchControls::Build lays out the shared search controls, the OK action
 * is enabled only while the search text is non-empty, and accepting stores that text in
 * FSearchText. Callers load the options before showing the dialog and call SaveToOptions after it
 * closes; after a cancel FSearchText is empty, so an empty text is what gets saved.
 */
#include "ui/search/USearchForm.h"
#include "core/search/USearchReplaceOptions.h"
#include "core/settings/UDKConsts.h"
#include "core/settings/ULanguageManager.h"
#include "ui/UMessages.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPushButton>

TSearchForm::TSearchForm(QWidget* owner) : QDialog(owner)
{
  setObjectName(QStringLiteral("SearchForm"));
  setWindowTitle(QStringLiteral("Найти..."));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  auto* layout = new QGridLayout(this);
  // Row 1 is the first option-group row, because the find dialog has no replacement row between
  // the text and the groups.
  Build(this, layout, 1);

  acOK = new QAction(QStringLiteral("На&йти"), this);
  acOK->setObjectName(QStringLiteral("acOK"));
  btnOK = BoundButton(acOK, "btnOK", this);
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("&Отмена"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(btnOK, QDialogButtonBox::AcceptRole);
  buttons->addButton(btnCancel, QDialogButtonBox::RejectRole);
  layout->addWidget(buttons, 3, 0, 1, 3);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(acOK, &QAction::triggered, this, &TSearchForm::acOKExecute);
  connect(btnCancel, &QPushButton::clicked, this, &TSearchForm::btnCancelClick);
  connect(cboSearchText, &QComboBox::editTextChanged, this, &TSearchForm::acOKUpdate);
  // Called once here so that OK starts disabled while the combo is still empty; after that, each
  // edit of the text runs it again.
  acOKUpdate();
  LanguageManager().Register(this);
}

void TSearchForm::acOKUpdate() { acOK->setEnabled(!cboSearchText->currentText().isEmpty()); }

void TSearchForm::acOKExecute()
{
  // acOKExecute is public and can be called while the action is disabled, so the empty text is
  // checked again here.
  if (cboSearchText->currentText().isEmpty()) {
    ShowMessage(this, TMessageKind::Error, DKConsts().SBLANK_SEARCH_STRING_WARNING(), QStringLiteral("KaldrMapScriptsEditor"));
    return;
  }
  FSearchText = cboSearchText->currentText();
  accept();
}

void TSearchForm::btnCancelClick()
{
  FSearchText.clear();
  reject();
}

void TSearchForm::showEvent(QShowEvent* event)
{
  QDialog::showEvent(event);
  cboSearchText->setFocus();
}

void TSearchForm::LoadFromOptions(const TSearchReplaceOptions& options) { Load(options); }

void TSearchForm::SaveToOptions(TSearchReplaceOptions& options) const
{
  Save(options);
  options.SearchText = FSearchText;
  UpdateSearchHistory(options.SearchHistory, FSearchText);
}
