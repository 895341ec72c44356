#pragma once
// YCriticalSection: the plain mutual-exclusion lock. Recursive: the holding
// thread may lock it again, and each lock is matched by one unlock on that
// thread.

#include <atomic>
#include <cstdint>
#include <mutex>  // (includers of this header use the standard locks through it)
#include <thread>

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
  void Enter();
  void Leave() { Unlock(0); }

  // Whether the calling thread holds the lock now.
  bool IsHeldByCurrentThread() const { return Owner.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

 private:
  // The lock word. The holder's recursion is counted in Depth, so the word is
  // only ever taken once, by the outermost hold: an untaken lock costs one
  // compare-and-swap to try and one exchange to release (the audio thread
  // tries several a block), where a library mutex costs a call each way and
  // its own bookkeeping.
  enum : uint32_t {
    Free = 0,
    Held = 1,
    // Held, and a thread may be asleep on the word: the release wakes one.
    Contended = 2,
  };

  void Acquire();
  // The word is taken by the thread self: the outermost hold records it.
  void Taken(std::thread::id self);

  std::atomic<uint32_t> State{Free};
  // The holding thread and its depth (the depth is only touched by the holder),
  // so that a waiting request is counted only when it could wait: a thread
  // entering again never does.
  std::atomic<std::thread::id> Owner{};
  int32_t Depth = 0;
};
