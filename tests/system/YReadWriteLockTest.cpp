#include "system/YReadWriteLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <latch>
#include <thread>
#include <vector>

#include "core/YException.h"
#include "core/YLocker.h"
#include "platform/YPlatformThread.h"

namespace {

constexpr int32_t Shared = YLockable::Shared;
constexpr int32_t Exclusive = YLockable::Exclusive;

// Runs body on a thread of its own and returns its answer.
bool OnOtherThread(const std::function<bool()>& body) {
  bool result = false;
  std::thread other([&] { result = body(); });
  other.join();
  return result;
}

// One non-waiting attempt from another thread; a hold it gets is released.
bool OtherThreadGets(YReadWriteLock& lock, int32_t mode) {
  return OnOtherThread([&] {
    if (!lock.Lock(false, mode, false)) return false;
    lock.Unlock(mode);
    return true;
  });
}

template <class Done>
void WaitUntil(Done&& done) {
  while (!done()) std::this_thread::yield();
}

// A thread that holds the lock shared from Start until Finish.
class OtherReader {
 public:
  explicit OtherReader(YReadWriteLock& lock)
      : Thread([this, &lock] {
          lock.Lock(true, Shared, false);
          Holding.count_down();
          Release.wait();
          lock.Unlock(Shared);
        }) {
    Holding.wait();
  }
  ~OtherReader() { Finish(); }
  void Finish() {
    if (!Thread.joinable()) return;
    Release.count_down();
    Thread.join();
  }

 private:
  std::latch Holding{1};
  std::latch Release{1};
  std::thread Thread;
};

// A thread that waits for the exclusive hold, takes it, records it and lets go.
class WaitingWriter {
 public:
  explicit WaitingWriter(YReadWriteLock& lock)
      : Thread([this, &lock] {
          lock.Lock(true, Exclusive, false);
          Got = lock.GetOwner() == PlatformCurrentThreadId();
          lock.Unlock(Exclusive);
        }) {
    WaitUntil([&] { return lock.GetWaitingWriterCount() == 1; });
  }
  ~WaitingWriter() { Join(); }
  bool Join() {
    if (Thread.joinable()) Thread.join();
    return Got;
  }

 private:
  bool Got = false;
  std::thread Thread;
};

TEST(YReadWriteLockTest, ReadersHoldTheLockTogether) {
  YReadWriteLock lock;
  ASSERT_TRUE(lock.Lock(true, Shared, false));
  EXPECT_TRUE(OnOtherThread([&] {
    if (!lock.Lock(false, Shared, false)) return false;
    const bool both = lock.GetReaderCount() == 2;
    const bool noWriter = !lock.Lock(false, Exclusive, false);
    lock.Unlock(Shared);
    return both && noWriter;
  }));
  EXPECT_EQ(lock.GetReaderCount(), 1);
  lock.Unlock(Shared);
  EXPECT_EQ(lock.GetReaderCount(), 0);
  EXPECT_TRUE(OtherThreadGets(lock, Exclusive));
}

TEST(YReadWriteLockTest, ExclusiveHoldKeepsOtherThreadsOut) {
  YReadWriteLock lock;
  ASSERT_TRUE(lock.Lock(true, Exclusive, false));
  EXPECT_EQ(lock.GetOwner(), PlatformCurrentThreadId());
  EXPECT_FALSE(OtherThreadGets(lock, Shared));
  EXPECT_FALSE(OtherThreadGets(lock, Exclusive));
  EXPECT_EQ(lock.GetWaitingWriterCount(), 0);
  lock.Unlock(Exclusive);
  EXPECT_EQ(lock.GetOwner(), 0u);
  EXPECT_TRUE(OtherThreadGets(lock, Exclusive));
}

TEST(YReadWriteLockTest, OwnerReentersBothModes) {
  YReadWriteLock lock;
  ASSERT_TRUE(lock.Lock(true, Exclusive, false));
  ASSERT_TRUE(lock.Lock(false, Exclusive, false));
  ASSERT_TRUE(lock.Lock(false, Shared, false));
  ASSERT_TRUE(lock.Lock(true, Shared, false));
  EXPECT_EQ(lock.GetExclusiveCount(), 2);
  EXPECT_EQ(lock.GetSharedCount(), 2);

  lock.Unlock(Exclusive);
  EXPECT_FALSE(OtherThreadGets(lock, Shared));
  lock.Unlock(Exclusive);
  EXPECT_EQ(lock.GetOwner(), 0u);
  // Still held shared: other readers may come, writers not.
  EXPECT_TRUE(OtherThreadGets(lock, Shared));
  EXPECT_FALSE(OtherThreadGets(lock, Exclusive));
  lock.Unlock(Shared);
  EXPECT_FALSE(OtherThreadGets(lock, Exclusive));
  lock.Unlock(Shared);
  EXPECT_TRUE(OtherThreadGets(lock, Exclusive));
}

TEST(YReadWriteLockTest, LoneReaderUpgrades) {
  YReadWriteLock lock;
  ASSERT_TRUE(lock.Lock(true, Shared, false));
  ASSERT_TRUE(lock.Lock(false, Exclusive, false));
  EXPECT_EQ(lock.GetOwner(), PlatformCurrentThreadId());
  EXPECT_EQ(lock.GetWaitingWriterCount(), 0);
  lock.Unlock(Exclusive);
  EXPECT_EQ(lock.GetOwner(), 0u);
  EXPECT_EQ(lock.GetSharedCount(), 1);
  lock.Unlock(Shared);
  EXPECT_TRUE(OtherThreadGets(lock, Exclusive));
}

TEST(YReadWriteLockTest, UpgradeFailsWhileAnotherThreadReads) {
  YReadWriteLock lock;
  ASSERT_TRUE(lock.Lock(true, Shared, false));
  {
    OtherReader reader(lock);
    EXPECT_FALSE(lock.Lock(false, Exclusive, false));
    EXPECT_EQ(lock.GetWaitingWriterCount(), 0);
    EXPECT_EQ(lock.GetOwner(), 0u);
  }
  // With the other reader gone the upgrade goes through.
  ASSERT_TRUE(lock.Lock(false, Exclusive, false));
  lock.Unlock(Exclusive);
  lock.Unlock(Shared);
}

TEST(YReadWriteLockTest, WaitingWriterHoldsBackNewReaders) {
  YReadWriteLock lock;
  ASSERT_TRUE(lock.Lock(true, Shared, false));
  WaitingWriter writer(lock);

  // A new reader's single attempt fails; a thread that already reads succeeds.
  EXPECT_FALSE(OtherThreadGets(lock, Shared));
  ASSERT_TRUE(lock.Lock(false, Shared, false));
  lock.Unlock(Shared);

  // With the reader priority raised, new readers ignore the writer.
  lock.RaiseReaderPriority();
  EXPECT_TRUE(OtherThreadGets(lock, Shared));
  lock.LowerReaderPriority();
  EXPECT_FALSE(OtherThreadGets(lock, Shared));

  // A waiting reader is let in after a few checks, writer or not.
  EXPECT_TRUE(OnOtherThread([&] {
    const bool got = lock.Lock(true, Shared, false);
    lock.Unlock(Shared);
    return got;
  }));

  EXPECT_EQ(lock.GetWaitingWriterCount(), 1);
  lock.Unlock(Shared);
  EXPECT_TRUE(writer.Join());
  EXPECT_EQ(lock.GetWaitingWriterCount(), 0);
  EXPECT_EQ(lock.GetOwner(), 0u);
}

TEST(YReadWriteLockTest, WriterWaitsForTheLastReader) {
  YReadWriteLock lock;
  OtherReader reader(lock);
  WaitingWriter writer(lock);
  EXPECT_EQ(lock.GetOwner(), 0u);
  reader.Finish();
  EXPECT_TRUE(writer.Join());
}

TEST(YReadWriteLockTest, UnlockWithoutHoldChangesNothing) {
  YReadWriteLock lock;
  ASSERT_TRUE(lock.Lock(true, Shared, false));
  EXPECT_TRUE(OnOtherThread([&] {
    lock.Unlock(Shared);
    return true;
  }));
  EXPECT_EQ(lock.GetReaderCount(), 1);
  EXPECT_EQ(lock.GetSharedCount(), 1);
  lock.Unlock(Shared);
}

TEST(YReadWriteLockTest, ReaderListGrowsBeyondItsInlineEntries) {
  YReadWriteLock lock;
  for (uint64_t id = 1; id <= 40; ++id) EXPECT_EQ(lock.AddReader(id), 1);
  EXPECT_EQ(lock.AddReader(7), 2);
  EXPECT_EQ(lock.GetReaderCount(), 40);
  EXPECT_FALSE(lock.Lock(false, Exclusive, false));
}

TEST(YReadWriteLockTest, ScopedGuardsTakeBothModes) {
  YReadWriteLock lock;
  {
    YLocker read(&lock, true, Shared);
    EXPECT_EQ(lock.GetSharedCount(), 1);
    YLocker write(&lock);  // upgrade: the only reader
    EXPECT_FALSE(OtherThreadGets(lock, Shared));
  }
  EXPECT_EQ(lock.GetReaderCount(), 0);
  EXPECT_EQ(lock.GetOwner(), 0u);
  ASSERT_TRUE(lock.Lock(true, Shared, false));
  EXPECT_TRUE(OnOtherThread([&] {
    try {
      YLocker write(&lock, false);
      return false;
    } catch (const YException& e) {
      return e.GetMessage() == YString("Could not acquire lock.");
    }
  }));
  lock.Unlock(Shared);
}

// Readers check that no writer is inside; writers change two plain fields that
// only the lock protects (ThreadSanitizer sees any hold that overlaps).
TEST(YReadWriteLockTest, MixedLoadKeepsWritersAlone) {
  constexpr int Threads = 4;
  constexpr int Rounds = 300;
  YReadWriteLock lock;
  int64_t first = 0;
  int64_t second = 0;
  std::atomic<int> writersInside{0};
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < Threads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < Rounds; ++round) {
        const bool patient = (round + t) % 2 == 0;
        if ((round + t) % 3 == 0) {
          lock.Lock(true, Exclusive, patient);
          if (writersInside.fetch_add(1) != 0) ++failures;
          lock.Lock(true, Shared, patient);  // the owner reads too
          ++first;
          ++second;
          lock.Unlock(Shared);
          writersInside.fetch_sub(1);
          lock.Unlock(Exclusive);
        } else {
          lock.Lock(true, Shared, patient);
          if (writersInside.load() != 0 || first != second) ++failures;
          lock.Unlock(Shared);
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, 0);
  int writes = 0;
  for (int t = 0; t < Threads; ++t) {
    for (int round = 0; round < Rounds; ++round) writes += (round + t) % 3 == 0;
  }
  EXPECT_EQ(first, writes);
  EXPECT_EQ(lock.GetReaderCount(), 0);
  EXPECT_EQ(lock.GetWaitingWriterCount(), 0);
}

}  // namespace
