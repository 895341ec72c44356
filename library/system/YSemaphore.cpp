#include "system/YSemaphore.h"

bool YSemaphore::Lock(bool wait, int32_t /*mode*/, bool /*spin*/) { return wait ? System.Wait() : System.TryWait(); }

void YSemaphore::Unlock(int32_t /*mode*/) { System.Post(); }

bool YLightSemaphore::Acquire(bool wait) {
  if (!wait) {
    // Only a free unit may be taken. Decrementing first and giving up after a
    // failed system try would leave the count one too low, and a later release
    // would then go to the system semaphore with nobody waiting there.
    int32_t count = Count.load(std::memory_order_relaxed);
    while (count > 0) {
      if (Count.compare_exchange_weak(count, count - 1, std::memory_order_acquire, std::memory_order_relaxed)) {
        return true;
      }
    }
    return false;
  }
  if (Count.fetch_sub(1, std::memory_order_acquire) > 0) return true;
  return System.Wait();
}

void YLightSemaphore::Release() {
  if (Count.fetch_add(1, std::memory_order_release) < 0) System.Post();
}
