#pragma once
#include "core/base/UCancelTest.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <memory>

// Keeps a result current with an input that keeps changing, computed on the thread pool.
// Every change bumps a generation; one job runs at a time, over a snapshot taken when it
// starts. A result is handed on only when no change came after its snapshot; otherwise the job
// runs again, once, over the newest input. Calls, snapshots and hand-overs all happen on the
// thread that owns the worker; only the job runs elsewhere, and must touch nothing shared.
// The job is handed a cancel test that turns true once its snapshot is out of date (or the
// worker goes away), so that a job overtaken by typing stops early instead of running on.
template <class TSnapshot, class TResult>
class TSnapshotWorker {
public:
  using TTake = std::function<TSnapshot()>;
  using TJob = std::function<TResult(const TSnapshot&, const TCancelTest&)>;
  using TReady = std::function<void(const TResult&)>;

  TSnapshotWorker(TTake take, TJob job, TReady ready)
      : FTake(std::move(take)), FJob(std::move(job)), FReady(std::move(ready))
  {
    QObject::connect(&FWatcher, &QFutureWatcherBase::finished, &FWatcher, [this] { Finished(); });
  }
  ~TSnapshotWorker()
  {
    Bump();
    FWatcher.waitForFinished();
  }
  TSnapshotWorker(const TSnapshotWorker&) = delete;
  TSnapshotWorker& operator=(const TSnapshotWorker&) = delete;

  void Changed()
  {
    Bump();
    if (!FRunning)
      Start();
  }
  // Computes the current input's result on this thread and hands it on before returning;
  // a job still running is waited for first, and its result dropped.
  void RunNow()
  {
    Bump();
    FWatcher.waitForFinished();
    FRunning = false;
    FDone = FGeneration;
    FReady(FJob(FTake(), {}));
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
    TCancelTest cancelled = [latest = FLatest, started = FStarted] { return latest->load(std::memory_order_relaxed) != started; };
    QThreadPool::globalInstance()->start([promise, job = FJob, snapshot = FTake(), cancelled] {
      promise->addResult(job(snapshot, cancelled));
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

  void Bump() { FLatest->store(++FGeneration, std::memory_order_relaxed); }

  TTake FTake;
  TJob FJob;
  TReady FReady;
  QFutureWatcher<TResult> FWatcher;
  quint64 FGeneration = 0; // of the input: one more at every change
  quint64 FStarted = 0;    // of the snapshot the running job reads
  quint64 FDone = 0;       // of the last result handed on
  bool FRunning = false;
  // FGeneration as the running job reads it; shared, as a job may outlive the worker's wait.
  std::shared_ptr<std::atomic<quint64>> FLatest = std::make_shared<std::atomic<quint64>>(0);
};
