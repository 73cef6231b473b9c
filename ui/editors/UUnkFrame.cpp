/*
 * Shows a file's bytes read-only through a TByteViewer, with a row of four radio buttons choosing
 * how they are rendered. TUnkFrameForm builds the controls under one root and exposes the viewer's
 * empty caption as a property, so the language manager can translate it like the other captions.
 * LoadContent stores the name and map manager, hands the bytes to the viewer, then clicks the Text
 * button. That click goes through idClicked into chkModeTextClick, which passes the button's id to
 * the viewer as a TViewMode.
 */
#include "ui/editors/UUnkFrame.h"
#include "core/settings/ULanguageManager.h"
#include "ui/editors/UUnkFrame_ByteViewer.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

// The frame's controls under one translatable root named after the frame's class.
class TUnkFrameForm : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString EmptyCaption READ EmptyCaption WRITE SetEmptyCaption)
public:
  explicit TUnkFrameForm(QWidget* parent);

  QString EmptyCaption() const { return Viewer->EmptyCaption; }
  // The viewer draws this caption only while nothing is loaded, so the viewport is repainted for a
  // new text to show at once.
  void SetEmptyCaption(const QString& text)
  {
    Viewer->EmptyCaption = text;
    Viewer->viewport()->update();
  }

  QButtonGroup* Modes;
  TByteViewer* Viewer;
};

TUnkFrameForm::TUnkFrameForm(QWidget* parent) : QWidget(parent)
{
  // Translations are looked up under this name rather than under whatever name the frame itself is
  // given.
  setObjectName(QStringLiteral("TUnkFrame"));
  auto* GroupBox2 = new QGroupBox(QStringLiteral(" Режим просмотра "), this);
  GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
  auto* FlowPanel1 = new QHBoxLayout(GroupBox2);
  Modes = new QButtonGroup(this);
  const struct {
    const char* Name;
    const char* Text;
  } buttons[] = {{"chkModeText", "Text"}, {"chkModeBinary", "Binary"}, {"chkModeHex", "Hex"}, {"chkModeUnicode", "Unicode"}};
  // Each button's id is cast straight to TViewMode in chkModeTextClick, so the order of this table
  // must follow the mode values.
  for (int tag = 0; tag < 4; ++tag) {
    auto* button = new QRadioButton(QLatin1String(buttons[tag].Text), GroupBox2);
    button->setObjectName(QLatin1String(buttons[tag].Name));
    Modes->addButton(button, tag);
    FlowPanel1->addWidget(button);
  }
  FlowPanel1->addStretch();

  auto* GroupBox1 = new QGroupBox(QStringLiteral(" Содержимое файла "), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  Viewer = new TByteViewer(GroupBox1);
  Viewer->setObjectName(QStringLiteral("Viewer"));
  auto* contentLayout = new QVBoxLayout(GroupBox1);
  contentLayout->addWidget(Viewer);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(GroupBox2);
  // Stretch 1 gives the viewer all spare height; the mode box keeps its natural size.
  layout->addWidget(GroupBox1, 1);
}

TUnkFrame::TUnkFrame(QWidget* owner) : TCommonTabbedEditorFrame(owner)
{
  FForm = new TUnkFrameForm(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FForm);
  // idClicked fires both for the user's clicks and for the click() in LoadContent, so both go
  // through one path.
  connect(FForm->Modes, &QButtonGroup::idClicked, this, &TUnkFrame::chkModeTextClick);
  LanguageManager().Register(FForm);
}

void TUnkFrame::LoadContent(TMapManager* mapManager, const QString& fileName, const QByteArray& content)
{
  FMapManager = mapManager;
  FFileName = fileName;
  // QByteArray copies on write: the page's bytes stay as loaded whatever the caller does
  // with its own.
  FForm->Viewer->SetContent(content);
  // click() rather than SetMode checks the radio button as well, so the buttons and the viewer
  // agree from the start.
  FForm->Modes->button(vmText)->click();
}

void TUnkFrame::chkModeTextClick(int tag)
{
  // Guards the cast: only ids inside the mode range reach the viewer.
  if (tag >= vmText && tag <= vmUnicode)
    FForm->Viewer->SetMode(TViewMode(tag));
}

TViewMode TUnkFrame::Mode() const { return FForm->Viewer->Mode(); }
TByteViewer* TUnkFrame::Viewer() const { return FForm->Viewer; }

#include "UUnkFrame.moc"
