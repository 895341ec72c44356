#include "core/YCriticalSection.h"

#include "core/YNoWaitScope.h"

bool YCriticalSection::Lock(bool wait, int32_t /*mode*/, bool /*spin*/) {
  if (wait) {
    Enter();
    return true;
  }
  if (!Mutex.try_lock()) return false;
  Taken();
  return true;
}

void YCriticalSection::Unlock(int32_t /*mode*/) {
  if (--Depth == 0) Owner.store(std::thread::id{}, std::memory_order_relaxed);
  Mutex.unlock();
}

void YCriticalSection::Enter() {
  if (!IsHeldByCurrentThread()) YNoWaitScope::NoteWaitingRequest();
  Mutex.lock();
  Taken();
}

void YCriticalSection::Taken() {
  if (Depth++ == 0) Owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
}
