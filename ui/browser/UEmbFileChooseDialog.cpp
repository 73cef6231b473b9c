/*
 * Builds a modal dialog that shows the open map's entries matching a mask in a TKRPFrame tree,
 * next to a read-only QScintilla preview, and returns the picked file path. Selecting a node fills
 * the preview through PreviewFor, using Lua or XML lexers created by the first Setup. Enter,
 * double click or the Choose button on a file stores its path in FChosenPath and accepts. Setup
 * must follow construction before the tree or preview shows anything; ChooseMapFile does both and
 * then runs the dialog.
 */
#include "ui/browser/UEmbFileChooseDialog.h"

#include "core/map/UMapManager.h"
#include "core/settings/ULanguageManager.h"
#include "ui/UErrorReport.h"
#include "ui/browser/UFilePreview.h"
#include "ui/browser/UKRPFrame.h"

#include <Qsci/qscilexerlua.h>
#include <Qsci/qscilexerxml.h>
#include <Qsci/qsciscintilla.h>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
QFont PreviewFont()
{
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  font.setPointSize(10); // 13 pixels at 96 dpi; QScintilla takes point sizes only
  return font;
}
} // namespace

TEmbFileChooseDialog::TEmbFileChooseDialog(QWidget* owner) : QDialog(owner)
{
  setObjectName(QStringLiteral("EmbFileChooseDialog"));
  setWindowTitle(QStringLiteral("Выбор файла"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  resize(760, 480);

  KRPFrame1 = new TKRPFrame(this);
  KRPFrame1->setObjectName(QStringLiteral("KRPFrame1"));
  auto* Panel1 = new QWidget(this);
  lblPreview = new QLabel(QStringLiteral("Предпросмотр файла"), Panel1);
  lblPreview->setObjectName(QStringLiteral("lblPreview"));
  lblPreview->setAlignment(Qt::AlignCenter);
  QFont bold = lblPreview->font();
  bold.setBold(true);
  lblPreview->setFont(bold);
  synedtPreview = new QsciScintilla(Panel1);
  synedtPreview->setObjectName(QStringLiteral("synedtPreview"));
  synedtPreview->setReadOnly(true);
  synedtPreview->setFont(PreviewFont());
  synedtPreview->setMargins(0);
  // The horizontal scroll range starts at one pixel and tracking widens it to the widest line
  // drawn, so short files show no needless horizontal scroll bar.
  synedtPreview->SendScintilla(QsciScintilla::SCI_SETSCROLLWIDTH, 1);
  synedtPreview->SendScintilla(QsciScintilla::SCI_SETSCROLLWIDTHTRACKING, 1);
  auto* panelLayout = new QVBoxLayout(Panel1);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  panelLayout->addWidget(lblPreview);
  panelLayout->addWidget(synedtPreview);

  auto* Splitter1 = new QSplitter(Qt::Horizontal, this);
  Splitter1->addWidget(KRPFrame1);
  Splitter1->addWidget(Panel1);
  Splitter1->setStretchFactor(1, 1);
  // The tree pane starts 273 pixels wide and the preview takes the rest: 487 of the 760 set above.
  // The stretch factor gives any later growth to the preview.
  Splitter1->setSizes({273, width() - 273});

  btnChoose = new QPushButton(QStringLiteral("&Выбрать"), this);
  btnChoose->setObjectName(QStringLiteral("btnChoose"));
  btnChoose->setDefault(false);
  // Neither button is default or auto-default, so Enter in the tree is not turned into a button
  // click. The tree's own Enter handling opens the selected file instead.
  btnChoose->setAutoDefault(false);
  btnCancel = new QPushButton(QStringLiteral("&Отмена"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnCancel->setAutoDefault(false);
  auto* FlowPanel1 = new QHBoxLayout;
  FlowPanel1->addStretch();
  FlowPanel1->addWidget(btnChoose);
  FlowPanel1->addWidget(btnCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Splitter1, 1);
  layout->addLayout(FlowPanel1);

  connect(btnChoose, &QPushButton::clicked, this, [this] {
    // With filesOnly, a folder or no selection gives an empty path, and the click then does
    // nothing.
    const QString path = KRPFrame1->SelectedPath(true);
    if (!path.isEmpty())
      Choose(path);
  });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Enter or double click on a file chooses it at once; OpenSelected does not pass folders to
  // OnOpenFile.
  KRPFrame1->OnOpenFile = [this](const QString& path, const QString&) { Choose(path); };
  KRPFrame1->OnSelectFile = [this](const QString& path, const QString& displayName) {
    RunCommand(this, [&] { ShowPreview(path, displayName); });
  };
  KRPFrame1->Tree()->setFocus();
  LanguageManager().Register(this);
}

TEmbFileChooseDialog::~TEmbFileChooseDialog() = default;

QString TEmbFileChooseDialog::ChooseMapFile(TMapManager* mapManager, const QString& mask, QWidget* owner)
{
  // Without a map manager no dialog is built and the result is empty.
  if (!mapManager)
    return {};
  TEmbFileChooseDialog dialog(owner);
  dialog.Setup(mapManager, mask);
  // Choose stores the path before it accepts, so an accepted dialog carries the chosen path.
  return dialog.exec() == QDialog::Accepted ? dialog.ChosenPath() : QString();
}

void TEmbFileChooseDialog::Setup(TMapManager* mapManager, const QString& mask)
{
  // Both lexers are parented to the dialog, so a second Setup reuses them.
  if (!FLuaLexer) {
    FLuaLexer = new QsciLexerLua(this);
    FXmlLexer = new QsciLexerXML(this);
    for (QsciLexer* lexer : {static_cast<QsciLexer*>(FLuaLexer), static_cast<QsciLexer*>(FXmlLexer)}) {
      // Both the default font and the style fonts are set, so coloured text matches the plain
      // preview font.
      lexer->setDefaultFont(PreviewFont());
      lexer->setFont(PreviewFont());
    }
  }
  // The manager is stored before the first node is selected below. That selection fires
  // OnSelectFile, and ShowPreview needs the manager.
  FMapManager = mapManager;
  KRPFrame1->BuildTree(mapManager, mask, false);
  QTreeView* tree = KRPFrame1->Tree();
  tree->expandAll(); // the tree holds only the folders of matching files: show them all
  const QModelIndex first = tree->model()->index(0, 0);
  if (first.isValid())
    tree->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect);
  tree->setFocus();
}

void TEmbFileChooseDialog::Choose(const QString& path)
{
  FChosenPath = path;
  accept();
}

void TEmbFileChooseDialog::ShowPreview(const QString& path, const QString& displayName)
{
  // The preview is cleared first, so a folder, a missing entry or no manager leaves it empty.
  synedtPreview->clear();
  if (!FMapManager)
    return;
  // The node counts as a folder when SelectedPath(true) is empty, which covers both folders and no
  // selection.
  const RFilePreview preview = PreviewFor(*FMapManager, path, displayName, KRPFrame1->SelectedPath(true).isEmpty());
  if (!preview.Shown)
    return;
  synedtPreview->setLexer(preview.Lexer == RFilePreview::lxLua   ? static_cast<QsciLexer*>(FLuaLexer)
                          : preview.Lexer == RFilePreview::lxXml ? static_cast<QsciLexer*>(FXmlLexer)
                                                                 : nullptr);
  if (!synedtPreview->lexer())
    synedtPreview->setFont(PreviewFont());
  synedtPreview->setWrapMode(preview.WordWrap ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
  synedtPreview->setText(preview.Text);
}
