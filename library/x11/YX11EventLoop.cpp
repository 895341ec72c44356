#include "x11/YX11EventLoop.h"

#include <X11/Xlib.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <thread>
#include <utility>

#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YGuard.h"
#include "gui/YTimer.h"
#include "platform/YPlatformClock.h"
#include "platform/YPlatformFiber.h"
#include "windows/YMessageLoopCounter.h"
#include "x11/YX11Display.h"

YX11EventLoop::YX11EventLoop() {
  wakeDescriptor = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wakeDescriptor < 0) ThrowException(YFormat::FromLiteral("Could not create temporary background window."));
}

YX11EventLoop::~YX11EventLoop() {
  // The owners of the waits (the windows, their instances) end them before
  // they go; what still waits ends here and unwinds before its stack goes.
  YGuard("YX11EventLoop::EndAllWaits", [&] { EndAllWaits(); });
  // A fiber that would not end keeps its stack: the scopes on it stay
  // readable to the chains that link them.
  waitingFibers.clear();
  DestroyTurn(spareFiber);
  close(wakeDescriptor);
}

uint32_t YX11EventLoop::GetTime() { return PlatformMilliseconds(); }

void YX11EventLoop::OpenTimers(void (*run)(uint32_t now)) { runTimers = run; }

void YX11EventLoop::CloseTimers() { runTimers = nullptr; }

void YX11EventLoop::AttachDisplay(_XDisplay* newDisplay, EventHandler newHandler) {
  display = newDisplay;
  handler = newDisplay != nullptr ? std::move(newHandler) : EventHandler();
}

void YX11EventLoop::Post(Request request) {
  {
    std::lock_guard lock(requestLock);
    requests.push_back(std::move(request));
  }
  // What the due timers post on the GUI thread runs in the same turn
  // (Dispatch drains the requests after them): no wake-up for it.
  if (timersThread.load() == std::this_thread::get_id()) return;
  Wake();
}

void YX11EventLoop::Wake() {
  // Written once until the next drain reads it: the later wake-ups are the
  // same one.
  if (woken.exchange(true)) return;
  const uint64_t one = 1;
  // A full counter still wakes the loop; nothing else can fail here.
  [[maybe_unused]] const ssize_t written = write(wakeDescriptor, &one, sizeof one);
}

int32_t YX11EventLoop::DrainRequests() {
  // Read before the flag is cleared and the list taken: a request posted
  // meanwhile is either in the list taken below or writes the counter anew.
  if (woken.load()) {
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t read_ = read(wakeDescriptor, &count, sizeof count);
    woken.store(false);
  }
  std::vector<Request> ready;
  {
    std::lock_guard lock(requestLock);
    ready.swap(requests);
  }
  for (Request& request : ready) YGuard("YX11EventLoop::Request", [&] { request(); });
  const int32_t ran = int32_t(ready.size());
  // The storage goes back to the list unless new requests came meanwhile:
  // the paint each frame posts then appends without allocating.
  ready.clear();
  std::lock_guard lock(requestLock);
  if (requests.empty()) requests.swap(ready);
  return ran;
}

int32_t YX11EventLoop::DrainEvents(bool readConnection) {
  if (display == nullptr) return 0;
  int32_t handled = 0;
  // Without reading, only what Xlib holds already (what its waits for
  // replies read).
  auto pending = [&] { return readConnection ? XPending(display) : XEventsQueued(display, QueuedAlready); };
  if (readConnection) lastConnectionRead = GetTime();
  while (pending() > 0) {
    XEvent event;
    XNextEvent(display, &event);
    ++handled;
    if (handler) YGuard("YX11EventLoop::Event", [&] { handler(event); });
  }
  return handled;
}

int32_t YX11EventLoop::RunTimers() {
  if (runTimers == nullptr) return 0;
  const uint32_t now = GetTime();
  if (YTimer::GetTimeToNextDue(now) != 0) return 0;
  runTimers(now);
  return 1;
}

int32_t YX11EventLoop::Dispatch() { return Dispatch(true); }

int32_t YX11EventLoop::Dispatch(bool readConnection) {
  const int32_t handled = DrainRequests() + DrainEvents(readConnection);
  // What the timers post (the GUI tick's paints) runs in this turn, not in
  // one more wake-up of the loop, so it wakes nothing.
  timersThread.store(std::this_thread::get_id());
  int32_t ran = 0;
  try {
    ran = RunTimers();
  } catch (...) {
    timersThread.store(std::thread::id());
    throw;
  }
  timersThread.store(std::thread::id());
  if (ran == 0) return handled;
  const int32_t total = handled + 1 + DrainRequests();
  // The frame's requests out at once (a present sends its own).
  if (display != nullptr) YX11Display::Flush(display);
  return total;
}

int32_t YX11EventLoop::Pump() {
  if (display != nullptr) XFlush(display);
  YPumpBudget budget;
  while (budget.HasRoom()) {
    Request request;
    {
      std::lock_guard lock(requestLock);
      if (!requests.empty()) {
        request = std::move(requests.front());
        requests.erase(requests.begin());
      }
    }
    if (request) {
      YGuard("YX11EventLoop::Request", [&] { request(); });
      if (!budget.Count(false)) break;
      continue;
    }
    if (display != nullptr && XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (handler) YGuard("YX11EventLoop::Event", [&] { handler(event); });
      if (!budget.Count(event.type == Expose)) break;
      continue;
    }
    if (RunTimers() == 0) break;
    if (!budget.Count(true)) break;
  }
  return budget.GetDispatched();
}

int32_t YX11EventLoop::GetTimeout() { return runTimers != nullptr ? YTimer::GetTimeToNextDue(GetTime()) : -1; }

std::vector<int> YX11EventLoop::GetDescriptors() const {
  std::vector<int> descriptors;
  if (display != nullptr) descriptors.push_back(ConnectionNumber(display));
  descriptors.push_back(wakeDescriptor);
  return descriptors;
}

void YX11EventLoop::OnDescriptorReady(int /*descriptor*/) {
  RunHostTurn([this] { Dispatch(true); });
  WakeForQueuedEvents();
}

void YX11EventLoop::OnHostTimer() {
  // The host calls back for the X connection's descriptor when it has data:
  // its timer handles what Xlib holds already and reads the socket only as a
  // backstop, when nothing has read it for ConnectionBackstopMilliseconds (a
  // host that never calls back for it), not at every frame.
  const bool readConnection = uint32_t(GetTime() - lastConnectionRead) >= ConnectionBackstopMilliseconds;
  RunHostTurn([this, readConnection] { Dispatch(readConnection); });
  WakeForQueuedEvents();
}

// ---- fibers ----

void YX11EventLoop::RunTurnFiber(void* parameter) {
  auto* turn = static_cast<TurnFiber*>(parameter);
  // One fiber serves turn after turn while none of them waits.
  for (;;) {
    try {
      const std::function<void()> job = std::move(turn->Job);
      turn->Job = nullptr;
      job();
    } catch (...) {
      turn->Error = std::current_exception();
    }
    turn->Busy = false;
    PlatformSuspendFiber();
  }
}

void YX11EventLoop::DestroyTurn(TurnFiber* turn) {
  if (turn == nullptr) return;
  PlatformDestroyFiber(turn->Fiber);
  delete turn;
}

void YX11EventLoop::SwitchToTurn(TurnFiber* turn) {
  turn->ResumerHolds = waitLock != nullptr ? waitLock->GetHoldCount() : 0;
  TurnFiber* outer = runningFiber;
  runningFiber = turn;
  PlatformResumeFiber(turn->Fiber);
  runningFiber = outer;
  std::exception_ptr error = std::exchange(turn->Error, nullptr);
  if (turn->Busy) {
    waitingFibers.push_back(turn);
  } else if (spareFiber == nullptr) {
    spareFiber = turn;
  } else {
    DestroyTurn(turn);
  }
  if (error) std::rethrow_exception(error);
}

void YX11EventLoop::RunHostTurn(const std::function<void()>& job) {
  if (fibersFailed) {
    job();
    return;
  }
  TurnFiber* turn = std::exchange(spareFiber, nullptr);
  if (turn == nullptr) {
    turn = new TurnFiber;
    turn->Fiber = PlatformCreateFiber(&RunTurnFiber, turn);
    if (turn->Fiber == nullptr) {
      // No memory for a stack: waits run nested loops, as on our own loop.
      delete turn;
      fibersFailed = true;
      job();
      return;
    }
  }
  turn->Job = job;
  turn->Busy = true;
  SwitchToTurn(turn);
  ResumeFinishedWaits();
}

bool YX11EventLoop::CanWaitOnFiber() const {
  if (runningFiber == nullptr || PlatformCurrentFiber() != runningFiber->Fiber) return false;
  // Only the wait lock's holds the fiber took are let go while it waits: a
  // fiber holding any other critical section stays on the stack (its wait
  // is a nested loop), since another fiber would enter that lock as its
  // holder.
  const int32_t ownWaitHolds = waitLock != nullptr ? waitLock->GetHoldCount() - runningFiber->ResumerHolds : 0;
  return PlatformGetFiberHolds() <= ownWaitHolds;
}

bool YX11EventLoop::WaitOnFiber(const std::function<bool()>& done, const void* group) {
  if (!CanWaitOnFiber()) return true;
  TurnFiber* turn = runningFiber;
  while (!done()) {
    if (endingWaits) return false;
    turn->Done = &done;
    turn->Group = group;
    turn->Cancelled = false;
    // The holds this fiber took go while it waits: the host's other threads
    // are not kept out of the GUI state for as long as a dialog is open.
    int32_t released = 0;
    while (waitLock != nullptr && waitLock->GetHoldCount() > turn->ResumerHolds) {
      waitLock->Leave();
      ++released;
    }
    PlatformSuspendFiber();
    for (int32_t i = 0; i < released; ++i) waitLock->Enter();
    turn->Done = nullptr;
    if (turn->Cancelled) return false;
  }
  return true;
}

YX11EventLoop::TurnFiber* YX11EventLoop::FindResumable() const {
  // The groups of the younger waits that still wait: the older waits of
  // those groups wait for them.
  std::vector<const void*> waitingGroups;
  for (size_t i = waitingFibers.size(); i-- > 0;) {
    TurnFiber* turn = waitingFibers[i];
    const bool heldBack = std::find(waitingGroups.begin(), waitingGroups.end(), turn->Group) != waitingGroups.end();
    const bool over = turn->Cancelled || turn->Done == nullptr || (*turn->Done)();
    if (over && !heldBack) return turn;
    if (!over && !heldBack) waitingGroups.push_back(turn->Group);
  }
  return nullptr;
}

void YX11EventLoop::ResumeFinishedWaits() {
  // A fiber that throws keeps none of the others waiting: the first throw
  // comes out once every wait that could go on has.
  std::exception_ptr first;
  while (TurnFiber* next = FindResumable()) {
    std::erase(waitingFibers, next);
    try {
      SwitchToTurn(next);
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

void YX11EventLoop::EndAllWaits() {
  struct Ending {
    bool& flag;
    const bool was = std::exchange(flag, true);
    ~Ending() { flag = was; }
  } ending{endingWaits};
  // A fiber that asks for another wait on its way out ends it at once; one
  // that still cannot end after this many rounds is left as it is.
  std::exception_ptr first;
  for (int32_t round = 0; round < 64 && !waitingFibers.empty(); ++round) {
    for (TurnFiber* turn : waitingFibers) turn->Cancelled = true;
    try {
      ResumeFinishedWaits();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

void YX11EventLoop::WakeForQueuedEvents() {
  if (display != nullptr && XEventsQueued(display, QueuedAlready) > 0) Wake();
}

int32_t YX11EventLoop::RunOnce(int32_t timeoutMilliseconds) {
  // Events Xlib already holds would not wake the poll.
  if (display != nullptr) XFlush(display);
  int32_t wait = timeoutMilliseconds;
  if (display != nullptr && XPending(display) > 0) wait = 0;
  const int32_t timer = GetTimeout();
  if (timer >= 0 && (wait < 0 || timer < wait)) wait = timer;
  pollfd sources[2] = {{wakeDescriptor, POLLIN, 0}, {display != nullptr ? ConnectionNumber(display) : -1, POLLIN, 0}};
  while (poll(sources, display != nullptr ? 2 : 1, wait) < 0 && errno == EINTR) {
  }
  return Dispatch();
}

void YX11EventLoop::Run() {
  const int32_t depth = ++runDepth;
  while (quitDepth != depth) RunOnce(-1);
  quitDepth = -1;
  --runDepth;
}

void YX11EventLoop::Quit() {
  if (runDepth > 0) quitDepth = runDepth;
}
