// YGuiTick: the timer thread, the instance list and the tick itself.

#include "plugin/YGuiTick.h"

#include <algorithm>
#include <chrono>

#include "core/YEventQueue.h"
#include "core/YGuard.h"
#include "core/YLocker.h"
#include "platform/YPlatformClock.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YAudioPluginInterface.h"
#include "system/YLibraryState.h"

namespace {

int32_t PositionOf(const std::vector<YAudioPluginInterface*>& faces, const YAudioPluginInterface* face) {
  const auto found = std::find(faces.begin(), faces.end(), face);
  return found == faces.end() ? -1 : int32_t(found - faces.begin());
}

// The driver whose thread this is (null on every other thread): that thread
// must never join itself.
thread_local const YGuiTick* TickThreadDriver = nullptr;

YCriticalSection& GuiLock() { return YLibraryState::Get().GuiLock; }

}  // namespace

YCriticalSection& YGuiTick::GetLock() { return GuiLock(); }

YGuiTick& YGuiTick::GetGlobal() {
  // The library state first, so that it outlives the driver at exit.
  YLibraryState::Get();
  static YGuiTick driver(YAudioPluginInterface::TouchTimerPeriod);
  return driver;
}

YGuiTick::YGuiTick(uint32_t periodMilliseconds)
    : Period(periodMilliseconds < 1 ? 1 : periodMilliseconds),
      Thread([this](YThread& thread) { return RunThread(thread); }) {}

YGuiTick::~YGuiTick() {
  std::lock_guard<std::mutex> control(ControlLock);
  WakeForStop();
  Thread.Stop();
}

// ---- the list ----

void YGuiTick::Register(YAudioPluginInterface* face) {
  if (face == nullptr) return;
  {
    YLocker gui(&GuiLock());
    if (PositionOf(Faces, face) < 0) Faces.push_back(face);
    Count.store(int32_t(Faces.size()), std::memory_order_release);
  }
  UpdateThread();
}

void YGuiTick::Unregister(YAudioPluginInterface* face) {
  {
    YLocker gui(&GuiLock());
    const int32_t position = PositionOf(Faces, face);
    if (position < 0) return;
    Faces.erase(Faces.begin() + position);
    if (TickPosition != NoTick && position <= TickPosition) --TickPosition;
    Count.store(int32_t(Faces.size()), std::memory_order_release);
  }
  UpdateThread();
}

bool YGuiTick::IsRegistered(const YAudioPluginInterface* face) {
  YLocker gui(&GuiLock());
  return PositionOf(Faces, face) >= 0;
}

// ---- the tick ----

void YGuiTick::Tick() {
  YLocker gui(&GuiLock());
  if (TickPosition != NoTick) return;
  HasTicked = true;
  LastTickTime = PlatformMilliseconds();
  YGuard(TickOperation, [] { YEventQueue::GetGlobal().ExecuteAll(); });
  // Handlers and plug-ins may add or remove instances meanwhile: the
  // position follows removals, and an instance that left is not touched.
  for (TickPosition = 0; TickPosition < int32_t(Faces.size()); ++TickPosition) {
    YAudioPluginInterface* face = Faces[size_t(TickPosition)];
    YGuard(TickOperation, [&] {
      if (YAudioPlugin* plugin = face->GetPlugin()) plugin->ProcessUpdate();
    });
    const bool stays = TickPosition >= 0 && TickPosition < int32_t(Faces.size()) &&
                       Faces[size_t(TickPosition)] == face;
    if (stays) face->OnTimer();
  }
  TickPosition = NoTick;
  Ticks.fetch_add(1, std::memory_order_acq_rel);
}

// ---- the editors' host loops ----

uint32_t YGuiTick::DelayUntil(uint32_t due, uint32_t now, uint32_t period) {
  const int32_t ahead = int32_t(due - now);
  if (ahead <= 0) return 0;
  return std::min(uint32_t(ahead), period);
}

void YGuiTick::AddHostLoop() {
  YLocker gui(&GuiLock());
  if (HostLoops.fetch_add(1, std::memory_order_acq_rel) != 0) return;
  // The host's first tick comes one period after the thread's last.
  NextDue = HasTicked ? LastTickTime + Period : PlatformMilliseconds();
}

void YGuiTick::RemoveHostLoop() {
  YLocker gui(&GuiLock());
  if (HostLoops.load(std::memory_order_acquire) <= 0) return;
  if (HostLoops.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  // The thread's next tick comes when the host's would have.
  ResyncDelay.store(DelayUntil(NextDue, PlatformMilliseconds(), Period), std::memory_order_release);
  Resync.store(true, std::memory_order_release);
  { std::lock_guard<std::mutex> wait(WaitLock); }
  Wake.notify_all();
}

bool YGuiTick::TickFromHostLoop() {
  YLocker gui(&GuiLock());
  if (HostLoops.load(std::memory_order_acquire) <= 0 || TickPosition != NoTick) return false;
  const uint32_t now = PlatformMilliseconds();
  if (int32_t(now - NextDue) < 0) return false;
  // Late by a period or more: no burst to catch up.
  NextDue += Period;
  if (int32_t(now - NextDue) >= 0) NextDue = now + Period;
  Tick();
  return true;
}

void YGuiTick::TickFromThread() {
  YLocker gui(&GuiLock());
  if (HostLoops.load(std::memory_order_acquire) > 0) return;
  Tick();
}

// ---- the thread ----

void YGuiTick::SetHostDriven(bool on) {
  HostDriven.store(on, std::memory_order_release);
  UpdateThread();
}

bool YGuiTick::IsThreadWanted() const {
  return Count.load(std::memory_order_acquire) > 0 && !HostDriven.load(std::memory_order_acquire);
}

void YGuiTick::WakeForStop() {
  Thread.RequestStop();
  // Taking the wait lock orders the stop before the thread's next look at it.
  { std::lock_guard<std::mutex> wait(WaitLock); }
  Wake.notify_all();
}

void YGuiTick::UpdateThread() {
  // The thread cannot join itself; its loop looks after each tick whether it
  // is still wanted.
  if (TickThreadDriver == this) return;
  std::lock_guard<std::mutex> control(ControlLock);
  // An instance may come or go on the tick thread while this one joins:
  // look again until thread and list agree.
  for (;;) {
    const bool wanted = IsThreadWanted();
    if (wanted && IsRunning()) return;
    if (Thread.HasSystemThread()) {
      // Not wanted, or it ended its loop itself: stop and join it.
      WakeForStop();
      Thread.Stop();
      continue;
    }
    if (wanted) Thread.Start();
    return;
  }
}

bool YGuiTick::EndLoopIfUnwanted(YThread& thread) {
  // Only when no other thread is starting or stopping it: that one then
  // decides (and joins). A change after this one sees the thread asked to
  // stop, joins it and starts a new one if wanted.
  std::unique_lock<std::mutex> control(ControlLock, std::try_to_lock);
  if (!control.owns_lock() || IsThreadWanted()) return false;
  thread.RequestStop();
  return true;
}

int32_t YGuiTick::RunThread(YThread& thread) {
  TickThreadDriver = this;
  using Clock = std::chrono::steady_clock;
  const Clock::duration period = std::chrono::milliseconds(Period);
  Clock::time_point next = Clock::now() + period;
  for (;;) {
    {
      std::unique_lock<std::mutex> wait(WaitLock);
      Wake.wait_until(wait, next, [&] { return thread.IsStopRequested() || Resync.load(std::memory_order_acquire); });
    }
    if (thread.IsStopRequested()) break;
    if (Resync.exchange(false, std::memory_order_acq_rel)) {
      next = Clock::now() + std::chrono::milliseconds(ResyncDelay.load(std::memory_order_acquire));
      continue;
    }
    TickFromThread();
    if (!IsThreadWanted() && EndLoopIfUnwanted(thread)) break;
    // A late tick does not bring a burst of ticks to catch up.
    next += period;
    const Clock::time_point now = Clock::now();
    if (next < now) next = now + period;
  }
  TickThreadDriver = nullptr;
  return 0;
}
