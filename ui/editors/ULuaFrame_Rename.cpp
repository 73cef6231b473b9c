/*
 * Builds the rename dialog and rechecks the typed name on every edit. NameChanged asks the
 * navigation for the rename ranges only to learn whether the name is refused. It shows the reason
 * and enables OK only for a new name that is accepted. The dialog keeps a reference to the
 * navigation, which therefore must outlive it.
 */
#include "ui/editors/ULuaFrame_Rename.h"
#include "core/settings/UDKConsts.h"
#include "core/settings/ULanguageManager.h"
#include "ui/editors/ULuaFrame_Navigation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TLuaRenameDialog::TLuaRenameDialog(const TLuaNavigation& navigation, qsizetype offset, QWidget* parent)
    : QDialog(parent), FNavigation(navigation), FOffset(offset), FOldName(navigation.NameAt(offset))
{
  setObjectName(QStringLiteral("LuaRenameDialog"));
  const TDKConsts& c = DKConsts();
  setWindowTitle(c.SLUA_RENAME_TITLE());
  auto* prompt = new QLabel(c.SLUA_RENAME_PROMPT_FMT(FOldName), this);
  edtNewName = new QLineEdit(FOldName, this);
  edtNewName->setObjectName(QStringLiteral("edtNewName"));
  edtNewName->selectAll();
  prompt->setBuddy(edtNewName);
  lblReason = new QLabel(this);
  lblReason->setObjectName(QStringLiteral("lblReason"));
  lblReason->setStyleSheet(QStringLiteral("color: #B00000"));
  acOK = new QPushButton(QStringLiteral("OK"), this);
  acOK->setObjectName(QStringLiteral("acOK"));
  acOK->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
  cancel->setObjectName(QStringLiteral("acCancel"));
  connect(acOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(edtNewName, &QLineEdit::textChanged, this, &TLuaRenameDialog::NameChanged);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(acOK);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(prompt);
  layout->addWidget(edtNewName);
  layout->addWidget(lblReason);
  layout->addLayout(buttons);
  setMinimumWidth(360);
  LanguageManager().Register(this);
  // Run once here so OK starts disabled: the box holds the old name, which is no change.
  NameChanged();
}

QString TLuaRenameDialog::NewName() const
{
  // Surrounding blanks are dropped, so "  foo " is both checked and returned as "foo".
  return edtNewName->text().trimmed();
}

void TLuaRenameDialog::NameChanged()
{
  QString why;
  const QString name = NewName();
  // The old name is not checked: it is neither a refusal nor a rename, so why stays empty while OK
  // stays off.
  if (name != FOldName)
    FNavigation.RenameRanges(FOffset, name, &why);
  lblReason->setText(why);
  acOK->setEnabled(why.isEmpty() && name != FOldName);
}
