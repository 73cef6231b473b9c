/*
 * Builds the about dialog as a vertical stack: product name, version, credits, then a home-page
 * link only when one is configured, and an OK button that accepts the dialog.
 */
#include "app/UAboutBox.h"
#include "app/UMainForm.h"

#include "core/settings/UDKConsts.h"
#include "core/settings/ULanguageManager.h"

#include <QDialogButtonBox>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("О программе"));
  auto* layout = new QVBoxLayout(this);
  auto* name = new QLabel(QStringLiteral("<b>Kaldr Map Scripts Editor</b>"), this);
  name->setObjectName(QStringLiteral("lblProductName"));
  // The version label joins the caption from DKConsts with KMSE_VERSION, which is pasted into the
  // string literal at compile time.
  auto* version = new QLabel(DKConsts().SVERSION() + QStringLiteral(" " KMSE_VERSION), this);
  version->setObjectName(QStringLiteral("lblVersion"));
  auto* credits = new QLabel(QStringLiteral("Редактор скриптов и файлов карт Kaldoran.\n"
                                            "Qt, QScintilla, libzip, libxml2, Lua, Hunspell."),
                             this);
  credits->setObjectName(QStringLiteral("lblCredits"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  for (QLabel* label : {name, version, credits})
    layout->addWidget(label);
  const QString home = TMainForm::HomePage();
  // An empty home page leaves the link out. The URL is HTML-escaped before it fills both the href
  // and the visible text, and the label opens it in the system browser.
  if (!home.isEmpty()) {
    auto* link = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(home.toHtmlEscaped()), this);
    link->setObjectName(QStringLiteral("lblHomePage"));
    link->setOpenExternalLinks(true);
    layout->addWidget(link);
  }
  // The button box was created earlier but is added last, so it sits below the optional link.
  layout->addWidget(buttons);
  LanguageManager().Register(this);
}
