#pragma once
// YLockable: the one interface through which every lock of the framework is
// taken (critical sections, read/write locks). Locks are members of their
// owners and never deleted through this interface, hence no virtual destructor.

#include <cstdint>

class YLockable {
 public:
  // Hold kinds passed as mode. A lock with one kind of hold ignores the mode;
  // Unlock must get the mode that Lock got.
  static constexpr int32_t Shared = 0;
  static constexpr int32_t Exclusive = 1;

  // Takes one hold. With wait false only tries once and returns at once. Spin
  // asks a lock that may wait long to busy-wait instead of yielding. Returns
  // true when the hold is now taken.
  virtual bool Lock(bool wait, int32_t mode, bool spin) = 0;
  // Releases one hold of the given kind, on the thread that took it.
  virtual void Unlock(int32_t mode) = 0;

 protected:
  YLockable() = default;
  YLockable(const YLockable&) = default;
  YLockable& operator=(const YLockable&) = default;
  ~YLockable() = default;
};
