#pragma once
// YGuiTick: the driver of the GUI tick while no editor runs it. The tick is
// the GUI side's periodic work: the global event queue (requests the audio
// thread posted: detector preparation, oversampling set-up, latency refresh),
// then for every live plug-in instance its plug-in's ProcessUpdate and the
// interface's OnTimer (gesture time-outs, latency reports). All of it runs
// under the GUI lock, never on the audio thread.
//
// One driver per loaded copy of the library (the product library hides its
// symbols, so each loaded copy has its own). Host adapters put the instances
// they create for a host on its list (YAudioPluginInterface::JoinGuiTick);
// the first one starts a timer thread that ticks every period, the last one
// leaving stops and joins it. Tests that build plug-ins directly do not join
// and run the queue themselves.
//
// A host loop (the editor's) may take over: SetHostDriven(true) stops the
// thread and the host calls Tick itself; SetHostDriven(false) hands back.
//
// Open editors hand the tick over without stopping the thread: while at
// least one editor's host loop is listed (AddHostLoop), the thread's ticks
// are left out and the editors' window ticks call TickFromHostLoop, which
// ticks when the period is due. One schedule serves both, so a hand-over
// either way neither drops nor doubles a tick: the host loop's first tick is
// due one period after the thread's last, and the thread's first after the
// hand-back one period after the host's last. Both calls may come under the
// GUI lock (the adapters' editor calls hold it).
//
// Locks: the list is guarded by the GUI lock; starting and stopping the
// thread by the driver's own control lock, taken without the GUI lock held.
// Never leave the list from another thread while holding the GUI lock: the
// last one leaving joins the thread, which may be waiting for that lock.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "core/YCriticalSection.h"
#include "system/YThread.h"

class YAudioPluginInterface;

class YGuiTick {
 public:
  static constexpr char TickOperation[] = "YGuiTick::Tick";

  // The driver of this library copy, ticking every
  // YAudioPluginInterface::TouchTimerPeriod milliseconds.
  static YGuiTick& GetGlobal();

  explicit YGuiTick(uint32_t periodMilliseconds);
  YGuiTick(const YGuiTick&) = delete;
  YGuiTick& operator=(const YGuiTick&) = delete;
  // Stops and joins the thread; the list must be empty by then.
  ~YGuiTick();

  // Adds the instance (once); the first one starts the thread unless a host
  // loop drives the tick.
  void Register(YAudioPluginInterface* face);
  // Removes the instance under the GUI lock: after the return no tick
  // touches it. The last one stops the thread (joined, except when called on
  // the tick thread itself, whose loop ends after that tick; the next change
  // from another thread joins it).
  void Unregister(YAudioPluginInterface* face);
  bool IsRegistered(const YAudioPluginInterface* face);
  int32_t GetRegisteredCount() const { return Count.load(std::memory_order_acquire); }

  // The lock a tick holds (the GUI lock). Adapters hold it around the set-up
  // and state calls hosts make on their main thread (and around swapping the
  // host objects a tick calls), so that such a call and a tick never overlap,
  // as they do not when a host loop on that thread drives the tick.
  static YCriticalSection& GetLock();

  // One tick on the calling thread, under the GUI lock. A tick started from
  // within a tick (a handler) does nothing.
  void Tick();
  // Ticks done so far (by the thread or a host loop).
  uint64_t GetTickCount() const { return Ticks.load(std::memory_order_acquire); }

  // ---- the editors' host loops ----
  // One more or one less shown editor whose host loop runs the tick. Any
  // thread, also under the GUI lock; never waits for the thread.
  void AddHostLoop();
  void RemoveHostLoop();
  int32_t GetHostLoopCount() const { return HostLoops.load(std::memory_order_acquire); }
  // From an editor's window tick: while host loops are listed, one tick when
  // the period is due (framework clock); true when it ticked.
  bool TickFromHostLoop();
  // Milliseconds from now until due, at most one period (0 when due or late).
  static uint32_t DelayUntil(uint32_t due, uint32_t now, uint32_t period);

  // Whether a host loop calls Tick; while it does, no thread runs.
  void SetHostDriven(bool on);
  bool IsHostDriven() const { return HostDriven.load(std::memory_order_acquire); }
  // Whether the timer thread runs and is not asked to end.
  bool IsRunning() const { return Thread.IsRunning() && !Thread.IsStopRequested(); }
  uint32_t GetPeriod() const { return Period; }

 private:
  static constexpr int32_t NoTick = -1;

  // Starts, stops or joins the thread so that it runs exactly while some
  // instance is listed and no host loop drives the tick.
  void UpdateThread();
  bool IsThreadWanted() const;
  // Asks the thread to end and wakes it from its wait.
  void WakeForStop();
  // On the tick thread, after a tick in which the last instance left: ends
  // the loop unless another thread is changing the thread's state.
  bool EndLoopIfUnwanted(YThread& thread);
  int32_t RunThread(YThread& thread);

  // The thread's tick: left out while host loops are listed.
  void TickFromThread();

  const uint32_t Period;
  // Shown editors' host loops, and the tick schedule they keep (framework
  // clock, guarded by the GUI lock): the time of the last tick and when the
  // next one is due.
  std::atomic<int32_t> HostLoops{0};
  bool HasTicked = false;
  uint32_t LastTickTime = 0;
  uint32_t NextDue = 0;
  // A hand-back asks the thread to wait anew: this many milliseconds before
  // its next tick.
  std::atomic<bool> Resync{false};
  std::atomic<uint32_t> ResyncDelay{0};
  // Guarded by the GUI lock.
  std::vector<YAudioPluginInterface*> Faces;
  // The list position the running tick is at (NoTick outside a tick), moved
  // back when an instance before it leaves during the tick.
  int32_t TickPosition = NoTick;
  std::atomic<int32_t> Count{0};
  std::atomic<bool> HostDriven{false};
  std::atomic<uint64_t> Ticks{0};
  // Starting, stopping and joining the thread.
  std::mutex ControlLock;
  // The thread's wait for the next period, ended early by a stop.
  std::mutex WaitLock;
  std::condition_variable Wake;
  YThread Thread;
};
