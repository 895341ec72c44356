#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include "core/YCriticalSection.h"
#include "core/YException.h"
#include "core/YLocker.h"

namespace {

// Whether another thread can take the lock right now (it releases it again).
bool FreeForOtherThreads(YCriticalSection& section) {
  bool taken = false;
  std::thread other([&] {
    taken = section.Lock(false, YLockable::Exclusive, false);
    if (taken) section.Unlock(YLockable::Exclusive);
  });
  other.join();
  return taken;
}

// Holds a lock on its own thread from construction until Release().
class HolderThread {
 public:
  explicit HolderThread(YLockable& lock) {
    std::promise<void> held;
    std::future<void> heldFuture = held.get_future();
    Thread = std::thread([&lock, &held, this] {
      lock.Lock(true, YLockable::Exclusive, false);
      held.set_value();
      ReleaseSignal.get_future().wait();
      lock.Unlock(YLockable::Exclusive);
    });
    heldFuture.wait();
  }
  ~HolderThread() { Release(); }
  void Release() {
    if (!Thread.joinable()) return;
    ReleaseSignal.set_value();
    Thread.join();
  }

 private:
  std::promise<void> ReleaseSignal;
  std::thread Thread;
};

void ExpectCouldNotAcquire(const std::function<void()>& body) {
  try {
    body();
    ADD_FAILURE() << "no exception";
  } catch (const YException& e) {
    EXPECT_TRUE(e.GetMessage() == YString("Could not acquire lock."));
    EXPECT_EQ(e.GetCode(), 0);
    EXPECT_TRUE(e.GetContext().IsEmpty());
  }
}

TEST(YLockCriticalSection, OwnerReentersOtherThreadsTryFails) {
  YCriticalSection section;
  ASSERT_TRUE(section.Lock(true, 1, false));
  EXPECT_TRUE(section.Lock(false, 1, false));
  EXPECT_FALSE(FreeForOtherThreads(section));
  section.Unlock(1);
  EXPECT_FALSE(FreeForOtherThreads(section));  // one hold is left
  section.Unlock(1);
  EXPECT_TRUE(FreeForOtherThreads(section));
}

TEST(YLockCriticalSection, WaitingLockSerialisesThreads) {
  YCriticalSection section;
  int counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        YLocker lock(&section);
        ++counter;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(counter, 8000);
}

// A thread that waits for a held lock is let in by the holder's last release
// (and not before), and the lock is free again after the waiter leaves: the
// wake-up of a sleeping waiter, which the serialising test only hits by
// chance.
TEST(YLockCriticalSection, ReleaseLetsAWaitingThreadIn) {
  YCriticalSection section;
  std::atomic<bool> released{false};
  bool sawRelease = false;
  std::thread waiter;
  {
    HolderThread holder(section);
    waiter = std::thread([&] {
      section.Enter();
      sawRelease = released.load();
      section.Leave();
    });
    released.store(true);
    holder.Release();
  }
  waiter.join();
  EXPECT_TRUE(sawRelease);
  EXPECT_TRUE(FreeForOtherThreads(section));
}

TEST(YLocker, TryOnALockHeldElsewhereRaisesAndHoldsNothing) {
  YCriticalSection section;
  HolderThread holder(section);
  ExpectCouldNotAcquire([&] { YLocker lock(&section, false); });
  ExpectCouldNotAcquire([&] { YOptionalLocker lock(&section, false); });
  holder.Release();
  // A leftover hold by this thread would keep other threads out.
  EXPECT_TRUE(FreeForOtherThreads(section));
}

TEST(YLocker, TryByTheHoldingThreadSucceedsAndLeavesOnce) {
  YCriticalSection section;
  section.Lock(true, 1, false);
  { YLocker again(&section, false); }
  EXPECT_FALSE(FreeForOtherThreads(section));
  section.Unlock(1);
  EXPECT_TRUE(FreeForOtherThreads(section));
}

TEST(YLocker, NestedGuardsHoldUntilTheOuterEnds) {
  YCriticalSection section;
  {
    YLocker outer(&section);
    { YLocker inner(&section); }
    EXPECT_FALSE(FreeForOtherThreads(section));
  }
  EXPECT_TRUE(FreeForOtherThreads(section));
}

TEST(YLocker, NullLockIsNeverAcquired) {
  ExpectCouldNotAcquire([] { YLocker lock(nullptr); });
}

TEST(YLockOptional, NullLockDoesNothing) {
  YOptionalLocker waiting(nullptr);
  YOptionalLocker trying(nullptr, false, 0);
  SUCCEED();
}

// Records the calls a guard makes.
class RecordingLock : public YLockable {
 public:
  struct Call {
    bool IsLock;
    bool Wait;
    int32_t Mode;
    bool Spin;
    bool operator==(const Call&) const = default;
  };
  bool Grant = true;
  std::vector<Call> Calls;

  bool Lock(bool wait, int32_t mode, bool spin) override {
    Calls.push_back({true, wait, mode, spin});
    return Grant;
  }
  void Unlock(int32_t mode) override { Calls.push_back({false, false, mode, false}); }
};

TEST(YLocker, GuardsReleaseWithTheModeTheyLockedWith) {
  struct Case {
    bool Wait;
    int32_t Mode;
  } cases[] = {{true, 0}, {true, 1}, {false, 0}, {false, 1}};
  for (const Case& c : cases) {
    RecordingLock plain;
    RecordingLock optional;
    {
      YLocker a(&plain, c.Wait, c.Mode);
      YOptionalLocker b(&optional, c.Wait, c.Mode);
    }
    std::vector<RecordingLock::Call> expected{{true, c.Wait, c.Mode, false}, {false, false, c.Mode, false}};
    EXPECT_EQ(plain.Calls, expected);
    EXPECT_EQ(optional.Calls, expected);
  }
}

TEST(YLocker, RefusedLockIsNotReleased) {
  RecordingLock lock;
  lock.Grant = false;
  ExpectCouldNotAcquire([&] { YLocker guard(&lock, false, 0); });
  ExpectCouldNotAcquire([&] { YOptionalLocker guard(&lock, false, 1); });
  ASSERT_EQ(lock.Calls.size(), 2u);
  EXPECT_TRUE(lock.Calls[0].IsLock && lock.Calls[1].IsLock);
}

TEST(YTryLocker, NeverWaitsNeverRaisesAndReleasesOnlyWhatItHeld) {
  YCriticalSection section;
  {
    HolderThread holder(section);
    YTryLocker attempt(section);
    EXPECT_FALSE(attempt.IsHeld());
  }
  EXPECT_TRUE(FreeForOtherThreads(section));
  {
    YTryLocker attempt(section);
    EXPECT_TRUE(attempt.IsHeld());
    EXPECT_FALSE(FreeForOtherThreads(section));
  }
  EXPECT_TRUE(FreeForOtherThreads(section));

  // The mode it locked with is the mode it releases with; a refusal releases nothing.
  RecordingLock granted;
  { YTryLocker attempt(granted, YLockable::Shared); }
  std::vector<RecordingLock::Call> expected{{true, false, YLockable::Shared, false},
                                            {false, false, YLockable::Shared, false}};
  EXPECT_EQ(granted.Calls, expected);
  RecordingLock refused;
  refused.Grant = false;
  { YTryLocker attempt(refused); }
  EXPECT_EQ(refused.Calls.size(), 1u);
}

}  // namespace
