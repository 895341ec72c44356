#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/SystemCallCounter.h"
#include "core/YCriticalSection.h"
#include "core/YException.h"
#include "core/YLocker.h"
#include "core/YNoWaitScope.h"
#include "platform/YPlatformThread.h"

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

// The holder is told apart from every other thread at each depth: only it
// sees itself holding, only it enters again, and its last release frees the
// lock for the others (a wrong identity would let another thread in as if it
// entered again, or keep the lock after its release).
TEST(YLockCriticalSection, OnlyTheHolderSeesItselfHoldingAtEachDepth) {
  YCriticalSection section;
  {
    HolderThread holder(section);
    EXPECT_FALSE(section.IsHeldByCurrentThread());
    EXPECT_FALSE(section.Lock(false, 1, false));
  }
  struct Case {
    int Holds;
    int Releases;
    bool HeldHere;
  } cases[] = {{0, 0, false}, {1, 0, true}, {1, 1, false}, {3, 1, true}, {3, 2, true}, {3, 3, false}};
  for (const Case& c : cases) {
    // Holds alternate waiting and trying entries: both count the same.
    for (int i = 0; i < c.Holds; ++i) ASSERT_TRUE(section.Lock(i % 2 == 0, 1, false));
    for (int i = 0; i < c.Releases; ++i) section.Unlock(1);
    EXPECT_EQ(section.IsHeldByCurrentThread(), c.HeldHere) << c.Holds << " holds, " << c.Releases << " releases";
    bool otherSeesItselfHolding = true;
    std::thread other([&] { otherSeesItselfHolding = section.IsHeldByCurrentThread(); });
    other.join();
    EXPECT_FALSE(otherSeesItselfHolding);
    EXPECT_EQ(FreeForOtherThreads(section), !c.HeldHere) << c.Holds << " holds, " << c.Releases << " releases";
    for (int i = c.Releases; i < c.Holds; ++i) section.Unlock(1);
    EXPECT_FALSE(section.IsHeldByCurrentThread());
  }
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

// The tests' counter of one thread's system calls, which the tests of the
// tried holds below rely on: it counts the installed thread's calls, each
// once, and nobody else's, and leaves the calls working.
TEST(SystemCallCounter, CountsTheInstalledThreadsCallsOnly) {
  SystemCallCounter counter;
  int64_t none = -1, yields = -1, clock = -1;
  std::string described;
  pid_t pid = 0;
  bool installed = false;
  std::thread counted([&] {
    installed = counter.Install();
    if (!installed) return;
    {
      const SystemCallCounter::Scope scope(counter);
      volatile int64_t sum = 0;
      for (int i = 0; i < 1000; ++i) sum = sum + i;
      none = scope.Calls();
    }
    {
      const SystemCallCounter::Scope scope(counter);
      for (int i = 0; i < 3; ++i) sched_yield();
      // The call goes on as without the counter: its answer is the real one.
      pid = getpid();
      yields = scope.Calls();
      described = scope.Describe();
    }
    const SystemCallCounter::Scope scope(counter);
    static_cast<void>(std::chrono::steady_clock::now());
    clock = scope.Calls();
  });
  // Meanwhile another thread's calls are not the counted thread's.
  std::thread other([] {
    for (int i = 0; i < 10; ++i) sched_yield();
  });
  other.join();
  counted.join();
  if (!installed) GTEST_SKIP() << "no system call counter: " << counter.Error();
  EXPECT_EQ(none, 0);
  EXPECT_EQ(yields, 4) << described;
  EXPECT_EQ(described.substr(0, 35), "sched_yield sched_yield sched_yield");
  EXPECT_EQ(pid, getpid());
  EXPECT_EQ(clock, 0) << "reading the clock is not counted";
}

// The system call a thread of this process is blocked in, as the system shows
// it; -1 while it runs (or between calls).
int64_t BlockedInCall(int32_t tid) {
  std::ifstream file("/proc/self/task/" + std::to_string(tid) + "/syscall");
  std::string first;
  file >> first;
  if (first.empty() || first == "running") return -1;
  return std::stoll(first);
}

// How long a test waits for another thread to reach a state before it fails
// (far beyond what a loaded machine needs).
constexpr auto StateWaitLimit = std::chrono::seconds(20);

// Waits until done() holds, false after StateWaitLimit.
bool WaitFor(const std::function<bool()>& done) {
  const auto start = std::chrono::steady_clock::now();
  while (!done()) {
    if (std::chrono::steady_clock::now() - start >= StateWaitLimit) return false;
    std::this_thread::yield();
  }
  return true;
}

// A hold taken by a try, the audio thread's kind, is released without a
// system call even though another thread is waiting for it, asleep in the
// system (the waiter must not sleep on the word the release would have to
// wake); the waiter is let in by that release. So too when the waiter has
// waited long enough to mark the hold wanted: the release hands the lock over
// with a store, and the waiter takes it at its next look.
TEST(YLockCriticalSection, ATriedHoldIsReleasedWithoutASystemCallWhileAnotherWaits) {
  for (const bool marked : {false, true}) {
    SCOPED_TRACE(marked ? "marked wanted" : "unmarked");
    YCriticalSection section;
    SystemCallCounter counter;
    // 0 before the try, 1 held, 2 refused (or no counter), 3 released.
    std::atomic<int32_t> phase{0};
    std::atomic<bool> release{false};
    int64_t calls = -1;
    std::string described;
    std::thread trier([&] {
      if (!counter.Install()) {
        phase.store(2);
        return;
      }
      const SystemCallCounter::Scope scope(counter);
      if (!section.Lock(false, YLockable::Exclusive, false)) {
        phase.store(2);
        return;
      }
      phase.store(1);
      while (!release.load()) PlatformCpuPause();
      section.Unlock(YLockable::Exclusive);
      calls = scope.Calls();
      described = scope.Describe();
      phase.store(3);
    });
    while (phase.load() == 0) std::this_thread::yield();
    if (!counter.IsInstalled()) {
      trier.join();
      GTEST_SKIP() << "no system call counter: " << counter.Error();
    }
    ASSERT_EQ(phase.load(), 1);
    std::atomic<int32_t> waiterTid{0};
    std::atomic<bool> waiterIn{false};
    std::thread waiter([&] {
      waiterTid.store(int32_t(syscall(SYS_gettid)));
      section.Enter();
      waiterIn.store(true);
      section.Leave();
    });
    while (waiterTid.load() == 0) std::this_thread::yield();
    // Waits until the waiter sleeps in the system inside its wait (and, if
    // asked, until it has marked the hold).
    EXPECT_TRUE(WaitFor([&] { return BlockedInCall(waiterTid.load()) >= 0; })) << "the waiter never slept";
    if (marked) {
      EXPECT_TRUE(WaitFor([&] { return section.IsWanted(); })) << "the waiter never marked the hold";
    }
    EXPECT_FALSE(waiterIn.load());
    release.store(true);
    trier.join();
    waiter.join();
    EXPECT_EQ(calls, 0) << described;
    EXPECT_TRUE(waiterIn.load());
    EXPECT_FALSE(section.IsWanted());
    EXPECT_TRUE(FreeForOtherThreads(section));
  }
}

// A signal that parks the thread it reaches in its handler until told to go
// on: a waiter held at one point of its wait, however the machine is loaded.
std::atomic<bool> ParkedInHandler{false};
std::atomic<bool> LeaveHandler{false};

void ParkInHandler(int) {
  ParkedInHandler.store(true);
  while (!LeaveHandler.load()) PlatformCpuPause();
}

// The parking signal's handler while it lives (made before the threads it
// parks, so that it outlives them).
class Parking {
 public:
  Parking() {
    ParkedInHandler.store(false);
    LeaveHandler.store(false);
    struct sigaction parking {};
    parking.sa_handler = &ParkInHandler;
    sigemptyset(&parking.sa_mask);
    Installed = sigaction(SIGUSR1, &parking, &Previous) == 0;
  }
  ~Parking() {
    Go();
    if (Installed) sigaction(SIGUSR1, &Previous, nullptr);
  }
  Parking(const Parking&) = delete;
  Parking& operator=(const Parking&) = delete;
  // Parks the thread; false if it was not seen parked within StateWaitLimit.
  bool Park(std::thread& thread) {
    pthread_kill(thread.native_handle(), SIGUSR1);
    return WaitFor([] { return ParkedInHandler.load(); });
  }
  void Go() { LeaveHandler.store(true); }
  bool Installed = false;

 private:
  struct sigaction Previous {};
};

// The system call a thread of this process is blocked in is a sleep on a
// lock word.
bool SleepsOnAWord(int32_t tid) { return BlockedInCall(tid) == SYS_futex; }

// A thread entering a lock with waiting. Once in it enters again and tries
// again (as the holder both only count), notes its holds and lets all go.
// The lock and the thread's marks live in a shared record, so that a thread
// that never gets in can be left behind by a failing test.
struct Entrant {
  std::atomic<int32_t> Tid{0};
  std::atomic<bool> In{false};
  std::atomic<bool> Done{false};
  int32_t Holds = 0;
  // The thread's timer slack before its wait and after it (a waiter may
  // shorten it while it waits).
  int32_t SlackBefore = -1, SlackAfter = -2;
  std::thread Thread;

  template <typename Rig>
  void Start(const std::shared_ptr<Rig>& rig) {
    Thread = std::thread([rig, this] {
      YCriticalSection& section = rig->Section;
      Tid.store(int32_t(syscall(SYS_gettid)));
      SlackBefore = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
      section.Enter();
      SlackAfter = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
      In.store(true);
      section.Enter();
      if (section.Lock(false, YLockable::Exclusive, false)) {
        Holds = section.GetHoldCount();
        section.Unlock(YLockable::Exclusive);
      }
      section.Leave();
      section.Leave();
      Done.store(true);
    });
    WaitFor([this] { return Tid.load() != 0; });
  }
  // Joins the thread once it is through; a thread still waiting after
  // StateWaitLimit is left behind (with the rig it shares), false.
  bool Finish() {
    if (!Thread.joinable()) return true;
    if (!WaitFor([this] { return Done.load(); })) {
      Thread.detach();
      return false;
    }
    Thread.join();
    return true;
  }
};

// A lock tried by this thread and one or two entrants.
struct HandOverRig {
  YCriticalSection Section;
  Entrant Heir, Other;

  // Parks the first entrant by the signal, then ends this thread's tried
  // hold; whether the entrant was parked.
  bool ParkHeirAndRelease(Parking& parking) {
    const bool parked = parking.Park(Heir.Thread);
    EXPECT_TRUE(parked) << "the signal never reached the waiter";
    Section.Unlock(YLockable::Exclusive);
    return parked;
  }
};

// A waiter backing off beside a tried hold keeps no try out once that hold
// has ended: with the waiter stopped inside its back-off (seen asleep there,
// then parked by a signal) and the lock free, another thread's try takes it;
// the waiter gets the lock when it goes on. A waiter that had already marked
// the hold wanted before it was parked (a few milliseconds of backing off on
// a loaded machine) is handed the lock instead: the lock is then held for it,
// and never free while a try is refused.
TEST(YLockCriticalSection, AWaiterBackingOffKeepsNoTryOutOfAFreeLock) {
  auto rig = std::make_shared<HandOverRig>();
  YCriticalSection& section = rig->Section;
  Parking parking;
  ASSERT_TRUE(parking.Installed);
  ASSERT_TRUE(section.Lock(false, YLockable::Exclusive, false));
  Entrant& waiter = rig->Heir;
  waiter.Start(rig);
  EXPECT_TRUE(WaitFor([&] { return BlockedInCall(waiter.Tid.load()) >= 0; })) << "the waiter never slept";
  const bool parked = rig->ParkHeirAndRelease(parking);
  if (parked) {
    EXPECT_FALSE(waiter.In.load());
    const bool handed = section.IsWanted();
    EXPECT_EQ(section.IsHeld(), handed);
    EXPECT_EQ(FreeForOtherThreads(section), !handed) << "a try was refused while nobody held the lock";
  }
  parking.Go();
  ASSERT_TRUE(waiter.Finish());
  EXPECT_TRUE(waiter.In.load());
  EXPECT_TRUE(FreeForOtherThreads(section));
}

// A waiter that tries keep out marks the tried hold wanted after a while,
// and that hold's release hands the lock to it: with the waiter parked by a
// signal the lock stays held for it (another thread's try is refused by a
// holder, not by a free lock with a mark), and it takes the lock as its
// holder when it goes on, entering again and trying as any holder; its last
// release leaves the lock free and unmarked. The heir's thread has the timer
// slack it had before its wait.
TEST(YLockCriticalSection, AWaiterKeptOutByTriesIsHandedTheLockByTheTriedHoldsRelease) {
  auto rig = std::make_shared<HandOverRig>();
  YCriticalSection& section = rig->Section;
  Parking parking;
  ASSERT_TRUE(parking.Installed);
  ASSERT_TRUE(section.Lock(false, YLockable::Exclusive, false));
  Entrant& heir = rig->Heir;
  heir.Start(rig);
  EXPECT_TRUE(WaitFor([&] { return section.IsWanted(); })) << "the waiter never marked the hold wanted";
  const bool parked = rig->ParkHeirAndRelease(parking);
  if (parked) {
    EXPECT_FALSE(heir.In.load());
    EXPECT_TRUE(section.IsHeld()) << "the release did not hand the lock over";
    EXPECT_TRUE(section.IsWanted());
    EXPECT_FALSE(FreeForOtherThreads(section));
  }
  parking.Go();
  ASSERT_TRUE(heir.Finish()) << "the waiter never took the lock";
  EXPECT_TRUE(heir.In.load());
  EXPECT_EQ(heir.Holds, 3);
  EXPECT_EQ(heir.SlackAfter, heir.SlackBefore);
  EXPECT_FALSE(section.IsWanted());
  EXPECT_FALSE(section.IsHeld());
  EXPECT_TRUE(FreeForOtherThreads(section));
}

// A second waiter meeting the lock handed to the first sleeps on the lock
// word; the first one's release wakes it (a take that dropped the mark of a
// sleeper would leave it asleep for good), and the second gets in after the
// first is out.
TEST(YLockCriticalSection, AWaiterBesideAHandedLockIsWokenByTheHeirsRelease) {
  auto rig = std::make_shared<HandOverRig>();
  YCriticalSection& section = rig->Section;
  Parking parking;
  ASSERT_TRUE(parking.Installed);
  ASSERT_TRUE(section.Lock(false, YLockable::Exclusive, false));
  Entrant& heir = rig->Heir;
  heir.Start(rig);
  ASSERT_TRUE(WaitFor([&] { return section.IsWanted(); })) << "the waiter never marked the hold wanted";
  Entrant& other = rig->Other;
  other.Start(rig);
  const bool parked = rig->ParkHeirAndRelease(parking);
  if (parked) {
    EXPECT_TRUE(WaitFor([&] { return SleepsOnAWord(other.Tid.load()); }))
        << "the second waiter never slept on the word";
    EXPECT_FALSE(heir.In.load());
    EXPECT_FALSE(other.In.load());
  }
  parking.Go();
  ASSERT_TRUE(heir.Finish()) << "the first waiter never took the lock";
  ASSERT_TRUE(other.Finish()) << "the second waiter was never woken";
  EXPECT_EQ(heir.Holds, 3);
  EXPECT_EQ(other.Holds, 3);
  EXPECT_FALSE(section.IsWanted());
  EXPECT_TRUE(FreeForOtherThreads(section));
}

// Waiters entering again and again beside a thread that tries the lock back
// to back (each hold longer than a waiter's first spin, its release followed
// at once by the next try: a waiter that is not handed the lock finds a gap
// only by chance) all get through, one holder at a time: the count kept
// under the lock adds up, and no holder meets another inside.
TEST(YLockCriticalSection, WaitersBesideBackToBackTriesAllGetThroughOneAtATime) {
  struct Rig {
    YCriticalSection Section;
    std::atomic<bool> Stop{false};
    std::atomic<int32_t> Inside{0};
    std::atomic<int32_t> Overlaps{0};
    int64_t Count = 0;
    std::atomic<int32_t> WaitersDone{0};
    void Hold(std::chrono::microseconds length) {
      if (Inside.fetch_add(1) != 0) Overlaps.fetch_add(1);
      ++Count;
      const auto until = std::chrono::steady_clock::now() + length;
      while (std::chrono::steady_clock::now() < until) PlatformCpuPause();
      Inside.fetch_sub(1);
    }
  };
  constexpr int32_t Waiters = 3;
  constexpr int64_t Entries = 20;
  auto rig = std::make_shared<Rig>();
  int64_t tried = 0;
  std::thread trier([&] {
    while (!rig->Stop.load()) {
      if (!rig->Section.Lock(false, YLockable::Exclusive, false)) continue;
      rig->Hold(std::chrono::microseconds(100));
      ++tried;
      rig->Section.Unlock(YLockable::Exclusive);
    }
  });
  std::vector<std::thread> waiters;
  for (int32_t t = 0; t < Waiters; ++t)
    waiters.emplace_back([rig] {
      for (int64_t i = 0; i < Entries; ++i) {
        YLocker outer(&rig->Section);
        YLocker inner(&rig->Section);
        rig->Hold(std::chrono::microseconds(1));
      }
      rig->WaitersDone.fetch_add(1);
    });
  EXPECT_TRUE(WaitFor([&] { return rig->WaitersDone.load() == Waiters; })) << "the tries kept the waiters out";
  // The waiters get through once the tries stop, so that the test can end.
  rig->Stop.store(true);
  trier.join();
  for (std::thread& waiter : waiters) waiter.join();
  EXPECT_EQ(rig->Overlaps.load(), 0);
  EXPECT_EQ(rig->Count, Waiters * Entries + tried);
  EXPECT_FALSE(rig->Section.IsWanted());
  EXPECT_TRUE(FreeForOtherThreads(rig->Section));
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
    RecordingLock scoped;
    // The no-wait scope's locker made from a critical section takes and
    // releases it directly; from any other lock through the lock's interface.
    YCriticalSection section;
    {
      YLocker a(&plain, c.Wait, c.Mode);
      YOptionalLocker b(&optional, c.Wait, c.Mode);
      YNoWaitScope::Locker d(&scoped, c.Mode, !c.Wait);
      YNoWaitScope::Locker e(&section, c.Mode, !c.Wait);
      EXPECT_TRUE(e.IsHeld());
      EXPECT_TRUE(section.IsHeldByCurrentThread());
    }
    std::vector<RecordingLock::Call> expected{{true, c.Wait, c.Mode, false}, {false, false, c.Mode, false}};
    EXPECT_EQ(plain.Calls, expected);
    EXPECT_EQ(optional.Calls, expected);
    EXPECT_EQ(scoped.Calls, expected);
    EXPECT_FALSE(section.IsHeldByCurrentThread());
    EXPECT_TRUE(FreeForOtherThreads(section));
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

// Runs body on a thread of its own and returns the waiting requests that
// thread's counter gained meanwhile.
template <typename Body>
int64_t WaitingRequestsOf(Body body) {
  int64_t gained = -1;
  std::thread thread([&] {
    const int64_t before = YNoWaitScope::GetWaitingRequests();
    body();
    gained = YNoWaitScope::GetWaitingRequests() - before;
  });
  thread.join();
  return gained;
}

// A waiting request counts when it is made inside a scope or on a watched
// thread by a thread that does not hold the lock (it would block whenever the
// lock happened to be busy, free as it is now); the holder entering again, a
// try and a request outside every scope do not count.
TEST(YNoWaitScope, CountsTheWaitingRequestsThatCouldWait) {
  struct Case {
    const char* Name;
    int32_t Scopes;
    bool Watched;
    bool HeldHereFirst;
    bool Wait;
    int64_t Counted;
  } cases[] = {
      {"in a scope", 1, false, false, true, 1},
      {"in nested scopes", 2, false, false, true, 1},
      {"in a scope, entering again", 1, false, true, true, 0},
      {"in a scope, a try", 1, false, false, false, 0},
      {"outside every scope", 0, false, false, true, 0},
      {"watched, outside every scope", 0, true, false, true, 1},
      {"watched, entering again", 0, true, true, true, 0},
  };
  for (const Case& c : cases) {
    YCriticalSection section;
    const int64_t counted = WaitingRequestsOf([&] {
      if (c.HeldHereFirst) section.Enter();
      {
        std::optional<YNoWaitScope> scopes[2];
        for (int32_t i = 0; i < c.Scopes; ++i) scopes[i].emplace();
        std::optional<YNoWaitScope::Watch> watch;
        if (c.Watched) watch.emplace();
        if (section.Lock(c.Wait, 1, false)) {
          section.Unlock(1);
        } else {
          ADD_FAILURE() << c.Name << ": the free lock was refused";
        }
      }
      if (c.HeldHereFirst) section.Leave();
    });
    EXPECT_EQ(counted, c.Counted) << c.Name;
  }
}

// Inside a scope the locker only tries: a lock busy on another thread is not
// held and the request is not a waiting one; outside it waits for a free lock.
TEST(YNoWaitScope, LockerTriesInsideAScopeAndWaitsOutside) {
  YCriticalSection section;
  {
    HolderThread holder(section);
    bool held = true;
    const int64_t counted = WaitingRequestsOf([&] {
      YNoWaitScope scope;
      YNoWaitScope::Locker locker(&section);
      held = locker.IsHeld();
    });
    EXPECT_FALSE(held);
    EXPECT_EQ(counted, 0);
  }
  bool held = false;
  bool heldDuring = false;
  const int64_t counted = WaitingRequestsOf([&] {
    YNoWaitScope::Locker locker(&section);
    held = locker.IsHeld();
    heldDuring = section.IsHeldByCurrentThread();
  });
  EXPECT_TRUE(held);
  EXPECT_TRUE(heldDuring);
  EXPECT_EQ(counted, 0);
  EXPECT_TRUE(section.Lock(false, 1, false));
  section.Unlock(1);
}

}  // namespace
