#pragma once
// YEventLock: the one process-wide recursive lock that guards every handler
// list, listener list, pending-argument list and event queue. It exists from
// load time but is only taken while it is active: the library state switches
// it on as the last step of its start and off as the first step of its
// shutdown, so events used before start (static set-up) or after shutdown run
// without locking. Handlers never run while it is held.
//
//   { YEventLocker lock; ... change a handler list ... }

#include <atomic>
#include <cstdint>
#include <thread>

#include "core/YCriticalSection.h"

class YEventLock {
 public:
  // The process-wide instance. It is never destroyed, so events of static
  // objects that die late can still take it.
  static YEventLock& Get();

  YEventLock() = default;
  YEventLock(const YEventLock&) = delete;
  YEventLock& operator=(const YEventLock&) = delete;

  // Enters the lock when it is active and says whether it did; that answer is
  // what Leave needs, since the switch may change while the lock is held.
  bool Enter();
  // Leaves once when entered is true; nothing otherwise.
  void Leave(bool entered);
  // Enters without waiting, for the audio thread. False when another thread
  // holds the lock; otherwise true, with entered saying whether Leave must
  // follow (the lock may be inactive).
  bool TryEnter(bool& entered);

  // The switch: the library state's start sets it, its shutdown clears it.
  void SetActive(bool active) { Active.store(active, std::memory_order_release); }
  bool IsActive() const { return Active.load(std::memory_order_acquire); }

  // Whether the calling thread holds the lock now (for checks and tests).
  bool IsHeldByCurrentThread() const { return Section.IsHeldByCurrentThread(); }

 private:
  // Knows its holding thread itself.
  YCriticalSection Section;
  std::atomic<bool> Active{false};
};

// Scoped hold of the process-wide event lock taken without waiting; check
// Acquired before touching what the lock guards.
class YEventTryLocker {
 public:
  YEventTryLocker() : Acquired(YEventLock::Get().TryEnter(Entered)) {}
  ~YEventTryLocker() { YEventLock::Get().Leave(Entered); }
  YEventTryLocker(const YEventTryLocker&) = delete;
  YEventTryLocker& operator=(const YEventTryLocker&) = delete;

  bool IsAcquired() const { return Acquired; }

 private:
  bool Entered = false;
  bool Acquired;
};

// Scoped hold of the process-wide event lock; leaving never throws.
class YEventLocker {
 public:
  YEventLocker() : Entered(YEventLock::Get().Enter()) {}
  ~YEventLocker() { YEventLock::Get().Leave(Entered); }
  YEventLocker(const YEventLocker&) = delete;
  YEventLocker& operator=(const YEventLocker&) = delete;

 private:
  bool Entered;
};
