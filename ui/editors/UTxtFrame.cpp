/*
 * Builds the plain-text page: a toolbar with word wrap, revert and save, over a Scintilla editor
 * in UTF-8 with Windows line ends, line numbers and bookmarks. LoadText wraps the file in a map
 * document and shows its text. From then on, each edit hands the whole editor text to the document
 * and refreshes the modified state. Save and Revert go through the document. The right-click menu
 * offers spelling suggestions for the unknown word at the caret, through the spell plug-in made by
 * the first load.
 */
#include "ui/editors/UTxtFrame.h"
#include "core/base/UErrors.h"
#include "core/map/UMapDocument.h"
#include "core/settings/UDKConsts.h"
#include "core/settings/ULanguageManager.h"
#include "core/spell/USynSpellCheck.h"
#include "ui/UErrorReport.h"
#include "ui/UMessages.h"
#include "ui/editors/UEditorGutter.h"
#include "ui/editors/UScintillaText.h"

#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QMenu>
#include <QScopedValueRollback>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// The editor sizes its styles in points: 10 points are 13 pixels, 8 points 11 pixels at 96 dpi.
QFont EditorFont(int pointSize)
{
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  font.setPointSize(pointSize);
  return font;
}
} // namespace

TTxtFrame::TTxtFrame(QWidget* owner) : TCommonTabbedEditorFrame(owner)
{
  QWidget* root = CreateRoot("TTxtFrame");

  synedtText = new QsciScintilla(root);
  synedtText->setObjectName(QStringLiteral("synedtText"));
  // CreateActions also makes FToolBar, which the layout below places above the editor.
  CreateActions(root);
  SetupEditor();
  auto* layout = new QVBoxLayout(root);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FToolBar);
  layout->addWidget(synedtText, 1);
  LanguageManager().Register(root);
}

void TTxtFrame::CreateActions(QWidget* root)
{
  auto action = [&](const char* name, const QString& caption, const char* icon, auto handler) {
    return CreateAction(root, name, caption, icon, handler);
  };
  acTextReload = action("acTextReload", QStringLiteral("Вернуть в исходное состояние"), "document-revert",
                        [this] { Revert(); });
  acSave = action("acSave", QStringLiteral("Сохранить"), "document-save", [this] { Save(); });
  acWordWrap = action("acWordWrap", QStringLiteral("Перенос строк"), "format-text-direction-ltr",
                      [this](bool checked) {
                        synedtText->setWrapMode(checked ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
                      });
  acWordWrap->setCheckable(true);
  // Starts checked, to agree with the WrapWord mode that SetupEditor sets.
  acWordWrap->setChecked(true);
  acAddToDictionary = action("acAddToDictionary", QStringLiteral("&Add Word To Dictionary"), "",
                             [this] { AddWordAtCaret(); });

  FToolBar = CreateToolBar(root);
  FToolBar->addAction(acWordWrap);
  FToolBar->addSeparator();
  FToolBar->addAction(acTextReload);
  FToolBar->addAction(acSave);

  ppmnuSuggestions = new QMenu(root);
  ppmnuSuggestions->setObjectName(QStringLiteral("ppmnuSuggestions"));
}

void TTxtFrame::SetupEditor()
{
  QsciScintilla* ed = synedtText;
  ed->setUtf8(true);
  ed->setEolMode(QsciScintilla::EolWindows);
  ed->setFont(EditorFont(10));
  ed->setTabWidth(2);
  ed->setWrapMode(QsciScintilla::WrapWord);
  ed->setMarginsFont(EditorFont(8));
  // Margin 0 shows line numbers sized to fit, and margin 1 is a 16-pixel symbol margin. Both
  // marker masks start empty before ShowBookmarks configures margin 1.
  ed->setMarginType(0, QsciScintilla::NumberMargin);
  ed->setMarginLineNumbers(0, true);
  FitLineNumberMargin(ed, 0);
  ed->setMarginType(1, QsciScintilla::SymbolMargin);
  ed->setMarginWidth(1, 16);
  ed->setMarginMarkerMask(1, 0);
  ed->setMarginMarkerMask(0, 0);
  ShowBookmarks(ed, 1);
  // Each change sends the full text to the document. Before the first load FDocument is null, and
  // only the modified state is refreshed.
  connect(ed, &QsciScintilla::textChanged, this, [this] {
    if (FDocument)
      FDocument->TextChanged(ScintillaText(synedtText));
    DoModifiedChanged();
  });
}

void TTxtFrame::LoadText(TMapManager* mapManager, const QString& fileName, const QByteArray& content)
{
  FFileName = fileName;
  // A byte-order mark the file came with is kept; other text is written as map text is.
  auto* document = new TMapDocument(mapManager, fileName, TDocumentText::enUtf16LE);
  // The document decodes the bytes; the editor gets the resulting text only after ShowDocument.
  const QString text = document->Load(content);
  ShowDocument(document, synedtText);
  synedtText->clear();
  SetScintillaText(synedtText, text);
  synedtText->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
  // Loading counts as no change. The modified flag is reset, and the document records as saved the
  // text read back from the editor, exactly as the editor holds it.
  synedtText->setModified(false);
  document->SetShownAsSaved(ScintillaText(synedtText));
  // The plug-in is made on the first load and kept for later loads.
  if (!FSpellPlugin)
    FSpellPlugin = new TDrawAutoSpellCheckPlugin(synedtText, SpellChecker());
}

bool TTxtFrame::Save()
{
  if (!FDocument)
    return false;
  try {
    FDocument->Save(ScintillaText(synedtText));
  } catch (const EKmseError& e) { // the page keeps its text and stays modified
    ShowError(this, e.Message());
    return false;
  }
  // Refreshes the page's modified state only after the document saved without error.
  DoModifiedChanged();
  return true;
}

void TTxtFrame::Revert()
{
  // RevertDocument runs only after the user agrees; the modified state is refreshed either way.
  if (FDocument && AskYesNo(this, DKConsts().SFILE_UNDO_CHANGES()))
    RunCommand(this, [this] { RevertDocument(); });
  DoModifiedChanged();
}

QMenu* TTxtFrame::PrepareSuggestionsMenu()
{
  const TDrawAutoSpellCheckPlugin::RWord word = FSpellPlugin->UnknownWordAtCaret();
  // No menu is made when the caret is not on an unknown word or when no suggestions exist;
  // PopupContextMenu then returns false.
  if (word.Word.isEmpty())
    return nullptr;
  const QStringList suggestions = SpellChecker().GetSuggestions(word.Word);
  if (suggestions.isEmpty())
    return nullptr;
  // The menu is rebuilt each time: the add-word action, a separator, then one item per suggestion.
  ppmnuSuggestions->clear();
  acAddToDictionary->setText(DKConsts().SADD_WORD_TO_DICT_FMT(word.Word));
  ppmnuSuggestions->addAction(acAddToDictionary);
  ppmnuSuggestions->addSeparator();
  for (const QString& suggestion : suggestions) {
    QAction* item = ppmnuSuggestions->addAction(suggestion);
    // Each item captures the word found when the menu was built, so the replacement acts on that
    // word.
    connect(item, &QAction::triggered, this, [this, word, suggestion] {
      FSpellPlugin->ReplaceWord(word, suggestion);
    });
  }
  return ppmnuSuggestions;
}

bool TTxtFrame::PopupContextMenu(QsciScintilla* editor, const QPoint& globalPos)
{
  // Only the text editor has a suggestions menu; a false result tells the caller that no menu was
  // shown here.
  QMenu* menu = editor == synedtText ? PrepareSuggestionsMenu() : nullptr;
  if (menu)
    menu->popup(globalPos);
  return menu != nullptr;
}

void TTxtFrame::AddWordAtCaret()
{
  const QString word = FSpellPlugin->UnknownWordAtCaret().Word;
  if (!word.isEmpty())
    SpellChecker().AddDictWord(word); // every page's marks follow the checker's signal
}
