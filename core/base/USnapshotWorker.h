#pragma once
#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>
#include <functional>
#include <memory>

// Keeps a result current with an input that keeps changing, computed on the thread pool.
// Every change bumps a generation; one job runs at a time, over a snapshot taken when it
// starts. A result is handed on only when no change came after its snapshot; otherwise the job
// runs again, once, over the newest input. Calls, snapshots and hand-overs all happen on the
// thread that owns the worker; only the job runs elsewhere, and must touch nothing shared.
template <class TSnapshot, class TResult>
class TSnapshotWorker {
public:
  using TTake = std::function<TSnapshot()>;
  using TJob = std::function<TResult(const TSnapshot&)>;
  using TReady = std::function<void(const TResult&)>;

  TSnapshotWorker(TTake take, TJob job, TReady ready)
      : FTake(std::move(take)), FJob(std::move(job)), FReady(std::move(ready))
  {
    QObject::connect(&FWatcher, &QFutureWatcherBase::finished, &FWatcher, [this] { Finished(); });
  }
  ~TSnapshotWorker() { FWatcher.waitForFinished(); }
  TSnapshotWorker(const TSnapshotWorker&) = delete;
  TSnapshotWorker& operator=(const TSnapshotWorker&) = delete;

  void Changed()
  {
    ++FGeneration;
    if (!FRunning)
      Start();
  }
  // Computes the current input's result on this thread and hands it on before returning;
  // a job still running is waited for first, and its result dropped.
  void RunNow()
  {
    FWatcher.waitForFinished();
    FRunning = false;
    FDone = ++FGeneration;
    FReady(FJob(FTake()));
  }
  // True when the last result handed on belongs to the current input.
  bool IsCurrent() const { return !FRunning && FDone == FGeneration; }

private:
  void Start()
  {
    FRunning = true;
    FStarted = FGeneration;
    auto promise = std::make_shared<QPromise<TResult>>();
    FWatcher.setFuture(promise->future());
    promise->start();
    QThreadPool::globalInstance()->start([promise, job = FJob, snapshot = FTake()] {
      promise->addResult(job(snapshot));
      promise->finish();
    });
  }
  void Finished()
  {
    if (!FRunning) // RunNow took over
      return;
    FRunning = false;
    if (FStarted != FGeneration) { // the input moved on: this result is stale
      Start();
      return;
    }
    FDone = FStarted;
    FReady(FWatcher.result());
  }

  TTake FTake;
  TJob FJob;
  TReady FReady;
  QFutureWatcher<TResult> FWatcher;
  quint64 FGeneration = 0; // of the input: one more at every change
  quint64 FStarted = 0;    // of the snapshot the running job reads
  quint64 FDone = 0;       // of the last result handed on
  bool FRunning = false;
};
