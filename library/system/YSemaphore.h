#pragma once
// The framework's two semaphores, both usable through YLockable (and so with
// YLocker): Lock takes one unit, Unlock gives one back; mode and spin are
// ignored.
//
// YSemaphore is a plain system semaphore. YLightSemaphore puts an atomic count
// in front of one, so that taking and giving units costs no system call while
// nobody waits: a negative count is the number of threads waiting on the
// system semaphore, and only they are woken through it. The thread pool counts
// its queued work with one.
//
//   YLightSemaphore work;
//   work.Release();         // producer: one more unit
//   work.Acquire(true);     // consumer: waits while there is none

#include <atomic>
#include <cstdint>

#include "core/YLockable.h"
#include "platform/YPlatformThread.h"

class YSemaphore final : public YLockable {
 public:
  explicit YSemaphore(uint32_t initialCount = 0) : System(initialCount) {}
  YSemaphore(const YSemaphore&) = delete;
  YSemaphore& operator=(const YSemaphore&) = delete;

  // Takes one unit, waiting without limit (wait true) or not at all. False
  // when no unit was available without waiting, or the system wait failed.
  bool Lock(bool wait, int32_t mode = 0, bool spin = false) override;
  // Gives one unit back.
  void Unlock(int32_t mode = 0) override;

 private:
  PlatformSemaphore System;
};

class YLightSemaphore final : public YLockable {
 public:
  YLightSemaphore() = default;
  YLightSemaphore(const YLightSemaphore&) = delete;
  YLightSemaphore& operator=(const YLightSemaphore&) = delete;

  // Takes one unit. With wait true, waits on the system semaphore when none is
  // left; false only when that wait fails. With wait false, takes a unit only
  // when one is free at once and otherwise leaves the count unchanged.
  bool Acquire(bool wait);
  // Gives one unit; wakes one waiting thread if there is one.
  void Release();

  bool Lock(bool wait, int32_t /*mode*/ = 0, bool /*spin*/ = false) override { return Acquire(wait); }
  void Unlock(int32_t /*mode*/ = 0) override { Release(); }

  // Free units, or minus the number of waiting threads (for checks).
  int32_t GetCount() const { return Count.load(std::memory_order_acquire); }

 private:
  std::atomic<int32_t> Count{0};
  PlatformSemaphore System{0};
};
