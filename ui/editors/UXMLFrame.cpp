/*
 * Shows a parsed XML document two ways on a stacked widget. One page is a tree built by
 * TXmlTreeModel, filtered by the text in edtFilter and a mode picked from a drop-down menu; the
 * other is a read-only QScintilla view of the source. TXMLFrameForm owns the controls and exposes
 * tab and column captions as properties for translation. LoadDocument parses the bytes, which
 * throws on malformed XML, points the model at the document and builds the unfiltered tree. The
 * source is converted into editor text only when the text tab is first shown. The frame owns the
 * document, and the model reads raw pointers into it.
 */
#include "ui/editors/UXMLFrame.h"
#include "core/base/UXmlDocument.h"
#include "core/settings/UDKConsts.h"
#include "core/settings/ULanguageManager.h"
#include "ui/editors/UEditorGutter.h"
#include "ui/editors/UEditorKeys.h"
#include "core/base/UXMLFrame_SourceText.h"
#include "ui/editors/UXMLFrame_TreeModel.h"

#include <Qsci/qscilexerxml.h>
#include <Qsci/qsciscintilla.h>
#include <QActionGroup>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Indices of both the stacked pages and the tabs; the constructor adds pages and tabs in this
// order.
enum { TreePage = 0, TextPage = 1 };

// A 16×16 rounded rectangle in the given colour with a white letter on it; the tree uses one for
// elements and one for attributes.
QIcon NodeIcon(const QColor& colour, const QString& letter)
{
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawRoundedRect(QRectF(1, 2, 14, 12), 3, 3);
  QFont font;
  font.setPixelSize(10);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(1, 2, 14, 12), Qt::AlignCenter, letter);
  return QIcon(pixmap);
}

QFont XmlTextFont()
{
  // A point size, so the pixel height follows the screen's dpi.
  QFont font(QStringLiteral("Courier New"), 10); // about 13 pixels on a 96 dpi screen
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  return font;
}

QsciLexerXML* MakeXmlLexer(QObject* parent)
{
  auto* lexer = new QsciLexerXML(parent);
  const QFont font = XmlTextFont();
  lexer->setDefaultFont(font);
  lexer->setFont(font);
  // The element and attribute colours match the tree's icons, so both views mark the same kinds
  // alike.
  const QColor elements(63, 127, 127), attributes(127, 0, 127), values(42, 0, 255);
  // Every tag-related lexer style shares the element colour, so start tags, end tags and XML
  // declarations look alike.
  for (int style : {QsciLexerHTML::Tag, QsciLexerHTML::UnknownTag, QsciLexerHTML::OtherInTag,
                    QsciLexerHTML::XMLTagEnd, QsciLexerHTML::XMLStart, QsciLexerHTML::XMLEnd,
                    QsciLexerHTML::SGMLDefault, QsciLexerHTML::SGMLCommand})
    lexer->setColor(elements, style);
  for (int style : {QsciLexerHTML::Attribute, QsciLexerHTML::UnknownAttribute})
    lexer->setColor(attributes, style);
  for (int style : {QsciLexerHTML::HTMLDoubleQuotedString, QsciLexerHTML::HTMLSingleQuotedString,
                    QsciLexerHTML::HTMLValue, QsciLexerHTML::HTMLNumber})
    lexer->setColor(values, style);
  QFont italic = font;
  italic.setItalic(true);
  // Comments keep the default colour but are set in italics.
  lexer->setFont(italic, QsciLexerHTML::HTMLComment);
  return lexer;
}

} // namespace

// The frame's controls under one translatable root, named after the frame's class so that
// translations find it whatever name the main window gives the frame. Texts that are not
// properties of a control (tab and column captions) are properties of the root.
class TXMLFrameForm : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString TreeTabText READ TreeTabText WRITE SetTreeTabText)
  Q_PROPERTY(QString TextTabText READ TextTabText WRITE SetTextTabText)
  Q_PROPERTY(QString NameColumnText READ NameColumnText WRITE SetNameColumnText)
  Q_PROPERTY(QString ValueColumnText READ ValueColumnText WRITE SetValueColumnText)
public:
  explicit TXMLFrameForm(QWidget* parent);

  // The tab captions are read and written through the tab bar by page index, so translation can
  // reach them as properties.
  QString TreeTabText() const { return JvTabBar1->tabText(TreePage); }
  void SetTreeTabText(const QString& text) { JvTabBar1->setTabText(TreePage, text); }
  QString TextTabText() const { return JvTabBar1->tabText(TextPage); }
  void SetTextTabText(const QString& text) { JvTabBar1->setTabText(TextPage, text); }
  QString NameColumnText() const { return Model->headerData(0, Qt::Horizontal).toString(); }
  // SetHeaders takes both captions, so each setter passes the other column's current caption
  // through unchanged.
  void SetNameColumnText(const QString& text) { Model->SetHeaders(text, ValueColumnText()); }
  QString ValueColumnText() const { return Model->headerData(1, Qt::Horizontal).toString(); }
  void SetValueColumnText(const QString& text) { Model->SetHeaders(NameColumnText(), text); }

  TXmlTreeModel* Model;
  QStackedWidget* JvPageList1;
  QTabBar* JvTabBar1;
  QLabel* Label1;
  QLineEdit* edtFilter;
  QToolButton* JvSpeedButton1;
  QMenu* ppmnuFilterOptions;
  QActionGroup* FilterOptions;
  QAction* N3451; // names and values: what a filter finds unless the user narrows it
  QLabel* lblNoMatch;
  QTreeView* vstData;
  QsciScintilla* synedtXMLText;
};

TXMLFrameForm::TXMLFrameForm(QWidget* parent) : QWidget(parent)
{
  // Translations look the controls up under this name.
  setObjectName(QStringLiteral("TXMLFrame"));
  Model = new TXmlTreeModel(this);
  Model->SetIcons(NodeIcon(QColor(63, 127, 127), QStringLiteral("E")),
                  NodeIcon(QColor(127, 0, 127), QStringLiteral("A")));

  JvPageList1 = new QStackedWidget(this);
  JvPageList1->setObjectName(QStringLiteral("JvPageList1"));
  JvTabBar1 = new QTabBar(this);
  JvTabBar1->setObjectName(QStringLiteral("JvTabBar1"));
  // Tabs sit below the pages and keep their natural width; the layout aligns them to the left.
  JvTabBar1->setShape(QTabBar::RoundedSouth);
  JvTabBar1->setExpanding(false);
  JvTabBar1->addTab(QStringLiteral("Дерево"));
  JvTabBar1->addTab(QStringLiteral("Текст"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(JvPageList1, 1);
  layout->addWidget(JvTabBar1, 0, Qt::AlignLeft);

  auto* treePage = new QWidget(JvPageList1);
  treePage->setObjectName(QStringLiteral("jvstdpgXMLTree"));
  auto* grid = new QGridLayout(treePage);
  grid->setContentsMargins(2, 2, 2, 2);
  Label1 = new QLabel(QStringLiteral("Фильтр"), treePage);
  Label1->setObjectName(QStringLiteral("Label1"));
  edtFilter = new QLineEdit(treePage);
  edtFilter->setObjectName(QStringLiteral("edtFilter"));
  Label1->setBuddy(edtFilter);
  RefuseModifiedTyping(edtFilter);
  JvSpeedButton1 = new QToolButton(treePage);
  JvSpeedButton1->setObjectName(QStringLiteral("JvSpeedButton1"));
  JvSpeedButton1->setPopupMode(QToolButton::InstantPopup);
  JvSpeedButton1->setArrowType(Qt::DownArrow);
  ppmnuFilterOptions = new QMenu(JvSpeedButton1);
  ppmnuFilterOptions->setObjectName(QStringLiteral("ppmnuFilterOptions"));
  JvSpeedButton1->setMenu(ppmnuFilterOptions);
  FilterOptions = new QActionGroup(ppmnuFilterOptions);
  const struct {
    const char* Name;
    QString Text;
    int Tag;
  } items[] = {{"N1231", QStringLiteral("По &элементам/атрибутам"), 1},
               {"N2341", QStringLiteral("По &значениям"), 2},
               {"N3451", QStringLiteral("По элементам/&атрибутам/значениям"), 3},
               {"N5671", QStringLiteral("&XPath-выражение"), 4}};
  // Each action's data holds the item's tag (1 to 4), which FilterOptionsClick turns into a filter
  // mode.
  for (const auto& item : items) {
    QAction* action = ppmnuFilterOptions->addAction(item.Text);
    action->setObjectName(QLatin1String(item.Name));
    action->setCheckable(true);
    action->setData(item.Tag);
    FilterOptions->addAction(action);
  }
  N3451 = FilterOptions->actions().at(2);
  N3451->setChecked(true);
  FilterOptions->actions().last()->setEnabled(false); // XPath filtering is not offered
  vstData = new QTreeView(treePage);
  vstData->setObjectName(QStringLiteral("vstData"));
  vstData->setModel(Model);
  // Uniform heights let the view skip measuring each row, which matters for large trees.
  vstData->setUniformRowHeights(true);
  vstData->setEditTriggers(QAbstractItemView::NoEditTriggers);
  vstData->header()->setStretchLastSection(true);
  vstData->header()->resizeSection(0, 200);
  vstData->header()->resizeSection(1, 150);
  // The label lives on the tree's viewport and lets mouse events through, so it overlays the empty
  // tree at the top centre without blocking it; ApplyFilter decides when it shows.
  lblNoMatch = new QLabel(vstData->viewport());
  lblNoMatch->setObjectName(QStringLiteral("lblNoMatch"));
  lblNoMatch->setAttribute(Qt::WA_TransparentForMouseEvents);
  lblNoMatch->hide();
  auto* noMatchLayout = new QVBoxLayout(vstData->viewport());
  noMatchLayout->addWidget(lblNoMatch, 0, Qt::AlignTop | Qt::AlignHCenter);
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(edtFilter, 0, 1);
  grid->addWidget(JvSpeedButton1, 0, 2);
  grid->addWidget(vstData, 1, 0, 1, 3);
  grid->setColumnStretch(1, 1);
  JvPageList1->addWidget(treePage);

  auto* textPage = new QWidget(JvPageList1);
  textPage->setObjectName(QStringLiteral("jvstdpgXMLText"));
  auto* textLayout = new QVBoxLayout(textPage);
  textLayout->setContentsMargins(0, 0, 0, 0);
  synedtXMLText = new QsciScintilla(textPage);
  synedtXMLText->setObjectName(QStringLiteral("synedtXMLText"));
  synedtXMLText->setUtf8(true);
  synedtXMLText->setLexer(MakeXmlLexer(synedtXMLText));
  // Margin 0 shows line numbers and no markers; margins 1 and 2 are hidden by giving them zero
  // width.
  synedtXMLText->setMarginType(0, QsciScintilla::NumberMargin);
  synedtXMLText->setMarginLineNumbers(0, true);
  synedtXMLText->setMarginMarkerMask(0, 0);
  FitLineNumberMargin(synedtXMLText, 0);
  for (int margin = 1; margin < 3; ++margin)
    synedtXMLText->setMarginWidth(margin, 0);
  synedtXMLText->setEdgeMode(QsciScintilla::EdgeLine);
  synedtXMLText->setEdgeColumn(8000);
  synedtXMLText->setBraceMatching(QsciScintilla::NoBraceMatch);
  synedtXMLText->setReadOnly(true);
  FreeEditorKeys(synedtXMLText);
  textLayout->addWidget(synedtXMLText);
  JvPageList1->addWidget(textPage);
}

TXMLFrame::TXMLFrame(QWidget* owner) : TCommonTabbedEditorFrame(owner)
{
  FForm = new TXMLFrameForm(this);
  // The form owns the model; the frame keeps a direct pointer for its own calls.
  FModel = FForm->Model;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FForm);
  // ShowView sets the tab back to the index it already has, which emits nothing, so this does not
  // loop.
  connect(FForm->JvTabBar1, &QTabBar::currentChanged, this, &TXMLFrame::ShowView);
  // The filter is applied on Enter only, not on each keystroke, since every pass rebuilds the
  // whole tree.
  connect(FForm->edtFilter, &QLineEdit::returnPressed, this, [this] { ApplyFilter(FForm->edtFilter->text()); });
  connect(FForm->FilterOptions, &QActionGroup::triggered, this, &TXMLFrame::FilterOptionsClick);
  LanguageManager().Register(FForm);
}

TXMLFrame::~TXMLFrame()
{
  // Members are destroyed before the QObject base deletes the form and its model, so the document
  // goes first and the model must be emptied here.
  FModel->SetDocument(nullptr); // the model must not outlive the document it reads
}

void TXMLFrame::LoadDocument(const QString& fileName, const QByteArray& content)
{
  FFileName = fileName;
  // If parsing throws, the model and filter are left untouched.
  FDocument = TXmlDocument::ParseOrThrow(content);
  FModel->SetDocument(FDocument.get());
  // The mode and its menu check are reset together so they agree.
  FFilterMode = fmNamesAndValues;
  FForm->N3451->setChecked(true);
  // With an empty filter every node matches, so every parent is expanded and the whole tree opens.
  ApplyFilter(QString());
  // Filling the text view of a large file costs about as much as the tree: it waits until
  // the view is first shown.
  FPendingText = content;
}

void TXMLFrame::ApplyFilter(const QString& text)
{
  QTreeView* tree = FForm->vstData;
  // Updates stay off while the model resets and rows expand, so the view repaints once.
  tree->setUpdatesEnabled(false);
  FModel->ApplyFilter(text, FFilterMode);
  bool all = false;
  const QModelIndexList rows = FModel->RowsToExpand(&all);
  // all is true when every node that has children is to be expanded.
  if (all) {
    tree->expandAll(); // one pass that lays out and expands: much cheaper than row by row
  } else {
    // Right after a reset the view only records expanded rows; it lays them out once.
    for (const QModelIndex& row : rows)
      tree->expand(row);
  }
  tree->setUpdatesEnabled(true);
  // An empty tree under a filter would look like a broken page: say why it is empty.
  QLabel* noMatch = FForm->lblNoMatch;
  noMatch->setText(DKConsts().SXML_NO_MATCH());
  // Shown only when a filter is set and no top-level row survives; the model trims the text, so
  // spaces alone count as no filter.
  noMatch->setVisible(!FModel->FilterText().isEmpty() && FModel->rowCount() == 0);
}

void TXMLFrame::FilterOptionsClick(QAction* item)
{
  item->setChecked(true);
  // Tag 1, and any tag not listed, selects the names-only mode.
  switch (item->data().toInt()) {
  case 2: FFilterMode = fmValues; break;
  case 3: FFilterMode = fmNamesAndValues; break;
  case 4: FFilterMode = fmXPath; break;
  default: FFilterMode = fmNames; break;
  }
  // Changing the mode re-runs the current text at once, without waiting for Enter.
  ApplyFilter(FForm->edtFilter->text());
}

void TXMLFrame::ShowView(int index)
{
  // Converts the saved source once, through XmlSourceText with the parsed document; emptying
  // FPendingText makes later switches skip the step.
  if (index == TextPage && FDocument && !FPendingText.isNull()) {
    FForm->synedtXMLText->setText(XmlSourceText(FPendingText, *FDocument));
    FPendingText = QByteArray();
  }
  FForm->JvPageList1->setCurrentIndex(index);
  FForm->JvTabBar1->setCurrentIndex(index); // called from outside too: the tab must follow
}

QsciScintilla* TXMLFrame::GetTextEditor()
{
  // On the tree page no editor is returned, so editor commands do not reach the hidden text.
  return FForm->JvPageList1->currentIndex() == TextPage ? FForm->synedtXMLText : nullptr;
}

TEditorCaps TXMLFrame::GetEditorCaps() const
{
  // Text capabilities only while the text page is shown; the tree page reports none.
  return FForm->JvPageList1->currentIndex() == TextPage ? capText : 0;
}

#include "UXMLFrame.moc"
