#pragma once
// Scoped guards over a YLockable: the hold is taken in the constructor and
// released in the destructor. A guard that does not get its lock (possible only
// when it does not wait) raises "Could not acquire lock." and holds nothing.
//
//   YLocker lock(&SetupLock);                       // wait, exclusive
//   YLocker shared(&Tree, true, YLockable::Shared);  // wait, shared
//   YOptionalLocker maybe(ownerLockOrNull);           // nothing when null
//   YTryLocker attempt(ProcessingLock);              // never waits, never raises
//   if (!attempt.IsHeld()) return;

#include <cstdint>

#include "core/YCriticalSection.h"
#include "core/YLockable.h"

namespace YLockerDetail {
// Takes the hold or raises; a null lock is never acquired.
YLockable* Acquire(YLockable* lockable, bool wait, int32_t mode);
}  // namespace YLockerDetail

class YLocker {
 public:
  // lockable must not be null.
  explicit YLocker(YLockable* lockable, bool wait = true, int32_t mode = YLockable::Exclusive)
      : Lockable(YLockerDetail::Acquire(lockable, wait, mode)), Mode(mode) {}
  ~YLocker() {
    if (Lockable) Lockable->Unlock(Mode);
  }
  YLocker(const YLocker&) = delete;
  YLocker& operator=(const YLocker&) = delete;

 private:
  YLockable* Lockable;
  int32_t Mode;
};

// YLocker for a lock that may be absent: with a null lockable it does nothing,
// now or at its end, and never raises.
class YOptionalLocker {
 public:
  explicit YOptionalLocker(YLockable* lockable, bool wait = true, int32_t mode = YLockable::Exclusive)
      : Lockable(lockable ? YLockerDetail::Acquire(lockable, wait, mode) : nullptr), Mode(mode) {}
  ~YOptionalLocker() {
    if (Lockable) Lockable->Unlock(Mode);
  }
  YOptionalLocker(const YOptionalLocker&) = delete;
  YOptionalLocker& operator=(const YOptionalLocker&) = delete;

  // Whether a hold was taken (false for an absent lock or a failed try).
  bool IsHeld() const { return Lockable != nullptr; }

 private:
  YLockable* Lockable;
  int32_t Mode;
};

// Takes a lock only when it is free now (the audio thread's way): never
// waits and never raises; IsHeld says whether it got the hold. Made from a
// critical section it also releases it without a virtual call, inline (the
// audio thread tries several a block).
class YTryLocker {
 public:
  explicit YTryLocker(YLockable& lockable, int32_t mode = YLockable::Exclusive)
      : Lockable(&lockable), Mode(mode), Held(lockable.Lock(false, mode, false)), Plain(false) {}
  explicit YTryLocker(YCriticalSection& section, int32_t mode = YLockable::Exclusive)
      : Lockable(&section), Mode(mode), Held(section.Lock(false, mode, false)), Plain(true) {}
  ~YTryLocker() {
    if (!Held) return;
    if (Plain) {
      static_cast<YCriticalSection*>(Lockable)->Unlock(Mode);
    } else {
      Lockable->Unlock(Mode);
    }
  }
  YTryLocker(const YTryLocker&) = delete;
  YTryLocker& operator=(const YTryLocker&) = delete;

  bool IsHeld() const { return Held; }

 private:
  YLockable* Lockable;
  int32_t Mode;
  bool Held;
  // Whether Lockable is a critical section.
  bool Plain;
};
