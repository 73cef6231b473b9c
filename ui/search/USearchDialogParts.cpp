/*
 * Provides the widgets shared by the find and replace dialogs: a radio group indexed like a list,
 * an editable history combo, a button that mirrors a QAction, and the search text and option
 * controls. RSearchControls builds these controls into a grid and copies them to and from the kept
 * options. Build must run before Load or Save, since those read the controls it creates.
 */
#include "ui/search/USearchDialogParts.h"
#include "core/search/USearchReplaceOptions.h"
#include "ui/editors/UEditorKeys.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TRadioGroup::TRadioGroup(const char* name, const QString& title, const QStringList& items, QWidget* parent)
    : QGroupBox(title, parent), FButtons(new QButtonGroup(this))
{
  setObjectName(QLatin1String(name));
  auto* layout = new QVBoxLayout(this);
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    // Each button's id in the group is its item's index, and its object name is the group name
    // plus that index, e.g. optScope_1.
    button->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i));
    FButtons->addButton(button, i);
    layout->addWidget(button);
  }
  // The first item starts checked, and the exclusive group keeps one checked, so ItemIndex returns
  // -1 only for an empty item list.
  SetItemIndex(0);
}

int TRadioGroup::ItemIndex() const { return FButtons->checkedId(); }

void TRadioGroup::SetItemIndex(int index)
{
  // An index with no button is ignored, so a stored index out of range leaves the previous choice
  // checked.
  if (QAbstractButton* button = FButtons->button(index))
    button->setChecked(true);
}

QComboBox* NewHistoryCombo(const char* name, QWidget* parent)
{
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QLatin1String(name));
  combo->setEditable(true);
  // NoInsert keeps typed text out of the list; Load and LoadFromOptions fill it from the options'
  // histories.
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->setMinimumWidth(260);
  RefuseModifiedTyping(combo->lineEdit());
  return combo;
}

// firstGroupRow is where the option groups start; the search text always takes row 0, spanning
// columns 1 and 2.
void RSearchControls::Build(QWidget* dialog, QGridLayout* layout, int firstGroupRow)
{
  Label1 = new QLabel(QStringLiteral("&Что искать:"), dialog);
  Label1->setObjectName(QStringLiteral("Label1"));
  cboSearchText = NewHistoryCombo("cboSearchText", dialog);
  // The buddy lets the label's & shortcut move focus to the combo.
  Label1->setBuddy(cboSearchText);
  layout->addWidget(Label1, 0, 0);
  layout->addWidget(cboSearchText, 0, 1, 1, 2);

  gbSearchOptions = new QGroupBox(QStringLiteral("Настройки поиска"), dialog);
  gbSearchOptions->setObjectName(QStringLiteral("gbSearchOptions"));
  auto* options = new QVBoxLayout(gbSearchOptions);
  auto check = [&](const char* name, const QString& caption) {
    auto* box = new QCheckBox(caption, gbSearchOptions);
    box->setObjectName(QLatin1String(name));
    options->addWidget(box);
    return box;
  };
  chkSearchCaseSensitive = check("chkSearchCaseSensitive", QStringLiteral("Учитывать &регистр"));
  chkSearchWholeWords = check("chkSearchWholeWords", QStringLiteral("Только &целые слова"));
  chkRegularExpression = check("chkRegularExpression", QStringLiteral("Регулярное в&ыражение"));
  optDirection = new TRadioGroup("optDirection", QStringLiteral("Направление"),
                                 {QStringLiteral("В&низ"), QStringLiteral("&Вверх")}, dialog);
  optScope = new TRadioGroup("optScope", QStringLiteral("Область поиска"),
                             {QStringLiteral("&Везде"), QStringLiteral("&Только в выделении")}, dialog);
  optOrigin = new TRadioGroup("optOrigin", QStringLiteral("С позиции"),
                              {QStringLiteral("&Курсора"), QStringLiteral("Начала о&бласти")}, dialog);
  // The option groups take two rows: check boxes with direction, then scope with origin.
  layout->addWidget(gbSearchOptions, firstGroupRow, 0, 1, 2);
  layout->addWidget(optDirection, firstGroupRow, 2);
  layout->addWidget(optScope, firstGroupRow + 1, 0, 1, 2);
  layout->addWidget(optOrigin, firstGroupRow + 1, 2);
}

void RSearchControls::Load(const TSearchReplaceOptions& options)
{
  chkRegularExpression->setChecked(options.RegularExpression);
  chkSearchCaseSensitive->setChecked(options.MatchCase);
  chkSearchWholeWords->setChecked(options.WholeWords);
  // The stored indexes go straight to the radio groups: 0 selects the first caption (down,
  // everywhere, from the cursor) and 1 the second.
  optOrigin->SetItemIndex(options.Origin);
  optScope->SetItemIndex(options.Scope);
  optDirection->SetItemIndex(options.Direction);
  cboSearchText->clear();
  cboSearchText->addItems(options.SearchHistory);
  // The newest entry is the list's last item and is shown in the edit field; the caller may then
  // overwrite it with the editor's selection or word.
  if (!options.SearchHistory.isEmpty())
    cboSearchText->setEditText(options.SearchHistory.last());
}

// Only the option controls are stored; texts and histories are left to the dialog that calls it.
void RSearchControls::Save(TSearchReplaceOptions& options) const
{
  options.RegularExpression = chkRegularExpression->isChecked();
  options.MatchCase = chkSearchCaseSensitive->isChecked();
  options.WholeWords = chkSearchWholeWords->isChecked();
  options.Origin = optOrigin->ItemIndex();
  options.Scope = optScope->ItemIndex();
  options.Direction = optDirection->ItemIndex();
}

QPushButton* BoundButton(QAction* action, const char* name, QWidget* parent)
{
  auto* button = new QPushButton(action->text(), parent);
  button->setObjectName(QLatin1String(name));
  // The button copies the action's text and enabled state on every change, so disabling the action
  // disables the button.
  QObject::connect(action, &QAction::changed, button, [=] {
    button->setText(action->text());
    button->setEnabled(action->isEnabled());
  });
  // A click triggers the action, so the action's handlers are the one place the button's behaviour
  // lives.
  QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
  return button;
}
