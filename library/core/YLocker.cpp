#include "core/YLocker.h"

#include "core/YException.h"

YLockable* YLockerDetail::Acquire(YLockable* lockable, bool wait, int32_t mode) {
  // Guards never spin.
  if (lockable == nullptr || !lockable->Lock(wait, mode, false)) ThrowException("Could not acquire lock.");
  return lockable;
}
