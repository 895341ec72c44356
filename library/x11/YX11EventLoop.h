#pragma once
// YX11EventLoop: the event sources of the GUI thread and the two ways to
// drive them.
//
// Sources: the X connection's descriptor (once a window system attaches
// one), an eventfd that other threads write after queueing a request (Post),
// and the deadline list of the GUI timers (gui/YTimer.h), whose nearest
// deadline bounds every wait. Each wake-up handles all three, and the events
// Xlib holds whatever woke it: Xlib reads events into its own buffer while it
// waits for replies, and those never make the descriptor readable again.
//
// Drivers: RunOnce / Run / Quit are our own poll loop (tests, modal loops,
// hosts that only call an idle function). A host with a run loop of its own
// instead watches GetDescriptors, arms one timer of GetTimeout milliseconds,
// and calls OnDescriptorReady and OnHostTimer; both end in the same Dispatch
// (the host's timer handles the events Xlib holds already and leaves the X
// socket to the descriptor's callback, reading it itself only when nothing
// has for 100 ms: a host that never calls back for it).
// Timers fire in both, and also inside a nested loop. A wake-up costs as few
// system calls as it can: the eventfd is written once until it is read, and
// read only when written; what the due timers post runs in the same turn
// without writing it.
//
// Fibers: a host's turn (OnDescriptorReady, OnHostTimer) runs on a fiber of
// the GUI thread (platform/YPlatformFiber.h), also when the host calls it
// while another turn's fiber runs (a host that runs a loop of its own inside
// a call of ours): each turn has a stack that holds no frame of the host's.
// Code on it that waits for a modal window's answer (WaitOnFiber) suspends
// the fiber: the host's callback returns and the host's loop goes on (its
// timers, its drawing); later turns handle the events, and each turn ends by
// resuming the waiting fibers whose wait is over. Waits of one group (the
// dialogs of one plug-in instance) end youngest first, in the order nested
// loops would end them; waits of different groups are independent. Our own
// poll loop (RunOnce, Run, Pump) runs on the caller's stack and resumes no
// fiber: there a wait is a nested loop. While a fiber is suspended, the
// holds it took of the GUI lock are let go, and taken again when it goes on;
// a fiber holding any other critical section is never suspended (its wait
// is a nested loop): another turn would enter that lock as its holder. No
// fiber outlives the loop suspended: its destruction ends every wait
// (EndAllWaits) and lets the code unwind first.
//
// The loop is the GUI timers' service (YTimerService). All calls except Post
// on the GUI thread.

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "core/YCriticalSection.h"
#include "windows/YTimerService.h"

// Xlib's types, named without its header: code that includes the controls
// must not see Xlib's macros.
struct _XDisplay;
union _XEvent;
struct PlatformFiber;

class YX11EventLoop : public YTimerService {
 public:
  using EventHandler = std::function<void(_XEvent&)>;
  using Request = std::function<void()>;

  // Raises "Could not create temporary background window." when the kernel
  // refuses an eventfd.
  YX11EventLoop();
  ~YX11EventLoop() override;

  // ---- the timer service ----
  uint32_t GetTime() override;
  void OpenTimers(void (*run)(uint32_t now)) override;
  void CloseTimers() override;

  // ---- sources ----
  // The connection whose events go to the handler; null detaches it.
  void AttachDisplay(_XDisplay* display, EventHandler handler);
  // Any thread: runs the request on the GUI thread at the next wake-up.
  void Post(Request request);

  // ---- our own poll loop ----
  // Waits at most timeout milliseconds (-1: until something happens; never
  // past the next timer), then handles what is ready. Returns the number of
  // X events, requests and timer runs handled.
  int32_t RunOnce(int32_t timeoutMilliseconds);
  // Runs until Quit (Quit from inside a request or handler; a nested Run
  // ends the innermost first).
  void Run();
  void Quit();

  // ---- a host's run loop ----
  // The descriptors to watch for reading: the X connection (when attached)
  // and the wake-up eventfd.
  std::vector<int> GetDescriptors() const;
  // Milliseconds until the host should call OnHostTimer (-1: no timer runs).
  int32_t GetTimeout();
  void OnDescriptorReady(int descriptor);
  void OnHostTimer();
  // Wakes the host's loop (through the eventfd) when Xlib holds events it
  // read while waiting for a reply: the X descriptor the host watches does
  // not show those. For the end of a host's call that made round trips (an
  // editor's attach: its Expose is read by the syncs that follow the map);
  // OnDescriptorReady and OnHostTimer end with it.
  void WakeForQueuedEvents();

  // ---- fibers ----
  // Runs the job as a host's turn: on a fiber of its own (also when called
  // on another turn's fiber, whose stack holds the host's frames then;
  // inline only when no fiber can be made), then resumes the waits that are
  // over. What the job or a resumed fiber throws comes out here.
  void RunHostTurn(const std::function<void()>& job);
  // Whether the calling code runs on a turn's fiber, where WaitOnFiber
  // leaves the host's callback, and holds no critical section there but the
  // wait lock.
  bool CanWaitOnFiber() const;
  // Suspends the turn's fiber until done() holds (looked at after each
  // later turn); returns true at once when done() holds already. False when
  // the wait was ended from outside (EndAllWaits) before done() held. Only
  // on a turn's fiber (CanWaitOnFiber); waits of the same group (null is a
  // group too) end youngest first.
  bool WaitOnFiber(const std::function<bool()>& done, const void* group = nullptr);
  // Resumes the waiting fibers whose wait is over, youngest first, each one
  // that no younger wait of its group holds back, until none can go on.
  // From a fiber too: each waiting fiber runs on its own stack. What one
  // throws comes out after the others have gone on (the first throw only).
  void ResumeFinishedWaits();
  // Ends every wait (WaitOnFiber returns false) and resumes the fibers
  // until none waits: a wait asked for meanwhile ends at once; a throw comes
  // out at the end. The loop's destruction runs it first.
  void EndAllWaits();
  // Fibers suspended in WaitOnFiber now.
  int32_t GetWaitingCount() const { return int32_t(waitingFibers.size()); }
  // The lock whose holds a waiting fiber lets go of (the GUI lock; none by
  // default).
  void SetWaitLock(YCriticalSection* lock) { waitLock = lock; }

  // Handles everything that is ready without waiting: the requests, the X
  // events, the due timers and then the requests those timers posted.
  int32_t Dispatch();
  // The bounded pump: what is pending, one item at a time (requests, then X
  // events, then a due timer run), within YPumpBudget: at most 1024 items,
  // ending after a run of eleven paint (Expose) or timer items. Returns the
  // number of items handled; the rest stays queued.
  int32_t Pump();

 private:
  // Makes the eventfd readable (any thread).
  void Wake();
  int32_t DrainRequests();
  // readConnection false: only the events Xlib holds already.
  int32_t DrainEvents(bool readConnection = true);
  int32_t RunTimers();
  int32_t Dispatch(bool readConnection);

  // A turn's fiber: its job, whether it is inside one (false: idle, ready
  // for the next turn), the wait it is suspended in, the GUI lock's holds
  // of the stack that resumed it, and what its job threw.
  struct TurnFiber {
    PlatformFiber* Fiber = nullptr;
    // The group of the wait it is suspended in, and whether that wait was
    // ended from outside.
    const void* Group = nullptr;
    bool Cancelled = false;
    // Moved onto the fiber's stack as it starts: the caller's copy goes when
    // its callback returns.
    std::function<void()> Job;
    bool Busy = false;
    const std::function<bool()>* Done = nullptr;
    int32_t ResumerHolds = 0;
    std::exception_ptr Error;
  };
  static void RunTurnFiber(void* parameter);
  // Switches to the fiber until it suspends; rethrows what its job threw.
  // An idle fiber afterwards becomes the spare one (or goes), a busy one
  // waits.
  void SwitchToTurn(TurnFiber* turn);
  // The youngest waiting fiber that may go on now (its wait over, no
  // younger wait of its group still waiting); none when none may.
  TurnFiber* FindResumable() const;
  void DestroyTurn(TurnFiber* turn);

  std::vector<TurnFiber*> waitingFibers;  // youngest last
  TurnFiber* spareFiber = nullptr;
  TurnFiber* runningFiber = nullptr;
  bool fibersFailed = false;
  // Set by EndAllWaits: every wait ends at once.
  bool endingWaits = false;
  YCriticalSection* waitLock = nullptr;

  int wakeDescriptor = -1;
  // The eventfd was written and not read since (any thread).
  std::atomic<bool> woken{false};
  // The thread running the due timers inside Dispatch, none otherwise.
  std::atomic<std::thread::id> timersThread{};
  // When a drain last read the X socket (GetTime), and how long a host's
  // timer leaves it unread at most.
  uint32_t lastConnectionRead = 0;
  static constexpr uint32_t ConnectionBackstopMilliseconds = 100;
  _XDisplay* display = nullptr;
  EventHandler handler;
  void (*runTimers)(uint32_t now) = nullptr;
  std::mutex requestLock;
  std::vector<Request> requests;
  int32_t runDepth = 0;
  int32_t quitDepth = -1;
};
