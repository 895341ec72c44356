#pragma once
// YThread: the framework's thread object. Its body is YThread::Run, which by
// default calls the function given at construction. A body that may run long
// checks IsStopRequested and returns once it says so: threads are never killed,
// only asked to stop (Stop, and the destructor) and then waited for.
//
// Every body runs under the thread's guard (YThreadProc): a YException ends it
// with the result -1, any other exception is reported as "SYSTEM EXCEPTION!
// YThreadProc"; nothing leaves the thread. The started event fires on the new
// thread before the body runs; the finished event is posted to the thread's
// event queue, when it has one, after OnFinished.
//
// A class that overrides Run must call Stop in its own destructor, so that the
// body has ended before the derived part is destroyed.
//
//   YThread worker([](YThread& self) {
//     while (!self.IsStopRequested()) DoSomeWork();
//     return 0;
//   });
//   worker.Start();
//   ...
//   worker.Stop();   // asks the body to end and waits for it

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "core/YCriticalSection.h"
#include "core/YEventKinds.h"

struct PlatformThread;

class YThread {
 public:
  using Body = std::function<int32_t(YThread& thread)>;

  // The state word while no body runs (also before the first start), and from
  // Start until the body returns its result.
  static constexpr uint32_t StateNotRunning = 0x80000001u;
  static constexpr uint32_t StateRunning = 0x80000000u;

  YThread() = default;
  explicit YThread(Body body) : Function(std::move(body)) {}
  YThread(const YThread&) = delete;
  YThread& operator=(const YThread&) = delete;
  // Asks the body to stop and waits until the system thread has ended.
  virtual ~YThread();

  // The body. The base calls the stored function; without one the call raises
  // std::bad_function_call, which the thread's guard reports.
  virtual int32_t Run();
  // Called on the thread after the body (also after a body that raised a
  // YException), before the finished event is posted.
  virtual void OnFinished() {}

  // Creates the system thread, waiting to be started, unless one exists.
  // Raises "Could not create system thread." when the system refuses.
  void Create();
  // Marks the thread running, clears the stop counter, creates the system
  // thread if needed and lets it run. A thread whose earlier body has ended
  // gets a new system thread; one whose body still runs is left as it is.
  void Start();
  // Sets the priority (index 0-6: idle, lowest, below normal, normal, above
  // normal, highest, time critical; clamped), creating the system thread first
  // if needed. Best effort: a priority the system refuses is not an error.
  void SetPriority(int32_t index);

  // Adds one to the stop counter; the body ends when it sees it.
  void RequestStop() { StopCounter.fetch_add(1, std::memory_order_acq_rel); }
  bool IsStopRequested() const { return StopCounter.load(std::memory_order_acquire) > 0; }
  // Waits for the system thread to end and closes it; the state word keeps the
  // body's result. Nothing when there is no system thread.
  void Join();
  // Takes the place of a forced kill, which is not supported: asks the body to
  // stop, waits for the system thread to end, then marks the thread not
  // running and clears the stop counter.
  void Stop();

  uint32_t GetState() const { return State.load(std::memory_order_acquire); }
  bool IsRunning() const { return GetState() == StateRunning; }
  int32_t GetStopCounter() const { return StopCounter.load(std::memory_order_acquire); }
  bool HasSystemThread() const;
  // The system identifier of the thread, 0 before it is created.
  uint64_t GetThreadId() const;

  // The queue that receives the finished event; none by default.
  void SetEventQueue(YEventQueue* queue) { EventQueue = queue; }

  // Argument: no queue, then the thread as sender. Connect handlers before Start.
  YEvent<YBareEventArgs> Started;
  YEvent<YBareEventArgs> Finished;

 private:
  friend int32_t YThreadProc(YThread* thread);
  static void Entry(void* parameter);
  void CreateLocked();
  // Joins and forgets the system thread (under ThreadLock).
  void JoinLocked();

  PlatformThread* Handle = nullptr;
  // Set while Join waits for Handle outside the thread lock: the handle stays
  // visible (a body may still set its own priority), but nobody else joins it.
  bool Joining = false;
  std::atomic<uint32_t> State{StateNotRunning};
  Body Function;
  std::atomic<int32_t> StopCounter{0};
  // Guards creation, start, stop and the handle.
  mutable YCriticalSection ThreadLock;
  // Lets one caller of Join at a time wait.
  std::mutex JoinMutex;
  YEventQueue* EventQueue = nullptr;
};

// The entry of every system thread of a YThread: runs the body under the guard
// and returns its result (-1 after an exception, 0 when the thread was asked to
// stop before it began).
int32_t YThreadProc(YThread* thread);
