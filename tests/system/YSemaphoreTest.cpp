#include "system/YSemaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/YException.h"
#include "core/YLocker.h"

namespace ysemaphore_test {

namespace {

// Spins (yielding) until done answers true: a wait for a state another thread
// reaches, not a timed sleep.
template <class Done>
void WaitUntil(Done&& done) {
  while (!done()) std::this_thread::yield();
}

TEST(YSemaphoreTest, CountsUnitsWithoutWaiting) {
  YSemaphore semaphore(2);
  EXPECT_TRUE(semaphore.Lock(false));
  EXPECT_TRUE(semaphore.Lock(false));
  EXPECT_FALSE(semaphore.Lock(false));
  semaphore.Unlock();
  EXPECT_TRUE(semaphore.Lock(false));
  EXPECT_FALSE(semaphore.Lock(false));
}

TEST(YSemaphoreTest, WaitingLockReturnsWhenAnotherThreadUnlocks) {
  YSemaphore semaphore;
  std::atomic<bool> passed{false};
  std::thread waiter([&] {
    EXPECT_TRUE(semaphore.Lock(true));
    passed = true;
  });
  semaphore.Unlock();
  waiter.join();
  EXPECT_TRUE(passed);
  EXPECT_FALSE(semaphore.Lock(false));
}

TEST(YSemaphoreTest, WorksThroughTheScopedGuard) {
  YSemaphore semaphore(1);
  {
    YLocker hold(&semaphore);
    EXPECT_FALSE(semaphore.Lock(false));
    EXPECT_THROW(YLocker(&semaphore, false), YException);
  }
  EXPECT_TRUE(semaphore.Lock(false));
}

TEST(YLightSemaphoreTest, ReleasesWithoutWaiterAreTakenFromTheCount) {
  YLightSemaphore semaphore;
  for (int i = 0; i < 3; ++i) semaphore.Release();
  EXPECT_EQ(semaphore.GetCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(semaphore.Acquire(false)) << i;
  EXPECT_EQ(semaphore.GetCount(), 0);
}

TEST(YLightSemaphoreTest, FailedTryLeavesTheCountAlone) {
  YLightSemaphore semaphore;
  EXPECT_FALSE(semaphore.Acquire(false));
  EXPECT_FALSE(semaphore.Acquire(false));
  EXPECT_EQ(semaphore.GetCount(), 0);
  // The next unit is free at once, not owed to a waiter that gave up.
  semaphore.Release();
  EXPECT_EQ(semaphore.GetCount(), 1);
  EXPECT_TRUE(semaphore.Acquire(false));
  EXPECT_FALSE(semaphore.Acquire(false));
}

TEST(YLightSemaphoreTest, ReleaseWakesAWaitingThread) {
  YLightSemaphore semaphore;
  std::atomic<bool> passed{false};
  std::thread waiter([&] {
    EXPECT_TRUE(semaphore.Acquire(true));
    passed = true;
  });
  // The waiter shows itself as a negative count.
  WaitUntil([&] { return semaphore.GetCount() == -1; });
  EXPECT_FALSE(passed);
  EXPECT_FALSE(semaphore.Acquire(false));  // the unit to come is the waiter's
  semaphore.Release();
  waiter.join();
  EXPECT_TRUE(passed);
  EXPECT_EQ(semaphore.GetCount(), 0);
}

TEST(YLightSemaphoreTest, EveryReleaseIsAcquiredExactlyOnce) {
  constexpr int Producers = 3;
  constexpr int Consumers = 4;
  constexpr int PerProducer = 2000;
  constexpr int Total = Producers * PerProducer;
  YLightSemaphore semaphore;
  std::atomic<int> remaining{Total};
  std::atomic<int> taken{0};
  std::vector<std::thread> threads;
  for (int c = 0; c < Consumers; ++c) {
    threads.emplace_back([&] {
      // Claim a unit to take first, so that exactly Total acquires are made.
      while (remaining.fetch_sub(1) > 0) {
        EXPECT_TRUE(semaphore.Lock(true, 0, false));
        ++taken;
      }
    });
  }
  for (int p = 0; p < Producers; ++p) {
    threads.emplace_back([&] {
      for (int i = 0; i < PerProducer; ++i) semaphore.Unlock(0);
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(taken, Total);
  EXPECT_EQ(semaphore.GetCount(), 0);
  EXPECT_FALSE(semaphore.Acquire(false));
}

}  // namespace

}  // namespace ysemaphore_test
