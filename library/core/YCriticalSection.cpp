#include "core/YCriticalSection.h"

#include "core/YNoWaitScope.h"

bool YCriticalSection::Lock(bool wait, int32_t /*mode*/, bool /*spin*/) {
  // The holder entering again only counts: the mutex is held once, by the
  // outermost hold (the audio thread's nested plug-ins and parameter writes
  // enter the block's locks many times a block).
  if (IsHeldByCurrentThread()) {
    ++Depth;
    return true;
  }
  if (wait) {
    Enter();
    return true;
  }
  if (!Mutex.try_lock()) return false;
  Taken();
  return true;
}

void YCriticalSection::Unlock(int32_t /*mode*/) {
  if (--Depth > 0) return;
  Owner.store(std::thread::id{}, std::memory_order_relaxed);
  Mutex.unlock();
}

void YCriticalSection::Enter() {
  if (IsHeldByCurrentThread()) {
    ++Depth;
    return;
  }
  YNoWaitScope::NoteWaitingRequest();
  Mutex.lock();
  Taken();
}

void YCriticalSection::Taken() {
  if (Depth++ == 0) Owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
}
