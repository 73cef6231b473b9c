#pragma once
#include "core/search/USearchReplace.h"
#include "core/search/USearchReplaceOptions.h"

#include <QObject>
#include <functional>

class QDialog;
class QWidget;
class QsciScintilla;
class TReplaceForm;
class TReplaceQueryForm;

// The main window's find, find again and replace, on the current page's text editor. Owns the
// options kept between searches, the reused replace dialog and its confirmation box.
class TFindReplaceCommands : public QObject {
  Q_OBJECT
public:
  explicit TFindReplaceCommands(QWidget* owner);
  ~TFindReplaceCommands() override;

  // Each does nothing without an editor. A regular expression that does not compile raises
  // EKmseError (the caller's command boundary reports it) and changes nothing.
  void Find(QsciScintilla* editor);
  void FindAgain(QsciScintilla* editor);
  void Replace(QsciScintilla* editor);

  // The confirmation for one match: the box placed over the main window by the match.
  TSynReplaceAction SynEditReplaceText(QsciScintilla* editor, const QString& search, const QString& replace,
                                       RTextPos at);

  TSearchReplaceOptions& SearchOptions() { return FSearchOptions; }
  TReplaceForm* ReplaceForm() const { return FReplaceForm; }
  TReplaceQueryForm* ReplaceQueryForm() const { return FReplaceQueryForm; }

  // How the modal dialogs run; tests answer them here. Default: exec().
  std::function<int(QDialog&)> ExecDialog;
  // The answer to each replace question; default: SynEditReplaceText.
  std::function<TSynReplaceAction(QsciScintilla*, const QString&, const QString&, RTextPos)> AskReplace;
  // Where a finished replace-all reports how many replacements it made; default: nowhere.
  std::function<void(const QString&)> ShowStatus;

private:
  // Runs the search with the options' texts; "not found" when nothing matched.
  void Run(QsciScintilla* editor, TSearchOptions options, const QString& replace);

  QWidget* FOwner;
  TSearchReplaceOptions FSearchOptions;
  TReplaceForm* FReplaceForm;
  TReplaceQueryForm* FReplaceQueryForm;
};
