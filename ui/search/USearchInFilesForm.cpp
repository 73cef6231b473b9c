/*
 * Drives the map-wide search window. acFindExecute reads the controls into FOptions, builds the
 * search engine and starts TMapFileSearch on a QtConcurrent worker that FWatcher watches. The
 * worker hands over one RSearchFileHits per file with hits: resultsReadyAt feeds AddResults, which
 * appends them to the tree, and progress goes to the status line. finished runs Finished, which
 * catches up any missed results, updates the history and status and re-enables the controls. Stop,
 * reject and the destructor cancel the worker and wait for it.
 */
#include "ui/search/USearchInFilesForm.h"
#include "core/map/UMapManager.h"
#include "core/settings/UDKConsts.h"
#include "core/settings/ULanguageManager.h"
#include "ui/UAppController.h"
#include "ui/UErrorReport.h"
#include "ui/UMarkupPainter.h"
#include "ui/search/UEditorSearchText.h"
#include "ui/search/USearchDialogParts.h"
#include "ui/search/USearchHitsModel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <optional>
#include <QtConcurrent/QtConcurrentRun>

TSearchInFilesForm::TSearchInFilesForm(QWidget* owner) : QDialog(nullptr), FOwner(owner)
{
  setObjectName(QStringLiteral("SearchInFilesForm"));
  setWindowTitle(QStringLiteral("Поиск в файлах карты..."));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setMinimumSize(432, 330);
  resize(470, 535);
  setSizeGripEnabled(true);

  auto* pnlSettings = new QWidget(this);
  pnlSettings->setObjectName(QStringLiteral("pnlSettings"));
  auto* grid = new QGridLayout(pnlSettings);
  Label1 = new QLabel(QStringLiteral("&Что искать:"), pnlSettings);
  Label1->setObjectName(QStringLiteral("Label1"));
  cboSearchText = NewHistoryCombo("cboSearchText", pnlSettings);
  Label1->setBuddy(cboSearchText);
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(cboSearchText, 0, 1, 1, 2);

  auto check = [](QGroupBox* box, const char* name, const QString& caption, bool on) {
    auto* c = new QCheckBox(caption, box);
    c->setObjectName(QLatin1String(name));
    c->setChecked(on);
    return c;
  };
  gbSearchOptions = new QGroupBox(QStringLiteral("Настройки поиска"), pnlSettings);
  gbSearchOptions->setObjectName(QStringLiteral("gbSearchOptions"));
  auto* options = new QVBoxLayout(gbSearchOptions);
  options->addWidget(chkSearchCaseSensitive =
                         check(gbSearchOptions, "chkSearchCaseSensitive", QStringLiteral("Учитывать &регистр"), false));
  options->addWidget(chkSearchWholeWords =
                         check(gbSearchOptions, "chkSearchWholeWords", QStringLiteral("Только &целые слова"), false));
  options->addWidget(chkRegularExpression =
                         check(gbSearchOptions, "chkRegularExpression", QStringLiteral("Регулярное в&ыражение"), false));
  gbFilesFilter = new QGroupBox(QStringLiteral("Типы файлов"), pnlSettings);
  gbFilesFilter->setObjectName(QStringLiteral("gbFilesFilter"));
  auto* kinds = new QGridLayout(gbFilesFilter);
  kinds->addWidget(chkLUA = check(gbFilesFilter, "chkLUA", QStringLiteral("&Скрипты (*.lua)"), true), 0, 0);
  kinds->addWidget(chkXDB = check(gbFilesFilter, "chkXDB", QStringLiteral("&XDB-файлы (*.xdb)"), false), 0, 1);
  kinds->addWidget(chkTXT = check(gbFilesFilter, "chkTXT", QStringLiteral("&Тексты (*.txt)"), true), 1, 0);
  kinds->addWidget(chkOthers = check(gbFilesFilter, "chkOthers", QStringLiteral("&Прочие файлы"), false), 1, 1);
  grid->addWidget(gbSearchOptions, 1, 0, 1, 2);
  grid->addWidget(gbFilesFilter, 1, 2);

  acFind = new QAction(QStringLiteral("На&йти"), this);
  acFind->setObjectName(QStringLiteral("acFind"));
  acClose = new QAction(QStringLiteral("&Закрыть"), this);
  acClose->setObjectName(QStringLiteral("acClose"));
  btnFind = BoundButton(acFind, "btnFind", pnlSettings);
  btnFind->setDefault(true);
  btnClose = BoundButton(acClose, "btnClose", pnlSettings);
  btnStop = new QPushButton(QStringLiteral("Остано&вить"), pnlSettings);
  btnStop->setObjectName(QStringLiteral("btnStop"));
  btnStop->setEnabled(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnFind);
  buttons->addWidget(btnStop);
  buttons->addWidget(btnClose);
  grid->addLayout(buttons, 2, 0, 1, 3);
  // The settings panel gets a fixed height of at least 162 pixels, so resizing the window only
  // grows the tree below it.
  pnlSettings->setFixedHeight(qMax(162, pnlSettings->sizeHint().height()));

  FModel = new TSearchHitsModel(this);
  vstData = new QTreeView(this);
  vstData->setObjectName(QStringLiteral("vstData"));
  vstData->setModel(FModel);
  vstData->setItemDelegate(new TMarkupItemDelegate(vstData));
  vstData->setUniformRowHeights(true);
  vstData->setRootIsDecorated(true);
  vstData->setEditTriggers(QAbstractItemView::NoEditTriggers);
  vstData->header()->setStretchLastSection(true);
  vstData->header()->setSectionsMovable(false);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(false);
  FStatus = new QLabel(StatusBar1);
  StatusBar1->addWidget(FStatus, 1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(pnlSettings);
  layout->addWidget(vstData, 1);
  layout->addWidget(StatusBar1);

  connect(acFind, &QAction::triggered, this, &TSearchInFilesForm::acFindExecute);
  connect(acClose, &QAction::triggered, this, &TSearchInFilesForm::acCloseExecute);
  connect(btnStop, &QPushButton::clicked, this, &TSearchInFilesForm::Stop);
  connect(vstData, &QTreeView::doubleClicked, this, [this] { OpenHit(vstData->currentIndex()); });
  // resultsReadyAt adds the streamed hits while the worker runs; finished is what ends a search in
  // the form.
  connect(&FWatcher, &QFutureWatcherBase::resultsReadyAt, this, &TSearchInFilesForm::AddResults);
  connect(&FWatcher, &QFutureWatcherBase::progressValueChanged, this, [this](int value) {
    SetStatus(DKConsts().SSEARCH_FILE_PROGRESS_FMT(value, FWatcher.progressMaximum(), FWatcher.progressText()));
  });
  connect(&FWatcher, &QFutureWatcherBase::finished, this, &TSearchInFilesForm::Finished);
  LanguageManager().Register(this);
}

TSearchInFilesForm::~TSearchInFilesForm()
{
  // The worker copies its inputs, but the watcher it reports to is a member, so the search is
  // cancelled and awaited before the form is destroyed.
  FWatcher.cancel();
  FWatcher.waitForFinished();
}

void TSearchInFilesForm::showEvent(QShowEvent* event)
{
  // The form is centred on the owner's top-level window before the base class shows it, because it
  // has no parent to place it.
  if (FOwner)
    move(FOwner->window()->geometry().center() - QPoint(width() / 2, height() / 2));
  QDialog::showEvent(event);
  cboSearchText->setFocus();
  FModel->SetHeader(DKConsts().SSEARCH_TREE_HEADER());
}

void TSearchInFilesForm::SaveToOptions()
{
  FOptions.MatchCase = chkSearchCaseSensitive->isChecked();
  FOptions.WholeWords = chkSearchWholeWords->isChecked();
  FOptions.RegularExpression = chkRegularExpression->isChecked();
  FOptions.SearchLua = chkLUA->isChecked();
  FOptions.SearchTxt = chkTXT->isChecked();
  FOptions.SearchXdb = chkXDB->isChecked();
  FOptions.SearchOthers = chkOthers->isChecked();
  FOptions.SearchText = FSearchText;
}

void TSearchInFilesForm::SetControlsEnabled(bool enabled)
{
  acFind->setEnabled(enabled);
  acClose->setEnabled(enabled);
  gbSearchOptions->setEnabled(enabled);
  gbFilesFilter->setEnabled(enabled);
  cboSearchText->setEnabled(enabled);
  // Stop is enabled exactly while the other controls are off, that is, during a search.
  btnStop->setEnabled(!enabled);
}

void TSearchInFilesForm::SetStatus(const QString& text) { FStatus->setText(text); }
QString TSearchInFilesForm::StatusText() const { return FStatus->text(); }

void TSearchInFilesForm::acFindExecute()
{
  // A second Find while one runs is ignored; otherwise FAdded would be reset while results of the
  // running search are still arriving.
  if (FSearching)
    return;
  // The tree is cleared before the checks below, so an empty text or a missing map manager still
  // empties it.
  FModel->Clear();
  FSearchText = cboSearchText->currentText();
  if (FSearchText.isEmpty() || !FMapManager)
    return;
  SaveToOptions();
  std::optional<TSearchEngine> engine;
  // The engine is built under RunCommand. When that reports a failure, such as a bad regular
  // expression, nothing has been disabled yet, so the form stays usable.
  if (!RunCommand(this, [&] { engine.emplace(FSearchText, FOptions.RegularExpression, FOptions.GetSearchOptions()); }))
    return;
  SetControlsEnabled(false);
  FSearching = true;
  FAdded = 0;
  // Each search gets fresh stats, shared with the worker, which writes them when its run ends;
  // Finished reads them after that.
  FStats = std::make_shared<RMapSearchStats>();
  // The snapshot is taken here on the GUI thread and copied into the worker together with the
  // options.
  const TMapFileSearch search(RMapSearchSnapshot::Of(*FMapManager), FOptions);
  const QString word = DKConsts().SSEARCH_IN_FILES_LINE();
  FWatcher.setFuture(QtConcurrent::run(
      [search, engine = *engine, word, stats = FStats](QPromise<RSearchFileHits>& promise) {
        *stats = search.Run([&] { return promise.isCanceled(); },
                            [&](int number, int count, const QString& path) {
                              // The range is set when the first file is reported, once the count
                              // is known. For example, 40 files give the range 0..40, and the
                              // value then runs from 1 to 40 with each path as the progress text.
                              if (number == 1)
                                promise.setProgressRange(0, count);
                              promise.setProgressValueAndText(number, path);
                            },
                            [&](const QString& path, const QString& text) {
                              std::vector<RSearchHitData> hits = SearchFileText(engine, word, path, text);
                              // Only files with hits become results, so result index n is the n-th
                              // file with hits, not the n-th file searched.
                              if (!hits.empty())
                                promise.addResult(RSearchFileHits{std::move(hits)});
                            });
      }));
}

void TSearchInFilesForm::AddResults(int begin, int end)
{
  Q_UNUSED(begin); // results come in order; the catch-up at the end may have taken some
  // FAdded counts the results already in the tree. For example, with FAdded 3 and end 5, results 3
  // and 4 are added, and a call for a range already taken adds nothing.
  for (; FAdded < end; ++FAdded) {
    FModel->AddFile(FWatcher.resultAt(FAdded).Hits);
    vstData->expand(FModel->index(FModel->rowCount() - 1, 0));
  }
}

void TSearchInFilesForm::Finished()
{
  // When no search is running (FSearching is false), a finished signal does nothing.
  if (!FSearching)
    return;
  FSearching = false;
  // A cancelled search reports no more results, though some may have come in.
  AddResults(FAdded, FWatcher.future().resultCount());
  // A text already in the history, in any letter case, is not added again. A new text goes to the
  // top and is selected, which keeps the history newest first.
  bool known = false;
  for (int i = 0; i < cboSearchText->count() && !known; ++i)
    known = cboSearchText->itemText(i).compare(FSearchText, Qt::CaseInsensitive) == 0;
  if (!known) {
    cboSearchText->insertItem(0, FSearchText);
    cboSearchText->setCurrentIndex(0);
  }
  QStringList status{DKConsts().SSEARCH_HITS_FMT(FModel->HitCount(), FModel->rowCount())};
  if (FStats->Cancelled)
    status << DKConsts().SSEARCH_STOPPED();
  if (FStats->Unreadable > 0)
    status << DKConsts().SSEARCH_UNREADABLE_FMT(FStats->Unreadable);
  SetStatus(status.join(u' '));
  SetControlsEnabled(true);
  emit SearchFinished();
}

// The worker sees this through promise.isCanceled, which is the cancel check passed to search.Run;
// Finished still runs when the worker ends.
void TSearchInFilesForm::Stop() { FWatcher.cancel(); }

void TSearchInFilesForm::WaitForSearch()
{
  FWatcher.waitForFinished();
  // waitForFinished only waits for the worker. Finished runs from the watcher's queued signal, so
  // events are processed in 20 ms slices until it has cleared FSearching. With no search running,
  // the loop never starts.
  while (FSearching)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void TSearchInFilesForm::acCloseExecute()
{
  // acClose is disabled during a search, so closing with this button leaves no search running; the
  // title bar's close goes through reject instead.
  FSearchText.clear();
  accept();
}

void TSearchInFilesForm::reject()
{
  // The search is stopped and awaited first, so the window closes only after Finished has run and
  // the hits so far are in the tree.
  Stop();
  WaitForSearch();
  QDialog::reject();
}

void TSearchInFilesForm::OpenHit(const QModelIndex& index)
{
  if (!index.isValid())
    return;
  const RSearchHitData hit = FModel->Hit(index);
  RunCommand(this, [&] {
    AppController().OpenFile(hit.FileName, hit.FileName);
    const int active = AppController().GetActivePageIndex();
    if (ICommonTabbedEditor* page = AppController().GetPage(active).Editor)
      page->ShowTextView();
    // The active page has just been switched to its text view; if the editor lacks the text
    // capability, the method stops after opening the file.
    if (!(AppController().GetCurrentEditorCaps() & capText))
      return;
    // Position counts from 1 and columns from 0: Position 5 with Length 3 selects columns 4 to 7
    // of the hit's line, and a Position of 0 is kept at column 0.
    const int column = qMax(0, hit.Position - 1);
    TEditorSearchText(AppController().GetCurrentEditor())
        .SelectAndReveal({hit.Line, column}, {hit.Line, column + hit.Length});
  });
}
