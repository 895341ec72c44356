// The GUI tick's own driver: its thread runs while instances are listed,
// each tick runs the global queue and every instance's ProcessUpdate and
// OnTimer under the GUI lock, and a host loop can take the tick over.
// (The suite's name marks it for the ThreadSanitizer run.)

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "PluginTestFixture.h"
#include "core/YEventKinds.h"
#include "core/YEventLock.h"
#include "core/YEventQueue.h"
#include "platform/YPlatformClock.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YGuiTick.h"
#include "system/YLibraryState.h"

// Named, not anonymous: the test sources are compiled in batches.
namespace GuiTickTest {

constexpr uint32_t Period = 10;
// Generous: sanitizers and a busy machine slow the thread down.
constexpr int32_t WaitLimitMs = 5000;

bool WaitUntil(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(WaitLimitMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool GuiLockHeldElsewhere() {
  bool free = false;
  std::thread probe([&] {
    YCriticalSection& lock = YLibraryState::Get().GuiLock;
    free = lock.Lock(false, 0, false);
    if (free) lock.Unlock(0);
  });
  probe.join();
  return !free;
}

// Notes on which thread and under which lock its tick work ran.
class TickedPlugin : public GainFixturePlugin {
 public:
  void ProcessUpdate() override {
    GainFixturePlugin::ProcessUpdate();
    UnderGuiLock.store(GuiLockHeldElsewhere());
    Thread.store(std::this_thread::get_id());
    Updates.fetch_add(1);
  }
  void Deinitialize() override {
    if (DeinitializedUnderGuiLock) *DeinitializedUnderGuiLock = YLibraryState::Get().GuiLock.IsHeldByCurrentThread();
    GainFixturePlugin::Deinitialize();
  }
  ~TickedPlugin() override {
    if (DestroyedUnderGuiLock) *DestroyedUnderGuiLock = YLibraryState::Get().GuiLock.IsHeldByCurrentThread();
  }
  std::atomic<int32_t> Updates{0};
  std::atomic<bool> UnderGuiLock{false};
  std::atomic<std::thread::id> Thread{};
  bool* DeinitializedUnderGuiLock = nullptr;
  bool* DestroyedUnderGuiLock = nullptr;
};

class CountingInterface : public FakePluginInterface {
 public:
  void ReportLatency(int32_t samples) override {
    YAudioPluginInterface::ReportLatency(samples);
    Reports.fetch_add(1);
  }
  std::atomic<int32_t> Reports{0};
};

struct TickedInstance {
  TickedInstance() : Plugin(&AttachForBlocks(Face, std::make_unique<TickedPlugin>(), 256)) {}
  CountingInterface Face;
  TickedPlugin* Plugin = nullptr;
};

// A posted request whose handler runs an action on the thread that runs the queue.
class Request : public YEventReceiver {
 public:
  Request() { Event.AddHandler(this, &Request::OnRequest); }
  ~Request() override { Event.CancelPending(); }
  void Post() { Event.ExecuteLater(nullptr, YEventArgs{}); }
  void OnRequest(YEventArgs*) {
    Thread.store(std::this_thread::get_id());
    if (Action) Action();
    Runs.fetch_add(1);
  }
  YPlainEvent Event;
  std::function<void()> Action;
  std::atomic<int32_t> Runs{0};
  std::atomic<std::thread::id> Thread{};
};

uint32_t TestNow = 0;
uint32_t TestClock() { return TestNow; }

// Events are posted while the tick thread runs the queue: event locking on,
// as it is while the library state is started (a module exists).
class GuiTickThread : public ::testing::Test {
 protected:
  void SetUp() override {
    WasActive = YEventLock::Get().IsActive();
    YEventLock::Get().SetActive(true);
  }
  void TearDown() override { YEventLock::Get().SetActive(WasActive); }
  bool WasActive = false;
};

int32_t ThreadsOfProcess() {
  int32_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    static_cast<void>(entry);
    ++count;
  }
  return count;
}

// The count once threads that earlier tests joined have left the list (a
// joined thread can stay listed for a moment): the same count three reads
// in a row.
int32_t SettledThreadsOfProcess() {
  int32_t count = ThreadsOfProcess();
  for (int32_t same = 0, tries = 0; same < 2 && tries < 200; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const int32_t next = ThreadsOfProcess();
    same = next == count ? same + 1 : 0;
    count = next;
  }
  return count;
}

TEST_F(GuiTickThread, StartsWithTheFirstInstanceAndStopsWithTheLast) {
  TickedInstance a, b;
  YGuiTick driver(Period);
  EXPECT_FALSE(driver.IsRunning());
  driver.Register(&a.Face);
  EXPECT_TRUE(driver.IsRunning());
  driver.Register(&b.Face);
  driver.Register(&b.Face);  // once only
  EXPECT_EQ(driver.GetRegisteredCount(), 2);
  ASSERT_TRUE(WaitUntil([&] { return a.Plugin->Updates.load() >= 2 && b.Plugin->Updates.load() >= 2; }));

  driver.Unregister(&a.Face);
  EXPECT_TRUE(driver.IsRunning()) << "one instance is still listed";
  const int32_t aAfter = a.Plugin->Updates.load();
  const uint64_t ticks = driver.GetTickCount();
  ASSERT_TRUE(WaitUntil([&] { return driver.GetTickCount() >= ticks + 2; }));
  EXPECT_EQ(a.Plugin->Updates.load(), aAfter) << "no tick touches an instance after it left";

  driver.Unregister(&b.Face);
  EXPECT_FALSE(driver.IsRunning());
  EXPECT_EQ(driver.GetRegisteredCount(), 0);
  const uint64_t stopped = driver.GetTickCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(3 * Period));
  EXPECT_EQ(driver.GetTickCount(), stopped);

  // A new first instance starts it again.
  driver.Register(&a.Face);
  EXPECT_TRUE(driver.IsRunning());
  driver.Unregister(&a.Face);
  EXPECT_FALSE(driver.IsRunning());
}

// One tick: the queue first, then each instance's ProcessUpdate and OnTimer
// (a quiet gesture closed, a requested latency reported), all on the
// driver's thread under the GUI lock.
TEST_F(GuiTickThread, TickRunsTheQueueAndEachInstanceUnderTheGuiLock) {
  TickedInstance instance;
  Request request;
  PlatformSetTestClock(&TestClock);
  TestNow = 1000;
  instance.Face.BeginTouch(3);
  TestNow = 1000 + 2 * YAudioPluginInterface::TouchTimeout;
  instance.Face.LatencyChangedRequest.store(YAudioPluginInterface::LatencyReportAlways);
  const int32_t reportsBefore = instance.Face.Reports.load();
  request.Post();

  YGuiTick driver(Period);
  driver.Register(&instance.Face);
  const bool ran = WaitUntil([&] { return request.Runs.load() == 1 && instance.Plugin->Updates.load() >= 1; });
  const uint64_t ticks = driver.GetTickCount();
  ASSERT_TRUE(WaitUntil([&] { return driver.GetTickCount() >= ticks + 1; }));
  driver.Unregister(&instance.Face);
  PlatformSetTestClock(nullptr);

  ASSERT_TRUE(ran);
  EXPECT_NE(request.Thread.load(), std::this_thread::get_id());
  EXPECT_EQ(instance.Plugin->Thread.load(), request.Thread.load());
  EXPECT_TRUE(instance.Plugin->UnderGuiLock.load());
  EXPECT_EQ(instance.Face.Count("end"), 1) << "the timer closed the quiet gesture";
  EXPECT_EQ(instance.Face.GetTouchedCount(), 0);
  EXPECT_GT(instance.Face.Reports.load(), reportsBefore);
  EXPECT_EQ(instance.Face.LatencyChangedRequest.load(), 0);
}

TEST_F(GuiTickThread, AHostLoopTakesTheTickOverAndHandsItBack) {
  TickedInstance instance;
  Request request;
  YGuiTick driver(Period);
  driver.Register(&instance.Face);
  ASSERT_TRUE(WaitUntil([&] { return driver.GetTickCount() >= 1; }));

  driver.SetHostDriven(true);
  EXPECT_TRUE(driver.IsHostDriven());
  EXPECT_FALSE(driver.IsRunning());
  const uint64_t ticks = driver.GetTickCount();
  request.Post();
  std::this_thread::sleep_for(std::chrono::milliseconds(3 * Period));
  EXPECT_EQ(driver.GetTickCount(), ticks) << "no thread ticks while the host drives";
  EXPECT_EQ(request.Runs.load(), 0);

  // The host's own tick, on its thread.
  driver.Tick();
  EXPECT_EQ(driver.GetTickCount(), ticks + 1);
  EXPECT_EQ(request.Runs.load(), 1);
  EXPECT_EQ(request.Thread.load(), std::this_thread::get_id());
  EXPECT_EQ(instance.Plugin->Thread.load(), std::this_thread::get_id());

  // A new instance while the host drives starts no thread.
  TickedInstance second;
  driver.Register(&second.Face);
  EXPECT_FALSE(driver.IsRunning());

  driver.SetHostDriven(false);
  EXPECT_TRUE(driver.IsRunning());
  ASSERT_TRUE(WaitUntil([&] { return driver.GetTickCount() >= ticks + 3; }));
  driver.Unregister(&second.Face);
  driver.Unregister(&instance.Face);
  EXPECT_FALSE(driver.IsRunning());
}

// Instances leaving and coming inside a tick: the last one leaving on the tick
// thread ends its loop without joining itself; an instance made meanwhile on
// another thread joins that thread and starts a new one.
TEST_F(GuiTickThread, TheLastInstanceLeavingOnTheTickThreadEndsTheLoop) {
  TickedInstance first, second;
  Request request;
  YGuiTick driver(Period);
  request.Action = [&] {
    driver.Unregister(&first.Face);
    driver.Unregister(&second.Face);
  };
  // Posted first, so that the first tick's queue run comes before any update.
  request.Post();
  driver.Register(&first.Face);
  driver.Register(&second.Face);
  ASSERT_TRUE(WaitUntil([&] { return request.Runs.load() == 1; }));
  ASSERT_TRUE(WaitUntil([&] { return !driver.IsRunning(); }));
  EXPECT_EQ(driver.GetRegisteredCount(), 0);
  EXPECT_EQ(first.Plugin->Updates.load(), 0) << "instances that left in the queue's run get no update";
  EXPECT_EQ(second.Plugin->Updates.load(), 0);

  driver.Register(&first.Face);
  EXPECT_TRUE(driver.IsRunning());
  ASSERT_TRUE(WaitUntil([&] { return first.Plugin->Updates.load() >= 1; }));

  // Leaving and coming back within one run of the queue keeps the thread.
  request.Action = [&] {
    driver.Unregister(&first.Face);
    driver.Register(&first.Face);
  };
  request.Post();
  ASSERT_TRUE(WaitUntil([&] { return request.Runs.load() == 2; }));
  const int32_t updates = first.Plugin->Updates.load();
  ASSERT_TRUE(WaitUntil([&] { return first.Plugin->Updates.load() >= updates + 2; }));
  EXPECT_TRUE(driver.IsRunning());
  driver.Unregister(&first.Face);
  EXPECT_FALSE(driver.IsRunning());
}

// Many instances coming and going on several threads while the driver ticks.
TEST_F(GuiTickThread, ConcurrentJoinsAndLeavesKeepThreadAndListInStep) {
  constexpr int32_t Workers = 4;
  constexpr int32_t Rounds = 50;
  std::vector<std::unique_ptr<TickedInstance>> instances;
  for (int32_t i = 0; i < Workers; ++i) instances.push_back(std::make_unique<TickedInstance>());
  YGuiTick driver(1);
  std::vector<std::thread> workers;
  for (int32_t i = 0; i < Workers; ++i) {
    workers.emplace_back([&, i] {
      for (int32_t round = 0; round < Rounds; ++round) {
        driver.Register(&instances[size_t(i)]->Face);
        std::this_thread::yield();
        driver.Unregister(&instances[size_t(i)]->Face);
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(driver.GetRegisteredCount(), 0);
  EXPECT_FALSE(driver.IsRunning());
}

// The library's own driver follows the instances that host adapters put on
// its list; the last one going leaves no thread behind.
TEST_F(GuiTickThread, TheGlobalDriverFollowsJoinAndLeave) {
  YGuiTick& driver = YGuiTick::GetGlobal();
  EXPECT_EQ(driver.GetPeriod(), YAudioPluginInterface::TouchTimerPeriod);
  ASSERT_EQ(driver.GetRegisteredCount(), 0) << "plain tests put no instance on the list";
  auto instance = std::make_unique<TickedInstance>();
  const int32_t before = SettledThreadsOfProcess();
  instance->Face.JoinGuiTick();
  EXPECT_TRUE(instance->Face.IsOnGuiTick());
  EXPECT_TRUE(driver.IsRegistered(&instance->Face));
  EXPECT_TRUE(driver.IsRunning());
  // One thread more; waited for, since a thread that another part of the
  // process starts or ends at the same moment is listed for a while too.
  EXPECT_TRUE(WaitUntil([&] { return ThreadsOfProcess() == before + 1; }));
  ASSERT_TRUE(WaitUntil([&] { return instance->Plugin->Updates.load() >= 1; }));

  // Destroying the instance takes it off the list and stops the thread.
  instance.reset();
  EXPECT_EQ(driver.GetRegisteredCount(), 0);
  EXPECT_FALSE(driver.IsRunning());
  EXPECT_TRUE(WaitUntil([&] { return ThreadsOfProcess() == before; }));
}

// Another instance keeps the tick running while one goes: the one global
// queue may still hold the leaving plug-in's posted events, so its modules
// and events go under the tick's lock, never while a tick runs them.
TEST_F(GuiTickThread, AnInstanceGoesUnderTheTickLockWhileAnotherKeepsTheTick) {
  TickedInstance staying;
  staying.Face.JoinGuiTick();
  auto leaving = std::make_unique<TickedInstance>();
  leaving->Face.JoinGuiTick();
  ASSERT_TRUE(WaitUntil([&] { return leaving->Plugin->Updates.load() >= 1; }));
  bool deinitialized = false;
  bool destroyed = false;
  leaving->Plugin->DeinitializedUnderGuiLock = &deinitialized;
  leaving->Plugin->DestroyedUnderGuiLock = &destroyed;
  leaving.reset();
  EXPECT_TRUE(deinitialized);
  EXPECT_TRUE(destroyed);
  EXPECT_TRUE(YGuiTick::GetGlobal().IsRunning()) << "the staying instance keeps the tick";
  staying.Face.LeaveGuiTick();
}

}  // namespace GuiTickTest
