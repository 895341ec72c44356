#include "system/YThreadPool.h"

#include "core/YArray.h"
#include "core/YGuard.h"
#include "core/YLocker.h"
#include "platform/YPlatformThread.h"
#include "system/YSpinWait.h"

namespace {
// Reported (and noted in the task's error text) when a task's Run raises
// something other than a YException.
constexpr char TaskRunOperation[] = "YTask::Run";
constexpr char UnexpectedTaskError[] = "SYSTEM EXCEPTION! YTask::Run";

void AppendError(YString& text, const YString& message) {
  if (!text.IsEmpty()) text.Append(u'\n');
  text.Append(message.View());
}
}  // namespace

// ---- YTask ----

YString YTask::GetName() const {
  static constexpr char Digits[] = "0123456789ABCDEF";
  uint64_t address = uint64_t(reinterpret_cast<uintptr_t>(this));
  char text[16];
  for (int i = 15; i >= 0; --i) {
    text[i] = Digits[address & 15u];
    address >>= 4;
  }
  return YString::FromView(YTextView(text, 16));
}

void YTask::SetNextTask(YTask* task) {
  if (NextTask == task) return;
  if (NextTask != nullptr) ThrowException("Next task already set.");
  NextTask = task;
  NextQueue = ContinuationQueue;
}

void YTask::Wait(bool patient) const {
  for (int32_t seen = GetState(); seen != StateIdle; seen = GetState()) {
    YSpinWait::WaitWhileEqual(State, seen, patient);
  }
}

// ---- YThreadPoolWorker ----

int32_t YThreadPoolWorker::Run() { return Pool.WorkerMain(*this); }

YTask* YThreadPoolWorker::GetCurrentTask() const {
  YLocker lock(&Pool.PoolLock);
  return CurrentTask;
}

// ---- YThreadPool ----

YThreadPool::~YThreadPool() {
  StopWorkers();
  DropQueuedTasks();
}

bool YThreadPool::QueueTask(YTask* task, int32_t index, bool requeue) {
  if (task == nullptr) return false;
  if (index < 0 || index >= QueueCount) ThrowException("Index out of range.");
  bool wake = false;
  bool result;
  {
    YLocker lock(&PoolLock);
    result = QueueTaskLocked(task, index, requeue, wake);
  }
  if (wake) Work.Release();
  return result;
}

bool YThreadPool::QueueTaskLocked(YTask* task, int32_t index, bool requeue, bool& wake) {
  wake = false;
  switch (task->State.load(std::memory_order_acquire)) {
    case YTask::StateQueued:
      return false;
    case YTask::StateRunning:
      if (!requeue) return false;
      task->SetNextTask(task);
      return true;
    default:
      task->CancelFlag.store(0, std::memory_order_relaxed);
      task->State.store(YTask::StateQueued, std::memory_order_release);
      Append(task, index);
      wake = true;
      return true;
  }
}

void YThreadPool::Append(YTask* task, int32_t index) {
  TaskQueue& queue = Queues[index];
  task->Next = nullptr;
  task->Previous = queue.Last;
  if (queue.Last != nullptr) {
    queue.Last->Next = task;
  } else {
    queue.First = task;
  }
  queue.Last = task;
  ++queue.Count;
}

void YThreadPool::Unlink(YTask* task, int32_t index) {
  TaskQueue& queue = Queues[index];
  if (task->Previous != nullptr) {
    task->Previous->Next = task->Next;
  } else {
    queue.First = task->Next;
  }
  if (task->Next != nullptr) {
    task->Next->Previous = task->Previous;
  } else {
    queue.Last = task->Previous;
  }
  task->Next = task->Previous = nullptr;
  --queue.Count;
}

void YThreadPool::SetThreadCount(int32_t count) {
  if (count < 0) {
    count = PlatformHardwareThreadCount();
    if (count < MinimumDefaultThreads) count = MinimumDefaultThreads;
  }
  YLocker lock(&WorkersLock);
  if (Workers.GetCount() == count) return;
  StopWorkers();
  for (int32_t i = 0; i < count; ++i) {
    auto worker = std::make_unique<YThreadPoolWorker>(*this);
    worker->Start();
    Workers.Add(std::move(worker));
  }
  const int32_t priority = GetPriority();
  for (YThreadPoolWorker* worker : Workers) worker->SetPriority(priority);
}

void YThreadPool::StopWorkers() {
  YLocker lock(&WorkersLock);
  if (Workers.IsEmpty()) return;
  for (YThreadPoolWorker* worker : Workers) worker->RequestStop();
  // One unit per worker, so that every waiting worker wakes and sees its stop.
  for (int32_t i = 0; i < Workers.GetCount(); ++i) Work.Release();
  for (YThreadPoolWorker* worker : Workers) worker->Stop();
  Workers.DeleteAll();
}

int32_t YThreadPool::GetThreadCount() const {
  YLocker lock(&WorkersLock);
  return Workers.GetCount();
}

YThreadPoolWorker* YThreadPool::GetWorker(int32_t index) const {
  YLocker lock(&WorkersLock);
  return Workers[index];
}

void YThreadPool::SetPriority(int32_t index) {
  YLocker lock(&WorkersLock);
  Priority.store(index, std::memory_order_release);
  for (YThreadPoolWorker* worker : Workers) worker->SetPriority(index);
}

int32_t YThreadPool::GetQueuedCount(int32_t index) const {
  if (index < 0 || index >= QueueCount) ThrowException("Index out of range.");
  YLocker lock(&PoolLock);
  return Queues[index].Count;
}

void YThreadPool::DropQueuedTasks() {
  YLocker lock(&PoolLock);
  for (int32_t index = 0; index < QueueCount; ++index) {
    while (YTask* task = Queues[index].First) {
      Unlink(task, index);
      task->State.store(YTask::StateIdle, std::memory_order_release);
    }
  }
}

int32_t YThreadPool::WorkerMain(YThreadPoolWorker& worker) {
  while (!worker.IsStopRequested()) {
    try {
      if (!Work.Acquire(true)) continue;
      if (worker.IsStopRequested()) break;
      if (YTask* task = GetNextTask(worker)) RunTask(task, worker);
    } catch (const YException&) {
      // A failing task choice must not end the worker.
    }
  }
  return 1;
}

YTask* YThreadPool::GetNextTask(YThreadPoolWorker& worker) {
  YLocker lock(&PoolLock);
  for (int32_t index = QueueCount - 1; index >= 0; --index) {
    for (YTask* task = Queues[index].First; task != nullptr; task = task->Next) {
      if (!task->IsReady()) continue;
      Unlink(task, index);
      worker.CurrentTask = task;
      task->State.store(YTask::StateRunning, std::memory_order_release);
      return task;
    }
  }
  return nullptr;
}

void YThreadPool::RunTask(YTask* task, YThreadPoolWorker& worker) {
  const bool cancelled = task->IsCancelled();
  if (!cancelled) {
    // Every exception is caught here: one that left would end the worker with
    // the task still marked running, and its waiters would wait for ever.
    try {
      task->Run(*this, worker);
    } catch (const YException& exception) {
      AppendError(task->ErrorText, exception.GetMessage());
    } catch (...) {
      ReportGuardedException(TaskRunOperation);
      AppendError(task->ErrorText, YString(UnexpectedTaskError));
    }
  }
  bool wake = false;
  {
    YLocker lock(&PoolLock);
    worker.CurrentTask = nullptr;
    YTask* next = task->NextTask;
    const int32_t nextQueue = task->NextQueue;
    task->NextTask = nullptr;
    if (cancelled) next = nullptr;
    // The task turns idle only after its continuation is queued, and a task
    // that continues with itself goes straight back to queued: a waiter that
    // sees it idle may destroy it (or its continuation) at once.
    if (next == task) {
      task->CancelFlag.store(0, std::memory_order_relaxed);
      task->State.store(YTask::StateQueued, std::memory_order_release);
      Append(task, nextQueue);
      wake = true;
    } else {
      if (next != nullptr) {
        try {
          QueueTaskLocked(next, nextQueue, true, wake);
        } catch (const YException&) {
          // The continuation already had another continuation while running:
          // the task still ends.
        }
      }
      task->State.store(YTask::StateIdle, std::memory_order_release);
    }
  }
  if (wake) Work.Release();
}
