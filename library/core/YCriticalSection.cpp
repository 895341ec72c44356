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
// thousand wake-ups a second of the waiter through a long hold.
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
  void Restart() {
    Checks = 0;
    Sleep = 0;
  }

 private:
  static constexpr std::chrono::microseconds SpinTime{50};
  static constexpr int32_t FirstSleep = 4;
  static constexpr int32_t LongestSleep = 256;
  int32_t Checks = 0;
  std::chrono::steady_clock::time_point Start;
  // Microseconds of the last sleep; 0 while spinning.
  int32_t Sleep = 0;
};

}  // namespace

bool YCriticalSection::EnterWaiting(uintptr_t self) {
  YNoWaitScope::NoteWaitingRequest();
  Acquire();
  Taken(self);
  return true;
}

// Takes the word, waiting while another thread holds it: asleep on the word
// beside a waited hold, backing off beside a tried one. A thread that had to
// wait leaves the word contended when it takes it: it cannot know whether
// others still sleep, so its release wakes one (at worst needlessly).
void YCriticalSection::Acquire() {
  uint32_t seen = Free;
  if (State.compare_exchange_strong(seen, Held, std::memory_order_acquire, std::memory_order_relaxed)) return;
  YBackOff backOff;
  for (;;) {
    if ((seen & Held) == 0) {
      if (State.compare_exchange_weak(seen, Held | Contended, std::memory_order_acquire, std::memory_order_relaxed))
        return;
      continue;
    }
    if ((seen & Tried) != 0) {
      // Left as it is: a mark of ours would outlast the hold and refuse the
      // next tries while nobody holds the word.
      backOff.Pause();
      seen = State.load(std::memory_order_relaxed);
      continue;
    }
    if ((seen & Contended) == 0 &&
        !State.compare_exchange_weak(seen, seen | Contended, std::memory_order_relaxed, std::memory_order_relaxed))
      continue;
    State.wait(seen | Contended, std::memory_order_relaxed);
    backOff.Restart();
    seen = State.load(std::memory_order_relaxed);
  }
}

void YCriticalSection::WakeOne() { State.notify_one(); }
