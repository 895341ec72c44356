#include "core/YCriticalSection.h"

#include "core/YNoWaitScope.h"

bool YCriticalSection::Lock(bool wait, int32_t /*mode*/, bool /*spin*/) {
  // The holder entering again only counts: the word is taken once, by the
  // outermost hold (the audio thread's nested plug-ins and parameter writes
  // enter the block's locks many times a block).
  const std::thread::id self = std::this_thread::get_id();
  if (Owner.load(std::memory_order_relaxed) == self) {
    ++Depth;
    return true;
  }
  if (wait) {
    YNoWaitScope::NoteWaitingRequest();
    Acquire();
    Taken(self);
    return true;
  }
  uint32_t expected = Free;
  if (!State.compare_exchange_strong(expected, Held, std::memory_order_acquire, std::memory_order_relaxed))
    return false;
  Taken(self);
  return true;
}

void YCriticalSection::Unlock(int32_t /*mode*/) {
  if (--Depth > 0) return;
  Owner.store(std::thread::id{}, std::memory_order_relaxed);
  // Only a word marked contended can have a sleeper to wake.
  if (State.exchange(Free, std::memory_order_release) == Contended) State.notify_one();
}

void YCriticalSection::Enter() { Lock(true, 0, false); }

// Takes the word, sleeping while another thread holds it. A thread that had
// to wait leaves the word contended when it takes it: it cannot know whether
// others still sleep, so its release wakes one (at worst needlessly).
void YCriticalSection::Acquire() {
  uint32_t seen = Free;
  if (State.compare_exchange_strong(seen, Held, std::memory_order_acquire, std::memory_order_relaxed)) return;
  if (seen != Contended) seen = State.exchange(Contended, std::memory_order_acquire);
  while (seen != Free) {
    State.wait(Contended, std::memory_order_relaxed);
    seen = State.exchange(Contended, std::memory_order_acquire);
  }
}

void YCriticalSection::Taken(std::thread::id self) {
  if (Depth++ == 0) Owner.store(self, std::memory_order_relaxed);
}
