#include "core/YCriticalSection.h"

#include "core/YNoWaitScope.h"

bool YCriticalSection::EnterWaiting(uintptr_t self) {
  YNoWaitScope::NoteWaitingRequest();
  Acquire();
  Taken(self);
  return true;
}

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

void YCriticalSection::WakeOne() { State.notify_one(); }
