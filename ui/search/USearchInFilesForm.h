#pragma once
#include "core/search/USearchInFiles.h"

#include <QDialog>
#include <QFutureWatcher>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QTreeView;
class TMapManager;
class TSearchHitsModel;

// The hits of one file, as the search hands them over.
struct RSearchFileHits {
  std::vector<RSearchHitData> Hits;
};

// Search in map files: made once, it keeps its settings, its history (newest first) and the
// last result tree. The search runs on a worker over a snapshot of the entry list with its own
// read access to the package (TMapFileSearch), so the window stays responsive; hits stream into
// the tree in list order, the status line shows the progress, Stop ends it early.
class TSearchInFilesForm : public QDialog {
  Q_OBJECT
public:
  // A window of its own, centred on the owner when shown: as the owner's child it would take
  // the owner's translations of its acFind.
  explicit TSearchInFilesForm(QWidget* owner = nullptr);
  ~TSearchInFilesForm() override;

  void SetMapManager(TMapManager* mapManager) { FMapManager = mapManager; } // not owned

  // Starts a search with the controls' settings; a bad regular expression is reported and
  // nothing starts. An empty text only clears the tree.
  void acFindExecute();
  void acCloseExecute();
  // Asks the running search to end; its hits so far stay.
  void Stop();
  bool IsSearching() const { return FSearching; }
  // Blocks until the running search has ended and its hits are in the tree.
  void WaitForSearch();
  // Opens the node's file, switches an XML page to its text and selects the hit.
  void OpenHit(const QModelIndex& index);

  TSearchHitsModel* Model() const { return FModel; }
  QString StatusText() const;
  const TSearchInFilesOptions& Options() const { return FOptions; }

  QLabel* Label1 = nullptr;
  QComboBox* cboSearchText = nullptr;
  QGroupBox* gbSearchOptions = nullptr;
  QCheckBox* chkSearchCaseSensitive = nullptr;
  QCheckBox* chkSearchWholeWords = nullptr;
  QCheckBox* chkRegularExpression = nullptr;
  QGroupBox* gbFilesFilter = nullptr;
  QCheckBox* chkLUA = nullptr;
  QCheckBox* chkXDB = nullptr;
  QCheckBox* chkTXT = nullptr;
  QCheckBox* chkOthers = nullptr;
  QAction* acFind = nullptr;
  QAction* acClose = nullptr;
  QPushButton* btnFind = nullptr;
  QPushButton* btnClose = nullptr;
  QPushButton* btnStop = nullptr;
  QTreeView* vstData = nullptr;
  QStatusBar* StatusBar1 = nullptr;

signals:
  void SearchFinished();

protected:
  void showEvent(QShowEvent* event) override;
  void reject() override; // the title bar's close: a running search is stopped first

private:
  void SaveToOptions();
  void SetControlsEnabled(bool enabled);
  void AddResults(int begin, int end);
  void Finished();
  void SetStatus(const QString& text);

  QWidget* FOwner;
  TMapManager* FMapManager = nullptr;
  TSearchInFilesOptions FOptions;
  QString FSearchText;
  TSearchHitsModel* FModel = nullptr;
  QLabel* FStatus = nullptr;
  QFutureWatcher<RSearchFileHits> FWatcher;
  std::shared_ptr<RMapSearchStats> FStats;
  bool FSearching = false;
  int FAdded = 0; // results of the running search in the tree
};
