#include "core/YCriticalSection.h"

bool YCriticalSection::Lock(bool wait, int32_t /*mode*/, bool /*spin*/) {
  if (wait) {
    Mutex.lock();
    return true;
  }
  return Mutex.try_lock();
}

void YCriticalSection::Unlock(int32_t /*mode*/) { Mutex.unlock(); }
