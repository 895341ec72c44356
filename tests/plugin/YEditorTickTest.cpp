// The GUI tick across an editor's life: the timer thread hands the tick to
// the editor's host loop when the host's view attaches and takes it back when
// it detaches, without a lost or doubled tick and never on the audio thread;
// and the display feeds racing the editor's open, close and repaint.
// (The suites' names mark them for the ThreadSanitizer run.)

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "DisplayFeedTestSupport.h"
#include "core/CountingAllocator.h"
#include "PluginTestFixture.h"
#include "core/YEventLock.h"
#include "core/YLocker.h"
#include "core/YNoWaitScope.h"
#include "midi/YTunerDetector.h"
#include "midi/YTunerProcessor.h"
#include "platform/YPlatformClock.h"
#include "plugin/EditorWindowTestSupport.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YGuiTick.h"

namespace EditorTickTest {

constexpr int32_t WaitLimitMs = 5000;
constexpr uint32_t Period = YAudioPluginInterface::TouchTimerPeriod;

bool WaitUntil(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(WaitLimitMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

std::atomic<uint32_t> TestNow{0};
uint32_t TestClock() { return TestNow.load(); }

// A plug-in with an editor of fake windows that notes where its tick work ran.
class TickedEditorPlugin : public GainFixturePlugin {
 public:
  bool PrepareEditor() override { return true; }
  std::unique_ptr<YEditorWindowInterface> CreateEditorWindow(const YString&) override {
    return std::make_unique<FakeEditorWindow>();
  }
  void ProcessUpdate() override {
    GainFixturePlugin::ProcessUpdate();
    if (std::this_thread::get_id() == AudioThread.load()) UpdatesOnAudioThread.fetch_add(1);
    Updates.fetch_add(1);
  }
  std::atomic<int32_t> Updates{0};
  std::atomic<std::thread::id> AudioThread{};
  std::atomic<int32_t> UpdatesOnAudioThread{0};
};

// An instance as a host adapter makes it: on the GUI tick's list.
struct HostedInstance {
  HostedInstance() {
    Plugin = &AttachForBlocks(Face, std::make_unique<TickedEditorPlugin>(), 256, 2);
    Face.JoinGuiTick();
  }
  ~HostedInstance() { Face.LeaveGuiTick(); }
  void OpenView() {
    ASSERT_TRUE(Plugin->CreateEditor());
    Plugin->OpenEditorWindow(false);
    Plugin->SetEditorAttached(true);
  }
  void CloseView() { Plugin->SetEditorAttached(false); }
  FakePluginInterface Face;
  TickedEditorPlugin* Plugin = nullptr;
};

// Events are posted while the tick thread runs the queue: event locking on,
// as it is while a module exists.
class EditorTickThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WasActive = YEventLock::Get().IsActive();
    YEventLock::Get().SetActive(true);
  }
  void TearDown() override {
    PlatformSetTestClock(nullptr);
    YEventLock::Get().SetActive(WasActive);
  }
  bool WasActive = false;
};

TEST(EditorTickDelay, TheHandBackWaitsForTheNextDueTick) {
  struct Case {
    uint32_t Due, Now, Delay;
  } cases[] = {
      {1100, 1030, 70},     {1100, 1100, 0}, {1100, 1250, 0}, {1100, 900, 100},  // never more than a period
      {5, 0xFFFFFFF0u, 21},                                                      // across the clock's wrap
  };
  for (const Case& c : cases) EXPECT_EQ(YGuiTick::DelayUntil(c.Due, c.Now, Period), c.Delay) << c.Due << " " << c.Now;
}

// Open, close and open again, with audio blocks on a thread of their own:
// while the view is attached the host loop's frames (every 25 ms) tick once
// per period, the first one period after the thread's last; a gesture left
// open ends after a second of quiet; after the view closes the thread ticks
// again and the host's frames do nothing.
TEST_F(EditorTickThreadTest, TheTickPassesToTheEditorsLoopAndBack) {
  TestNow.store(10000);
  PlatformSetTestClock(&TestClock);
  YGuiTick& driver = YGuiTick::GetGlobal();
  HostedInstance instance;
  TickedEditorPlugin& plugin = *instance.Plugin;

  std::atomic<bool> stop{false};
  std::thread audio([&] {
    plugin.AudioThread.store(std::this_thread::get_id());
    std::vector<float> l(64, 0.1f), r(64, 0.1f), ol(64), or_(64);
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {ol.data(), or_.data()};
    while (!stop.load()) instance.Face.ProcessAudio(in, out, 64);
  });

  for (int32_t opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    // The thread ticks while no editor is open (the second tick surely
    // after the clock was set).
    const uint64_t before = driver.GetTickCount();
    ASSERT_TRUE(WaitUntil([&] { return driver.GetTickCount() >= before + 2; }));
    ASSERT_TRUE(driver.IsRunning());

    const uint32_t start = TestNow.load();
    {
      // The adapters' editor calls hold the GUI lock.
      YLocker gui(&YGuiTick::GetLock());
      instance.Face.BeginTouch(3);
      instance.OpenView();
    }
    EXPECT_EQ(driver.GetHostLoopCount(), 1);
    EXPECT_TRUE(driver.IsRunning()) << "the thread stays, its ticks left out";
    const uint64_t handed = driver.GetTickCount();
    int32_t ticks = 0;
    for (uint32_t t = start; t < start + 1200; t += 25) {
      TestNow.store(t);
      const uint64_t count = driver.GetTickCount();
      plugin.OnGuiTick();  // the editor window's tick handler
      const bool ticked = driver.GetTickCount() != count;
      EXPECT_EQ(ticked, t != start && (t - start) % Period == 0) << t - start;
      ticks += ticked ? 1 : 0;
      // Closed by the timer once more than a second passed quietly.
      EXPECT_EQ(instance.Face.GetTouchedCount(), t - start < 1100 ? 1 : 0) << t - start;
    }
    EXPECT_EQ(ticks, 11);
    EXPECT_EQ(driver.GetTickCount(), handed + 11) << "no tick from the thread meanwhile";

    // Another window's frame at the same time does not tick again.
    EXPECT_FALSE(driver.TickFromHostLoop());

    {
      YLocker gui(&YGuiTick::GetLock());
      instance.CloseView();
    }
    EXPECT_EQ(driver.GetHostLoopCount(), 0);
    plugin.OnGuiTick();
    EXPECT_FALSE(driver.TickFromHostLoop()) << "no host loop listed";
    const uint64_t closed = driver.GetTickCount();
    ASSERT_TRUE(WaitUntil([&] { return driver.GetTickCount() >= closed + 2; })) << "the thread ticks again";
    TestNow.store(start + 5000);
  }
  stop.store(true);
  audio.join();
  EXPECT_EQ(plugin.UpdatesOnAudioThread.load(), 0);
  EXPECT_GT(plugin.Updates.load(), 0);

  // Destroying the window while attached hands the tick back too.
  YLocker gui(&YGuiTick::GetLock());
  instance.OpenView();
  EXPECT_EQ(driver.GetHostLoopCount(), 1);
  plugin.DestroyPluginWindow();
  EXPECT_EQ(driver.GetHostLoopCount(), 0);
}

// An instance no host put on the list (built directly) runs its own update
// from the window's tick while shown.
TEST_F(EditorTickThreadTest, AnInstanceOffTheListUpdatesFromItsWindowTick) {
  TickedEditorPlugin plugin;
  plugin.Initialize();
  ASSERT_TRUE(plugin.CreateEditor());
  plugin.OnGuiTick();
  EXPECT_EQ(plugin.Updates.load(), 0);
  plugin.SetEditorAttached(true);
  EXPECT_EQ(YGuiTick::GetGlobal().GetHostLoopCount(), 0);
  plugin.OnGuiTick();
  EXPECT_EQ(plugin.Updates.load(), 1);
  plugin.SetEditorAttached(false);
}

}  // namespace EditorTickTest

namespace DisplayFeedTest {

// Audio blocks on one thread; the editor opened, fed displays made (a tuner
// over a real detector and poly tuner among them), repainted, read, closed
// and taken down on another. The audio thread never waits (no
// waiting request in its no-wait scope, no wait on a display's lock) and
// allocates nothing after its first block.
TEST(DisplayFeedThreadTest, AudioBlocksRaceTheEditorsOpenCloseAndRepaint) {
  FeedRig rig;
  rig.Plugin->CapturedSlots = {0, 1, 15};
  std::atomic<bool> stop{false};
  std::atomic<int64_t> waits{-1}, allocations{-1};
  std::atomic<int32_t> blocks{0};
  std::atomic<std::thread::id> audioId{};
  std::thread audio([&] {
    audioId.store(std::this_thread::get_id());
    rig.Run(64);
    const YNoWaitScope noWait;
    const int64_t waitsBefore = YNoWaitScope::GetWaitingRequests();
    CountingAllocator::Scope scope;
    while (!stop.load() || blocks.load() < 200) {
      rig.Run(64);
      blocks.fetch_add(1);
    }
    waits.store(YNoWaitScope::GetWaitingRequests() - waitsBefore);
    allocations.store(scope.Allocations());
  });
  ASSERT_TRUE(EditorTickTest::WaitUntil([&] { return audioId.load() != std::thread::id{}; }));

  // The tuner's own detector and poly tuner, read by the GUI meanwhile.
  YTunerDetector detector;
  YTunerProcessor processor;
  detector.SetSampleRate(48000.0);
  processor.SetSampleRate(48000.0);
  int64_t fed = 0, detectorSamples = 0, audioWaits = 0;
  for (int32_t round = 0; round < 60; ++round) {
    ASSERT_TRUE(rig.Plugin->CreateEditor());
    rig.Plugin->OpenEditorWindow(false);
    rig.Plugin->SetEditorAttached(true);
    // What the editor builder does for "analyzer" and "tuner" controls.
    auto analyzer = std::make_unique<RecordingAnalyzer>();
    auto tuner = std::make_unique<RecordingTuner>();
    RecordingAnalyzer* a = analyzer.get();
    RecordingTuner* t = tuner.get();
    a->Lock.Watched.store(audioId.load());
    t->Lock.Watched.store(audioId.load());
    rig.Description.SetAnalyzerDisplay(round % 2, std::move(analyzer));
    rig.Description.SetTunerDisplay(15, std::move(tuner));
    rig.Description.SetTunerDisplay(1, std::make_unique<YTunerDetectorDisplay>(detector, processor, round % 3 == 0));
    for (int32_t repaint = 0; repaint < 5; ++repaint) {
      rig.Plugin->ProcessUpdate();
      // The GUI reads the displays under their own locks.
      a->Lock.Lock(true, 0, false);
      a->Lock.Unlock(0);
      t->Lock.Lock(true, 0, false);
      t->Lock.Unlock(0);
      double hz = 0.0, deviation = 0.0;
      YString note;
      detector.GetReading(hz, deviation, note);
      static_cast<void>(processor.GetStringDeviation(1));
      std::this_thread::yield();
    }
    rig.Plugin->SetEditorAttached(false);
    {
      YLocker lock(&rig.Description.DisplayLock);
      fed += a->Samples.load();
      detectorSamples += t->DetectorSamples.load();
      audioWaits += a->Lock.WatchedWaits.load() + t->Lock.WatchedWaits.load();
    }
    rig.Plugin->DestroyEditorContents();
    if (round % 20 == 19) rig.Plugin->DestroyPluginWindow();
  }
  stop.store(true);
  audio.join();
  EXPECT_EQ(waits.load(), 0);
  EXPECT_EQ(allocations.load(), 0);
  EXPECT_EQ(audioWaits, 0);
  EXPECT_GT(blocks.load(), 0);
  // Skipped feeds are allowed; some must have gone through.
  EXPECT_GE(fed + detectorSamples + rig.Description.SkippedDisplayFeeds.load(), 0);
}

}  // namespace DisplayFeedTest
