#include "system/YThreadPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cinttypes>
#include <cstdio>
#include <functional>
#include <latch>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ReportCapture.h"
#include "core/YException.h"
#include "platform/YPlatformThread.h"

namespace {

// A task whose work is a function; counts its runs.
class FunctionTask : public YTask {
 public:
  using Work = std::function<void(FunctionTask& self, YThreadPool& pool, YThreadPoolWorker& worker)>;
  explicit FunctionTask(Work work = {}) : Body(std::move(work)) {}
  void Run(YThreadPool& pool, YThreadPoolWorker& worker) override {
    ++Runs;
    if (Body) Body(*this, pool, worker);
  }
  bool IsReady() override { return Ready.load(); }
  std::atomic<int> Runs{0};
  std::atomic<bool> Ready{true};

 private:
  Work Body;
};

// The order in which tasks ran, by label.
class RunLog {
 public:
  void Add(int label) {
    std::lock_guard<std::mutex> guard(Mutex);
    Labels.push_back(label);
  }
  std::vector<int> Get() {
    std::lock_guard<std::mutex> guard(Mutex);
    return Labels;
  }

 private:
  std::mutex Mutex;
  std::vector<int> Labels;
};

// ---- tasks on their own ----

TEST(YTaskTest, DefaultNameIsTheAddressInSixteenHexDigits) {
  FunctionTask task;
  char expected[32];
  std::snprintf(expected, sizeof expected, "%016" PRIX64, uint64_t(reinterpret_cast<uintptr_t>(&task)));
  EXPECT_EQ(Utf8Of(task.GetName()), expected);
}

TEST(YTaskTest, ContinuationIsSetOnce) {
  FunctionTask task, next, other;
  EXPECT_EQ(task.GetNextTask(), nullptr);
  task.SetNextTask(&next);
  EXPECT_NO_THROW(task.SetNextTask(&next));
  EXPECT_EQ(task.GetNextTask(), &next);
  try {
    task.SetNextTask(&other);
    FAIL() << "a second continuation was accepted";
  } catch (const YException& e) {
    EXPECT_EQ(Utf8Of(e.GetMessage()), "Next task already set.");
    EXPECT_EQ(e.GetCode(), 0);
  }
  EXPECT_EQ(task.GetNextTask(), &next);
}

TEST(YTaskTest, WaitOnAnIdleTaskReturnsAtOnce) {
  FunctionTask task;
  EXPECT_EQ(task.GetState(), YTask::StateIdle);
  task.Wait(false);
  task.Wait(true);
}

// ---- the pool ----

TEST(YThreadPoolTest, TaskGoesFromIdleToQueuedToRunningToIdle) {
  YThreadPool pool;
  std::atomic<int> stateInRun{-1};
  std::atomic<YTask*> currentInRun{nullptr};
  FunctionTask task([&](FunctionTask& self, YThreadPool&, YThreadPoolWorker& worker) {
    stateInRun = self.GetState();
    currentInRun = worker.GetCurrentTask();
  });
  EXPECT_TRUE(pool.QueueTask(&task, 1, false));
  EXPECT_EQ(task.GetState(), YTask::StateQueued);
  // Already queued: stays queued once, whatever the flag.
  EXPECT_FALSE(pool.QueueTask(&task, 1, false));
  EXPECT_FALSE(pool.QueueTask(&task, 3, true));
  EXPECT_EQ(pool.GetQueuedCount(1), 1);
  EXPECT_EQ(pool.GetQueuedCount(3), 0);

  pool.SetThreadCount(1);
  task.Wait(false);
  EXPECT_EQ(task.Runs, 1);
  EXPECT_EQ(stateInRun, YTask::StateRunning);
  EXPECT_EQ(currentInRun, &task);
  EXPECT_EQ(task.GetState(), YTask::StateIdle);
  EXPECT_EQ(pool.GetQueuedCount(1), 0);
  EXPECT_EQ(pool.GetWorker(0)->GetCurrentTask(), nullptr);
}

TEST(YThreadPoolTest, RejectsBadQueueIndexAndNullTask) {
  YThreadPool pool;
  FunctionTask task;
  for (int32_t index : {-1, 5, 100}) {
    EXPECT_THROW(pool.QueueTask(&task, index, false), YException) << index;
  }
  EXPECT_EQ(task.GetState(), YTask::StateIdle);
  EXPECT_FALSE(pool.QueueTask(nullptr, 0, true));
}

TEST(YThreadPoolTest, HigherQueuesAreServedFirstEachInOrder) {
  YThreadPool pool;
  RunLog log;
  struct Entry {
    int Label;
    int32_t Queue;
  };
  // Queued in this order before any worker exists.
  const Entry entries[] = {{0, 0}, {1, 1}, {20, 2}, {3, 3}, {21, 2}, {4, 4}};
  std::vector<std::unique_ptr<FunctionTask>> tasks;
  for (const Entry& entry : entries) {
    const int label = entry.Label;
    tasks.push_back(std::make_unique<FunctionTask>(
        [&log, label](FunctionTask&, YThreadPool&, YThreadPoolWorker&) { log.Add(label); }));
    ASSERT_TRUE(pool.QueueTask(tasks.back().get(), entry.Queue, false));
  }
  pool.SetThreadCount(1);
  for (auto& task : tasks) task->Wait(false);
  EXPECT_EQ(log.Get(), (std::vector<int>{4, 3, 20, 21, 1, 0}));
}

TEST(YThreadPoolTest, RunsTasksOnSeveralWorkersAtOnce) {
  constexpr int Workers = 4;
  constexpr int QuickTasks = 200;
  YThreadPool pool;
  pool.SetThreadCount(Workers);
  ASSERT_EQ(pool.GetThreadCount(), Workers);

  // Each of these tasks waits until all of them run: only possible when every
  // worker holds one.
  std::barrier meeting(Workers);
  std::mutex idsMutex;
  std::set<uint64_t> ids;
  std::vector<std::unique_ptr<FunctionTask>> tasks;
  for (int i = 0; i < Workers; ++i) {
    tasks.push_back(std::make_unique<FunctionTask>([&](FunctionTask&, YThreadPool&, YThreadPoolWorker&) {
      {
        std::lock_guard<std::mutex> guard(idsMutex);
        ids.insert(PlatformCurrentThreadId());
      }
      meeting.arrive_and_wait();
    }));
  }
  std::atomic<int> done{0};
  for (int i = 0; i < QuickTasks; ++i) {
    tasks.push_back(std::make_unique<FunctionTask>([&](FunctionTask&, YThreadPool&, YThreadPoolWorker&) { ++done; }));
  }
  for (size_t i = 0; i < tasks.size(); ++i) ASSERT_TRUE(pool.QueueTask(tasks[i].get(), int32_t(i % 5), false));
  for (auto& task : tasks) task->Wait(false);
  EXPECT_EQ(done, QuickTasks);
  EXPECT_EQ(ids.size(), size_t(Workers));
  EXPECT_EQ(ids.count(PlatformCurrentThreadId()), 0u);
  for (auto& task : tasks) EXPECT_EQ(task->Runs, 1);
}

TEST(YThreadPoolTest, ContinuationIsQueuedBeforeTheTaskTurnsIdle) {
  YThreadPool pool;
  pool.SetThreadCount(2);
  RunLog log;
  FunctionTask second([&](FunctionTask&, YThreadPool&, YThreadPoolWorker&) { log.Add(2); });
  FunctionTask first([&](FunctionTask&, YThreadPool&, YThreadPoolWorker&) { log.Add(1); });
  first.SetNextTask(&second);
  ASSERT_TRUE(pool.QueueTask(&first, 0, false));
  first.Wait(false);
  // By now the continuation is at least queued: waiting for it is enough.
  EXPECT_TRUE(second.GetState() != YTask::StateIdle || second.Runs == 1);
  second.Wait(false);
  EXPECT_EQ(log.Get(), (std::vector<int>{1, 2}));
  EXPECT_EQ(first.GetNextTask(), nullptr);  // taken when it ran
}

TEST(YThreadPoolTest, TaskQueuedWhileRunningRunsOnceMore) {
  YThreadPool pool;
  pool.SetThreadCount(2);
  std::latch running(1);
  YSemaphore release;
  FunctionTask task([&](FunctionTask& self, YThreadPool&, YThreadPoolWorker&) {
    if (self.Runs == 1) {
      running.count_down();
      release.Lock(true);
    }
  });
  ASSERT_TRUE(pool.QueueTask(&task, 0, false));
  running.wait();
  EXPECT_FALSE(pool.QueueTask(&task, 0, false));  // running, no re-queue
  EXPECT_TRUE(pool.QueueTask(&task, 0, true));
  EXPECT_TRUE(pool.QueueTask(&task, 0, true));  // the same continuation again
  EXPECT_EQ(task.GetNextTask(), &task);
  release.Unlock();
  // The task never shows idle between its two runs.
  task.Wait(false);
  EXPECT_EQ(task.Runs, 2);
  EXPECT_EQ(task.GetNextTask(), nullptr);
}

TEST(YThreadPoolTest, TaskMayQueueMoreTasks) {
  YThreadPool pool;
  pool.SetThreadCount(2);
  FunctionTask child;
  FunctionTask parent(
      [&](FunctionTask&, YThreadPool& from, YThreadPoolWorker&) { EXPECT_TRUE(from.QueueTask(&child, 4, false)); });
  ASSERT_TRUE(pool.QueueTask(&parent, 0, false));
  parent.Wait(false);
  child.Wait(true);
  EXPECT_EQ(child.Runs, 1);
}

TEST(YThreadPoolTest, ErrorTextCollectsTheMessagesOfEveryRun) {
  YThreadPool pool;
  pool.SetThreadCount(1);
  const char* const messages[] = {"A", "B"};
  FunctionTask task([&](FunctionTask& self, YThreadPool&, YThreadPoolWorker&) {
    ThrowException(YString::FromCString(messages[self.Runs - 1]));
  });
  for (int run = 0; run < 2; ++run) {
    ASSERT_TRUE(pool.QueueTask(&task, 2, false));
    task.Wait(false);
  }
  EXPECT_EQ(Utf8Of(task.GetErrorText()), "A\nB");
  EXPECT_EQ(task.GetState(), YTask::StateIdle);
}

TEST(YThreadPoolTest, OtherExceptionsLeaveTheTaskIdleAndTheWorkerAlive) {
  ReportCapture reports;
  YThreadPool pool;
  pool.SetThreadCount(1);
  FunctionTask failing([](FunctionTask&, YThreadPool&, YThreadPoolWorker&) { throw std::runtime_error("boom"); });
  FunctionTask after;
  ASSERT_TRUE(pool.QueueTask(&failing, 0, false));
  failing.Wait(false);
  EXPECT_EQ(Utf8Of(failing.GetErrorText()), "SYSTEM EXCEPTION! YTask::Run");
  ASSERT_TRUE(pool.QueueTask(&after, 0, false));
  after.Wait(false);
  EXPECT_EQ(after.Runs, 1);
  EXPECT_EQ(ReportCapture::Get(), std::vector<std::string>{"SYSTEM EXCEPTION! YTask::Run"});
}

TEST(YThreadPoolTest, CancelledTaskSkipsItsWorkAndItsContinuation) {
  YThreadPool pool;
  FunctionTask next;
  FunctionTask task;
  task.SetNextTask(&next);
  ASSERT_TRUE(pool.QueueTask(&task, 0, false));
  task.Cancel();
  pool.SetThreadCount(1);
  task.Wait(false);
  EXPECT_EQ(task.Runs, 0);
  EXPECT_EQ(task.GetNextTask(), nullptr);
  EXPECT_EQ(next.GetState(), YTask::StateIdle);
  EXPECT_EQ(next.Runs, 0);
  // Queueing again clears the flag.
  ASSERT_TRUE(pool.QueueTask(&task, 0, false));
  EXPECT_FALSE(task.IsCancelled());
  task.Wait(false);
  EXPECT_EQ(task.Runs, 1);
}

TEST(YThreadPoolTest, TaskThatIsNotReadyStaysQueued) {
  FunctionTask waiting;
  waiting.Ready = false;
  FunctionTask ready;
  {
    YThreadPool pool;
    ASSERT_TRUE(pool.QueueTask(&waiting, 4, false));
    ASSERT_TRUE(pool.QueueTask(&ready, 0, false));
    pool.SetThreadCount(1);
    ready.Wait(false);
    EXPECT_EQ(ready.Runs, 1);
    EXPECT_EQ(waiting.GetState(), YTask::StateQueued);
    EXPECT_EQ(pool.GetQueuedCount(4), 1);
  }
  // The pool's end drops what is still queued, without running it.
  EXPECT_EQ(waiting.GetState(), YTask::StateIdle);
  EXPECT_EQ(waiting.Runs, 0);
}

TEST(YThreadPoolTest, ThreadCountFollowsTheHardwareWithAMinimum) {
  YThreadPool pool;
  EXPECT_EQ(pool.GetThreadCount(), 0);
  pool.SetThreadCount(-1);
  const int32_t expected = std::max<int32_t>(PlatformHardwareThreadCount(), YThreadPool::MinimumDefaultThreads);
  EXPECT_EQ(pool.GetThreadCount(), expected);
  YThreadPoolWorker* const first = pool.GetWorker(0);
  pool.SetThreadCount(-1);  // unchanged: the same workers
  EXPECT_EQ(pool.GetWorker(0), first);
  pool.SetThreadCount(2);
  EXPECT_EQ(pool.GetThreadCount(), 2);
  pool.SetThreadCount(0);
  EXPECT_EQ(pool.GetThreadCount(), 0);
}

TEST(YThreadPoolTest, PriorityGoesToPresentAndLaterWorkers) {
  YThreadPool pool;
  EXPECT_EQ(pool.GetPriority(), 3);
  pool.SetThreadCount(2);
  EXPECT_NO_THROW(pool.SetPriority(5));
  EXPECT_EQ(pool.GetPriority(), 5);
  EXPECT_NO_THROW(pool.SetThreadCount(3));
  FunctionTask task;
  ASSERT_TRUE(pool.QueueTask(&task, 0, false));
  task.Wait(false);
  EXPECT_EQ(task.Runs, 1);
}

TEST(YThreadPoolTest, StopWorkersLetsTheRunningTaskFinish) {
  YThreadPool pool;
  pool.SetThreadCount(2);
  std::latch running(1);
  std::atomic<bool> finished{false};
  FunctionTask task([&](FunctionTask&, YThreadPool&, YThreadPoolWorker& worker) {
    running.count_down();
    while (!worker.IsStopRequested()) std::this_thread::yield();
    finished = true;
  });
  ASSERT_TRUE(pool.QueueTask(&task, 0, false));
  running.wait();
  pool.StopWorkers();
  EXPECT_TRUE(finished);
  EXPECT_EQ(task.GetState(), YTask::StateIdle);
  EXPECT_EQ(pool.GetThreadCount(), 0);

  // Tasks queued without workers wait for the next ones.
  FunctionTask later;
  ASSERT_TRUE(pool.QueueTask(&later, 0, false));
  EXPECT_EQ(later.GetState(), YTask::StateQueued);
  pool.SetThreadCount(1);
  later.Wait(false);
  EXPECT_EQ(later.Runs, 1);
}

TEST(YThreadPoolTest, DestroyingThePoolDropsQueuedTasks) {
  FunctionTask tasks[3];
  {
    YThreadPool pool;
    for (int32_t i = 0; i < 3; ++i) ASSERT_TRUE(pool.QueueTask(&tasks[i], i, false));
  }
  for (FunctionTask& task : tasks) {
    EXPECT_EQ(task.GetState(), YTask::StateIdle);
    EXPECT_EQ(task.Runs, 0);
  }
}

}  // namespace
