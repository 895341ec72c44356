#pragma once
// Tasks and the worker pool that runs them.
//
// A YTask is a unit of work owned by whoever created it; the pool only links it
// into one of its five queues. A worker serves queue 4 first, then 3, 2, 1 and
// 0, each from its head. A task is idle (0), queued (1) or running (2); Wait
// spins until it is idle again. A task may name a continuation, queued (on
// queue 2) when it ends; queueing a running task again makes it its own
// continuation, so it runs once more.
//
// Queued work is counted by a YLightSemaphore, so queueing and waking cost no
// system call while the workers are busy. The pool lock guards the queues, the
// tasks' links and continuations and the workers' current tasks; a task's Run
// is never called with it held, so Run may queue more tasks. A task must be
// idle when it is destroyed.
//
//   class Job : public YTask {
//     void Run(YThreadPool& pool, YThreadPoolWorker& worker) override { ... }
//   };
//   YThreadPool pool;
//   pool.SetThreadCount(-1);           // the hardware thread count, at least 8
//   Job job;
//   pool.QueueTask(&job, 2, true);
//   job.Wait(false);

#include <atomic>
#include <cstdint>

#include "core/YCriticalSection.h"
#include "core/YPointerArray.h"
#include "core/YString.h"
#include "system/YSemaphore.h"
#include "system/YThread.h"

class YThreadPool;
class YThreadPoolWorker;

class YTask {
 public:
  static constexpr int32_t StateIdle = 0;
  static constexpr int32_t StateQueued = 1;
  static constexpr int32_t StateRunning = 2;
  // The queue a continuation goes to.
  static constexpr int32_t ContinuationQueue = 2;

  YTask() = default;
  YTask(const YTask&) = delete;
  YTask& operator=(const YTask&) = delete;
  virtual ~YTask() = default;

  // The work, on a worker thread. A YException goes to the error text.
  virtual void Run(YThreadPool& pool, YThreadPoolWorker& worker) = 0;
  // Whether a worker may take the task now; a task that is not ready stays
  // queued, and is looked at again on the next wake-up of a worker.
  virtual bool IsReady() { return true; }
  // The task's name for diagnostics; by default its address as sixteen
  // upper-case hexadecimal digits.
  virtual YString GetName() const;

  // Makes task the continuation, queued on queue 2 when this task ends. The
  // same task again changes nothing; another while one is set raises "Next
  // task already set.". Set it before queueing this task: the pool lock guards
  // it once the task is queued.
  void SetNextTask(YTask* task);
  YTask* GetNextTask() const { return NextTask; }

  // Asks that the task not run: a worker that takes it with the flag set skips
  // its work and its continuation. Queueing clears the flag.
  void Cancel() { CancelFlag.store(1, std::memory_order_release); }
  bool IsCancelled() const { return CancelFlag.load(std::memory_order_acquire) != 0; }

  int32_t GetState() const { return State.load(std::memory_order_acquire); }
  // Returns once the task is idle, spinning in stages (YSpinWait); patient
  // pauses for longer instead of yielding the time slice.
  void Wait(bool patient) const;

  // The messages of the YExceptions that runs raised, one per line. Read it
  // when the task is idle.
  const YString& GetErrorText() const { return ErrorText; }
  void ClearErrorText() { ErrorText = YString(); }

 private:
  friend class YThreadPool;

  YTask* Next = nullptr;
  YTask* Previous = nullptr;
  std::atomic<int32_t> CancelFlag{0};
  std::atomic<int32_t> State{StateIdle};
  YTask* NextTask = nullptr;
  int32_t NextQueue = ContinuationQueue;
  YString ErrorText;
};

// A worker thread of a pool: its body is the pool's WorkerMain.
class YThreadPoolWorker final : public YThread {
 public:
  explicit YThreadPoolWorker(YThreadPool& pool) : Pool(pool) {}
  ~YThreadPoolWorker() override { Stop(); }

  int32_t Run() override;
  void OnFinished() override {}

  YThreadPool& GetPool() const { return Pool; }
  // The task the worker runs now, or null (under the pool lock).
  YTask* GetCurrentTask() const;

 private:
  friend class YThreadPool;
  YThreadPool& Pool;
  YTask* CurrentTask = nullptr;
};

class YThreadPool {
 public:
  static constexpr int32_t QueueCount = 5;
  // The fewest workers of a pool sized by the hardware: I/O-bound jobs should
  // overlap even on small machines.
  static constexpr int32_t MinimumDefaultThreads = 8;

  YThreadPool() = default;
  YThreadPool(const YThreadPool&) = delete;
  YThreadPool& operator=(const YThreadPool&) = delete;
  // Stops the workers (each ends its current task first) and drops the tasks
  // still queued: they become idle without running.
  ~YThreadPool();

  // Queues task at the end of queue index (0-4; another index raises "Index
  // out of range."). A queued task stays queued once: false. A running task
  // is, with requeue, made its own continuation so that it runs once more
  // (true), else left alone (false). An idle task is queued (true).
  bool QueueTask(YTask* task, int32_t index, bool requeue);

  // Replaces the workers by count new ones (none for 0). A negative count means
  // the hardware thread count, at least MinimumDefaultThreads. An unchanged
  // count keeps the workers. Must not be called from a task of this pool.
  void SetThreadCount(int32_t count);
  // Asks every worker to stop, waits for each (a running task finishes first)
  // and deletes them. Queued tasks stay queued for later workers.
  void StopWorkers();
  int32_t GetThreadCount() const;
  YThreadPoolWorker* GetWorker(int32_t index) const;

  // The priority index (0-6) of the workers, 3 by default; applied to the
  // present workers and to those created later.
  void SetPriority(int32_t index);
  int32_t GetPriority() const { return Priority.load(std::memory_order_acquire); }

  // Tasks waiting in queue index.
  int32_t GetQueuedCount(int32_t index) const;
  // Makes every queued task idle again without running it.
  void DropQueuedTasks();

  // The worker loop (a worker's Run) and its two halves.
  int32_t WorkerMain(YThreadPoolWorker& worker);
  // Takes the first ready task from the highest queue, marks it running and
  // records it as the worker's current task; null when none is ready.
  YTask* GetNextTask(YThreadPoolWorker& worker);
  // Runs task (unless cancelled), then queues its continuation and makes it
  // idle.
  void RunTask(YTask* task, YThreadPoolWorker& worker);

 private:
  friend class YThreadPoolWorker;

  struct TaskQueue {
    YTask* First = nullptr;
    YTask* Last = nullptr;
    int32_t Count = 0;
  };

  // QueueTask under the pool lock; wake tells whether the task was appended,
  // so that a worker must be woken.
  bool QueueTaskLocked(YTask* task, int32_t index, bool requeue, bool& wake);
  void Append(YTask* task, int32_t index);
  void Unlink(YTask* task, int32_t index);

  TaskQueue Queues[QueueCount];
  mutable YCriticalSection PoolLock;
  // One unit per queued task; workers wait on it.
  YLightSemaphore Work;
  // Guards the worker array (never held by a worker).
  mutable YCriticalSection WorkersLock;
  YPointerArray<YThreadPoolWorker> Workers;
  std::atomic<int32_t> Priority{3};
};
