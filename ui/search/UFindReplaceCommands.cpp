/*
 * Runs the main window's find and replace commands. Each opens its dialog seeded from the kept
 * options and the editor's selection or word, saves the dialog back into the options, and hands
 * the search to SearchReplace over a TEditorSearchText wrapper of the editor. The dialog runner
 * and the per-match question are std::function members so they can be swapped; the default
 * question places TReplaceQueryForm next to the match on screen.
 */
#include "ui/search/UFindReplaceCommands.h"
#include "core/settings/UDKConsts.h"
#include "ui/UMessages.h"
#include "ui/search/UEditorSearchText.h"
#include "ui/search/UReplaceForm.h"
#include "ui/search/UReplaceQueryForm.h"
#include "ui/search/USearchForm.h"

#include <Qsci/qsciscintilla.h>
#include <QComboBox>

TFindReplaceCommands::TFindReplaceCommands(QWidget* owner)
    : QObject(owner), FOwner(owner), FReplaceForm(new TReplaceForm(owner)),
      FReplaceQueryForm(new TReplaceQueryForm(owner))
{
  // Both hooks get their defaults here; ShowStatus stays empty and is checked before each use.
  ExecDialog = [](QDialog& dialog) { return dialog.exec(); };
  AskReplace = [this](QsciScintilla* editor, const QString& search, const QString& replace, RTextPos at) {
    return SynEditReplaceText(editor, search, replace, at);
  };
}

TFindReplaceCommands::~TFindReplaceCommands() = default;

void TFindReplaceCommands::Run(QsciScintilla* editor, TSearchOptions options, const QString& replace)
{
  // The wrapper lives for one search, and its destructor writes any replacements still gathered.
  TEditorSearchText text(editor);
  // The callback binds the editor, so SearchReplace can ask about each match with only the text
  // position.
  const TReplaceQuery ask = [&](const QString& search, const QString& with, RTextPos at) {
    return AskReplace(editor, search, with, at);
  };
  int replaced = 0;
  // The search text and regular-expression flag come from the saved options, not the arguments, so
  // FindAgain repeats the last dialog's search.
  const int found =
      SearchReplace(text, FSearchOptions.SearchText, replace, options, FSearchOptions.RegularExpression, ask, &replaced);
  // The count is reported only for replace-all and only when a status hook is set.
  if (found > 0 && (options & srReplaceAll) && ShowStatus)
    ShowStatus(DKConsts().SREPLACED_FMT(replaced));
  if (found == 0)
    ShowMessage(FOwner, TMessageKind::Information, DKConsts().SSTRING_NOT_FOUND_FMT(FSearchOptions.SearchText),
                QStringLiteral("KaldrMapScriptsEditor"));
}

void TFindReplaceCommands::Find(QsciScintilla* editor)
{
  if (!editor)
    return;
  // Find builds a fresh dialog each time, while Replace reuses FReplaceForm.
  TSearchForm form(FOwner);
  form.LoadFromOptions(FSearchOptions);
  const QString taken = TakeSearchText(editor);
  if (!taken.isEmpty())
    form.cboSearchText->setEditText(taken);
  // The exec result is not checked; the command goes on only when the form reports a search text.
  ExecDialog(form);
  if (form.SearchText().isEmpty())
    return;
  form.SaveToOptions(FSearchOptions);
  Run(editor, FSearchOptions.GetSearchOptions(), {});
}

void TFindReplaceCommands::FindAgain(QsciScintilla* editor)
{
  if (editor)
    Run(editor, FSearchOptions.GetSearchOptions(), {});
}

void TFindReplaceCommands::Replace(QsciScintilla* editor)
{
  if (!editor)
    return;
  // Clear runs first because the form is reused, so a text accepted earlier cannot look like a new
  // acceptance.
  FReplaceForm->Clear();
  FReplaceForm->LoadFromOptions(FSearchOptions);
  const QString taken = TakeSearchText(editor);
  if (!taken.isEmpty())
    FReplaceForm->cboSearchText->setEditText(taken);
  // Clear leaves SearchText empty and only accepting fills it, so closing the dialog any other way
  // ends the command.
  ExecDialog(*FReplaceForm);
  if (FReplaceForm->SearchText().isEmpty())
    return;
  FReplaceForm->SaveToOptions(FSearchOptions);
  Run(editor, FSearchOptions.GetReplaceOptions(), FSearchOptions.ReplaceText);
}

TSynReplaceAction TFindReplaceCommands::SynEditReplaceText(QsciScintilla* editor, const QString& search,
                                                           const QString& replace, RTextPos at)
{
  const long position = editor->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, at.Line) +
                        QStringView(editor->text(at.Line)).left(at.Column).toUtf8().size();
  // The UTF-16 column is converted to a byte position the same way TEditorSearchText does, then to
  // the match's start point in viewport coordinates.
  const int x = int(editor->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, position));
  const int y = int(editor->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, position));
  // Mapped to screen coordinates because the question box is placed as a separate window.
  const QPoint topLeft = editor->viewport()->mapToGlobal(QPoint(x, y));
  const int lineHeight = int(editor->SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, at.Line));
  QWidget* window = FOwner->window();
  // The area is the whole main window in screen coordinates; y1 is the line's top and y2 its
  // bottom, one text height lower.
  const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
  FReplaceQueryForm->PrepareShow(area, topLeft.x(), topLeft.y(), topLeft.y() + lineHeight, search, replace);
  return FReplaceQueryForm->Ask();
}
