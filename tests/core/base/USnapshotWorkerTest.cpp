#include "core/base/USnapshotWorker.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <atomic>
#include <vector>

#include <gtest/gtest.h>

// A job overtaken by a change hears of it through its cancel test and stops; only the newest
// input's result is handed on. The first job would otherwise run for ten seconds.
TEST(SnapshotWorker, AnOvertakenJobStopsAndOnlyTheNewestResultIsHandedOn)
{
  int input = 1;
  std::atomic<bool> firstRuns = false;
  std::atomic<bool> firstStopped = false;
  std::vector<int> handed;
  TSnapshotWorker<int, int> worker([&] { return input; },
                                   [&](const int& n, const TCancelTest& cancelled) {
                                     if (n != 1)
                                       return n;
                                     firstRuns = true;
                                     const QDeadlineTimer deadline(10000);
                                     while (!cancelled() && !deadline.hasExpired())
                                       QThread::msleep(1);
                                     firstStopped = cancelled();
                                     return n;
                                   },
                                   [&](const int& result) { handed.push_back(result); });
  worker.Changed();
  while (!firstRuns)
    QThread::msleep(1);
  input = 2;
  worker.Changed();
  const QDeadlineTimer deadline(20000);
  while (!worker.IsCurrent() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  EXPECT_TRUE(firstStopped);
  EXPECT_EQ(handed, std::vector<int>{2});

  // A job run on the caller's thread is never cancelled.
  input = 3;
  worker.RunNow();
  EXPECT_EQ(handed, (std::vector<int>{2, 3}));
}
