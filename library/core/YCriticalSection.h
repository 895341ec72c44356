#pragma once
// YCriticalSection: the plain mutual-exclusion lock. Recursive: the holding
// thread may lock it again, and each lock is matched by one unlock on that
// thread.

#include <mutex>

#include "core/YLockable.h"

class YCriticalSection final : public YLockable {
 public:
  YCriticalSection() = default;
  YCriticalSection(const YCriticalSection&) = delete;
  YCriticalSection& operator=(const YCriticalSection&) = delete;
  ~YCriticalSection() = default;

  // With wait true blocks until held and returns true; with wait false tries
  // once. Mode and spin are ignored.
  bool Lock(bool wait, int32_t mode, bool spin) override;
  void Unlock(int32_t mode) override;

  // Convenience forms of a waiting lock and its release.
  void Enter() { Mutex.lock(); }
  void Leave() { Mutex.unlock(); }

 private:
  std::recursive_mutex Mutex;
};
