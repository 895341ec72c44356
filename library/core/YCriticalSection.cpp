#include "core/YCriticalSection.h"

#include <algorithm>
#include <chrono>

#include "core/YNoWaitScope.h"
#include "platform/YPlatformThread.h"

namespace {

// The waits of a thread that meets a tried hold: it spins for up to 50 us
// (most tried holds are a block's locks, released within that), then sleeps
// from a few microseconds, the sleeps doubling to a quarter of a millisecond.
// The longest sleep bounds how late the waiter sees the release (the word is
// free meanwhile, the blocks' tries succeed) at the cost of about four
// thousand wake-ups a second of the waiter through a long hold. Past a few
// milliseconds the waiter may become the heir (IsLong): it marks the tried
// holds and sleeps shorter (PauseMarked).
class YBackOff {
 public:
  void Pause() {
    if (Sleep == 0) {
      PlatformCpuPause();
      // The clock (read without a system call) every few pauses.
      if ((++Checks & 15) != 1) return;
      const auto now = std::chrono::steady_clock::now();
      if (Checks == 1) Start = now;
      if (now - Start < SpinTime) return;
    }
    Sleep = Sleep == 0 ? FirstSleep : std::min(Sleep * 2, LongestSleep);
    std::this_thread::sleep_for(std::chrono::microseconds(Sleep));
  }
  // The heir's waits once it has marked the word: short sleeps, ended on
  // time (a sleep's usual slack is longer than the gap between the blocks
  // of a lock held most of its period), so that it takes a handed word soon:
  // the blocks' tries are refused until it does.
  void PauseMarked() {
    if (PreviousSlack < 0) PreviousSlack = int64_t(PlatformSetThreadTimerSlack(1));
    std::this_thread::sleep_for(std::chrono::microseconds(MarkedSleep));
  }
  ~YBackOff() {
    if (PreviousSlack >= 0) PlatformSetThreadTimerSlack(uint64_t(PreviousSlack));
  }
  void Restart() {
    Checks = 0;
    Sleep = 0;
  }
  // Whether the waiter has backed off for HeirTime since it began (or since
  // its last sleep on the word): the tries have kept it out of gaps it was
  // meant to find, a handful of a block thread's periods.
  bool IsLong() const { return Sleep != 0 && std::chrono::steady_clock::now() - Start >= HeirTime; }

 private:
  static constexpr std::chrono::microseconds SpinTime{50};
  static constexpr std::chrono::microseconds HeirTime{4000};
  static constexpr int32_t MarkedSleep = 16;
  static constexpr int32_t FirstSleep = 4;
  static constexpr int32_t LongestSleep = 256;
  int32_t Checks = 0;
  std::chrono::steady_clock::time_point Start;
  // Microseconds of the last sleep; 0 while spinning.
  int32_t Sleep = 0;
  // The thread's timer slack before its first marked pause, set back at the
  // end of the wait; -1 while unchanged.
  int64_t PreviousSlack = -1;
};

}  // namespace

bool YCriticalSection::EnterWaiting(uintptr_t self) {
  YNoWaitScope::NoteWaitingRequest();
  Acquire(self);
  Taken(self);
  return true;
}

// Takes the word, waiting while another thread holds it: asleep on the word
// beside a waited hold, backing off beside a tried one (and, once the back-off
// has lasted, as the heir, marking the tried holds wanted until one is handed
// over). A thread that had to wait leaves the word contended when it takes it:
// it cannot know whether others still sleep, so its release wakes one (at
// worst needlessly).
void YCriticalSection::Acquire(uintptr_t self) {
  uint32_t seen = Free;
  if (State.compare_exchange_strong(seen, Held, std::memory_order_acquire, std::memory_order_relaxed)) return;
  YBackOff backOff;
  bool heir = false;
  for (;;) {
    if ((seen & Held) == 0) {
      if (State.compare_exchange_weak(seen, Held | Contended, std::memory_order_acquire, std::memory_order_relaxed))
        break;
      continue;
    }
    if ((seen & Tried) != 0) {
      // Only the heir marks, and only a held word, which stays held until it
      // is handed over: a mark never refuses a try of a free lock.
      if (!heir && backOff.IsLong()) heir = ClaimHeir(self);
      if (heir && seen == (Held | Tried) &&
          !State.compare_exchange_weak(seen, seen | Wanted, std::memory_order_relaxed, std::memory_order_relaxed))
        continue;
      if (heir)
        backOff.PauseMarked();
      else
        backOff.Pause();
      seen = State.load(std::memory_order_relaxed);
      continue;
    }
    if (heir && (seen & Wanted) != 0) {
      if (TakeAsHeir(seen)) break;
      continue;
    }
    // A waited hold (or one handed to another heir): the heir gives its part
    // up before it sleeps, so that another waiter can mark meanwhile.
    if (heir) {
      Heir.store(NoThread, std::memory_order_release);
      heir = false;
    }
    if ((seen & Contended) == 0 &&
        !State.compare_exchange_weak(seen, seen | Contended, std::memory_order_relaxed, std::memory_order_relaxed))
      continue;
    State.wait(seen | Contended, std::memory_order_relaxed);
    backOff.Restart();
    seen = State.load(std::memory_order_relaxed);
  }
  if (heir) Heir.store(NoThread, std::memory_order_release);
}

// The heir's turn to mark, if no other waiter has it.
bool YCriticalSection::ClaimHeir(uintptr_t self) {
  uintptr_t none = NoThread;
  return Heir.load(std::memory_order_relaxed) == NoThread &&
         Heir.compare_exchange_strong(none, self, std::memory_order_acquire, std::memory_order_relaxed);
}

// The word handed to the heir (held, Wanted without Tried): the heir takes it
// as it stands, clearing its mark; other waiters may have marked it contended
// meanwhile, and the heir's release wakes one, as after any wait.
bool YCriticalSection::TakeAsHeir(uint32_t& seen) {
  return State.compare_exchange_weak(seen, (seen & ~Wanted) | Contended, std::memory_order_acquire,
                                     std::memory_order_relaxed);
}

// A tried hold's release that found the heir's mark: the word stays held,
// for the heir, and only the holder and the heir change a tried word, so one
// store hands it over. No wake-up: the heir looks again within its marked
// pause, and the audio thread makes no system call.
void YCriticalSection::HandOver() { State.store(Held | Wanted, std::memory_order_release); }

void YCriticalSection::WakeOne() { State.notify_one(); }
