#pragma once
// YReadWriteLock: a recursive read/write lock for short holds. Many threads may
// hold it shared, or one thread exclusive; that thread may also take it shared,
// and a thread that is the only reader may take it exclusive (upgrade). Every
// hold is recursive and is matched by one Unlock of the same mode on the same
// thread.
//
// Waiting never sleeps in the system: a waiting thread spins, pauses and yields
// (YSpinWait), checking the owner without the internal lock and the readers
// under it. Fairness: while a writer waits, a new reader's attempts hold back
// in half of its checks (eight of every sixteen), so a stream of readers cannot
// keep a writer out for ever and a waiting reader is never held off for ever
// either. A thread that already reads, or any reader while the reader-priority
// count is raised, does not hold back.
//
// Two readers that both try to upgrade with waiting will wait for each other
// for ever: a reader upgrades only when it is the last one.
//
//   YReadWriteLock tree;
//   { YLocker read(&tree, true, YLockable::Shared); ... }
//   { YLocker write(&tree); ... }

#include <atomic>
#include <cstdint>
#include <mutex>

#include "core/YArray.h"
#include "core/YLockable.h"

// One thread's shared holds.
struct YReaderEntry {
  uint64_t ThreadId;
  int32_t Count;
};

// The readers, one entry per thread; RemoveAt(index, keep, shrink) gives storage
// back as the entries go and raises "Index out of range." for a bad index.
using YReaderArray = YArray<YReaderEntry, 32>;

class YReadWriteLock final : public YLockable {
 public:
  YReadWriteLock() = default;
  YReadWriteLock(const YReadWriteLock&) = delete;
  YReadWriteLock& operator=(const YReadWriteLock&) = delete;

  // Takes one hold: exclusive for a non-zero mode, shared for 0. With wait
  // false makes one attempt. Patient selects long pause rounds instead of
  // yielding while waiting; the scoped guards pass it clear. Returns whether
  // the hold was taken.
  bool Lock(bool wait, int32_t mode, bool patient) override;
  // Releases one hold of the calling thread. Shared: a thread without a hold
  // changes nothing.
  void Unlock(int32_t mode) override;

  // Adds one shared hold for a thread; returns its new count. Takes the
  // internal lock.
  int32_t AddReader(uint64_t threadId);

  // Raised around a shared hold that waiting writers must not hold off;
  // callers pair the two. The lock itself never changes it.
  void RaiseReaderPriority() { ReaderPriority.fetch_add(1, std::memory_order_acq_rel); }
  void LowerReaderPriority() { ReaderPriority.fetch_sub(1, std::memory_order_acq_rel); }

  // State for checks.
  uint64_t GetOwner() const { return Owner.load(std::memory_order_acquire); }
  int32_t GetExclusiveCount() const { return ExclusiveCount.load(std::memory_order_acquire); }
  int32_t GetWaitingWriterCount() const { return WaitingWriters.load(std::memory_order_acquire); }
  int32_t GetReaderPriority() const { return ReaderPriority.load(std::memory_order_acquire); }
  // Threads holding the lock shared, and the calling thread's shared holds.
  int32_t GetReaderCount() const;
  int32_t GetSharedCount() const;

 private:
  bool LockExclusive(bool wait, bool patient, uint64_t self);
  bool LockShared(bool wait, bool patient, uint64_t self);
  // Takes the exclusive hold if the lock is free for self (under Internal).
  bool TryExclusive(uint64_t self);
  // Takes a shared hold if there is no owner and the reader need not hold back
  // (under Internal).
  bool TryShared(uint64_t self, bool ignoreWriters);
  int32_t FindReader(uint64_t threadId) const;
  int32_t AddReaderLocked(uint64_t threadId);

  // Guards Readers and every decision that depends on them; never held while
  // waiting.
  mutable std::mutex Internal;
  YReaderArray Readers;
  std::atomic<int32_t> ExclusiveCount{0};
  std::atomic<int32_t> WaitingWriters{0};
  std::atomic<int32_t> ReaderPriority{0};
  std::atomic<uint64_t> Owner{0};
};
