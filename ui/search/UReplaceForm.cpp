/*
 * Builds the replace dialog on the shared search controls and moves its texts between the dialog
 * and the kept options. Replace and Replace all accept the dialog only with a non-empty search
 * text and store both texts first; Cancel clears them, so the caller tells acceptance apart by
 * SearchText alone. FReplaceAll is set only by Replace all and cleared by Clear, which the
 * commands call before each use.
 */
#include "ui/search/UReplaceForm.h"
#include "core/search/USearchReplaceOptions.h"
#include "core/settings/UDKConsts.h"
#include "core/settings/ULanguageManager.h"
#include "ui/UMessages.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
TReplaceForm::TReplaceForm(QWidget* owner) : QDialog(owner)
{
  setObjectName(QStringLiteral("ReplaceForm"));
  setWindowTitle(QStringLiteral("Заменить..."));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  auto* layout = new QGridLayout(this);
  // Build fills row 0 with the search text and rows 2 and 3 with the option groups, leaving row 1
  // for the replacement added next.
  Build(this, layout, 2);
  Label2 = new QLabel(QStringLiteral("&Replace with:"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  cboReplaceText = NewHistoryCombo("cboReplaceText", this);
  Label2->setBuddy(cboReplaceText);
  layout->addWidget(Label2, 1, 0);
  layout->addWidget(cboReplaceText, 1, 1, 1, 2);
  // The prompt box goes into the options group Build made, below its three check boxes.
  chkPrompt = new QCheckBox(QStringLiteral("&Запрос на замену"), gbSearchOptions);
  chkPrompt->setObjectName(QStringLiteral("chkPrompt"));
  gbSearchOptions->layout()->addWidget(chkPrompt);
  // The replacement follows the search text, not the option boxes made before it.
  setTabOrder(cboSearchText, cboReplaceText);
  // The tab order becomes search text, replacement, then the option boxes.
  setTabOrder(cboReplaceText, chkSearchCaseSensitive);

  acOk = new QAction(QStringLiteral("Замен&ить"), this);
  acOk->setObjectName(QStringLiteral("acOk"));
  acReplaceAll = new QAction(QStringLiteral("Заменить вс&е"), this);
  acReplaceAll->setObjectName(QStringLiteral("acReplaceAll"));
  // The buttons follow their actions' text and enabled state through BoundButton, so acOkUpdate
  // only needs to change the actions.
  btnOK = BoundButton(acOk, "btnOK", this);
  btnOK->setDefault(true);
  btnReplaceAll = BoundButton(acReplaceAll, "btnReplaceAll", this);
  btnCancel = new QPushButton(QStringLiteral("&Отмена"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  auto* buttons = new QDialogButtonBox(this);
  // Both accepting buttons have AcceptRole, but the box's accepted signal is not connected;
  // acceptance goes only through the actions' handlers.
  buttons->addButton(btnOK, QDialogButtonBox::AcceptRole);
  buttons->addButton(btnReplaceAll, QDialogButtonBox::AcceptRole);
  buttons->addButton(btnCancel, QDialogButtonBox::RejectRole);
  layout->addWidget(buttons, 4, 0, 1, 3);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(acOk, &QAction::triggered, this, &TReplaceForm::acOkExecute);
  connect(acReplaceAll, &QAction::triggered, this, &TReplaceForm::acReplaceAllExecute);
  connect(btnCancel, &QPushButton::clicked, this, &TReplaceForm::btnCancelClick);
  // Only the search text decides whether the replace actions are enabled; the call below sets the
  // state for the starting text.
  connect(cboSearchText, &QComboBox::editTextChanged, this, &TReplaceForm::acOkUpdate);
  acOkUpdate();
  LanguageManager().Register(this);
}

void TReplaceForm::acOkUpdate()
{
  const bool enabled = !cboSearchText->currentText().isEmpty();
  acOk->setEnabled(enabled);
  acReplaceAll->setEnabled(enabled);
}

void TReplaceForm::Clear()
{
  FSearchText.clear();
  FReplaceText.clear();
  FReplaceAll = false;
}

void TReplaceForm::acOkExecute()
{
  // An empty search text shows an error and leaves the dialog open with nothing stored.
  if (cboSearchText->currentText().isEmpty()) {
    ShowMessage(this, TMessageKind::Error, DKConsts().SBLANK_SEARCH_STRING_WARNING(), QStringLiteral("KaldrMapScriptsEditor"));
    return;
  }
  FSearchText = cboSearchText->currentText();
  FReplaceText = cboReplaceText->currentText();
  accept();
}

void TReplaceForm::acReplaceAllExecute()
{
  // The flag is set before the shared handler runs; when that handler refuses an empty text,
  // FReplaceAll stays true until the next Clear.
  FReplaceAll = true;
  acOkExecute();
}

void TReplaceForm::btnCancelClick()
{
  // Clearing the texts on cancel makes SearchText empty, which the caller reads as a cancelled
  // dialog.
  FSearchText.clear();
  FReplaceText.clear();
  reject();
}

void TReplaceForm::showEvent(QShowEvent* event)
{
  QDialog::showEvent(event);
  // Focus goes to the search text on every show, because the dialog is reused.
  cboSearchText->setFocus();
}

void TReplaceForm::LoadFromOptions(const TSearchReplaceOptions& options)
{
  Load(options);
  cboReplaceText->clear();
  cboReplaceText->setEditText(QString());
  // Adding items to the emptied list makes the first one current, so the edit text is set after
  // them.
  cboReplaceText->addItems(options.ReplaceHistory);
  cboReplaceText->setEditText(options.ReplaceText); // the last replacement is offered again
}

void TReplaceForm::SaveToOptions(TSearchReplaceOptions& options) const
{
  Save(options);
  // The texts saved are the ones stored on acceptance, not the combos' current text, and each is
  // passed to UpdateSearchHistory with its own history list.
  options.ReplaceAll = FReplaceAll;
  options.Prompt = chkPrompt->isChecked();
  options.ReplaceText = FReplaceText;
  UpdateSearchHistory(options.ReplaceHistory, FReplaceText);
  options.SearchText = FSearchText;
  UpdateSearchHistory(options.SearchHistory, FSearchText);
}
