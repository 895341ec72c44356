#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <optional>
#include <thread>
#include <vector>

#include "PluginTestFixture.h"
#include "platform/YPlatformClock.h"
#include "platform/YPlatformFiber.h"

namespace {

std::atomic<uint32_t> FakeNow{100000};
uint32_t FakeClock() { return FakeNow.load(); }

// Records the undo hook's calls.
class AutomationPlugin : public FixturePlugin {
 public:
  void UndoStore(int32_t index, double oldValue) override { UndoCalls.push_back({index, oldValue}); }
  void CloseUndoGroup() override { ++UndoGroupsClosed; }
  struct UndoCall {
    int32_t Index;
    double Old;
  };
  std::vector<UndoCall> UndoCalls;
  int32_t UndoGroupsClosed = 0;
};

class AutomationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformSetTestClock(&FakeClock);
    Plugin.PluginInterface = &Host;
    Plugin.Initialize();
    // Host changes become ramps (the adapters clear this bit for hosts
    // that deliver sample positions).
    Plugin.HostFlags = 0;
    Plugin.LastBlockTime = FakeNow.load();
  }
  void TearDown() override { PlatformSetTestClock(nullptr); }

  int32_t GainIndex() { return Plugin.IndexOfParameter(&Plugin.Gain); }

  AutomationPlugin Plugin;
  FakePluginInterface Host;
};

// One sub-block as the block path would run it: where it starts, how long
// it is, and the processing value during it.
struct SubBlock {
  int32_t Start;
  int32_t Length;
  double Value;
};

// Runs one block through the interpolation steps as the block path does.
std::vector<SubBlock> RunBlock(YAudioPluginBase& plugin, YParameter& parameter, int32_t blockLength,
                               int32_t modulatorBlock, int32_t smoothStep = 32) {
  std::vector<SubBlock> blocks;
  int32_t maxStep = modulatorBlock;
  int32_t length = plugin.InterpolationPrepare(blockLength, &maxStep, smoothStep);
  int32_t start = 0;
  while (true) {
    blocks.push_back({start, length, parameter.GetProcessingNormalized()});
    start += length;
    const int32_t remaining = blockLength - start;
    const int32_t next = plugin.InterpolationProcess(length, remaining < maxStep ? remaining : maxStep);
    if (remaining <= 0) break;
    length = next;
  }
  plugin.InterpolationFinish();
  return blocks;
}

// ---- host-bound automation ----

TEST_F(AutomationTest, EditedValueGoesToHostInsideAGestureAndToUndo) {
  const int32_t index = GainIndex();
  const double before = Plugin.Gain.GetNormalized();
  Plugin.Gain.SetNormalized(0.75);
  Plugin.Gain.SendChange(true, false, false);

  // No control of the editor holds it: one whole gesture.
  ASSERT_EQ(Host.Calls.size(), 3u);
  EXPECT_EQ(Host.Calls[0].What, "begin");
  EXPECT_EQ(Host.Calls[1].What, "perform");
  EXPECT_EQ(Host.Calls[1].Index, index);
  EXPECT_DOUBLE_EQ(Host.Calls[1].Value, 0.75);
  EXPECT_EQ(Host.Calls[2].What, "end");
  ASSERT_EQ(Plugin.UndoCalls.size(), 1u);
  EXPECT_DOUBLE_EQ(Plugin.UndoCalls[0].Old, before);
  EXPECT_DOUBLE_EQ(Plugin.GetParameterList().GetEntry(index)->LastSent, 0.75);
  EXPECT_FALSE(Plugin.IsAutomationSuspended());

  // The same value again is not sent.
  Plugin.ParameterEdited(index, 0.75 + 1e-9);
  EXPECT_EQ(Host.Calls.size(), 3u);

  // While the editor holds the control pressed, its sends stay one gesture,
  // which the release closes.
  Host.NoteEditorGesture(index, YParameterGestureArgs::GestureBegins);
  Plugin.ParameterEdited(index, 0.5);
  Plugin.ParameterEdited(index, 0.25);
  EXPECT_EQ(Host.Count("begin"), 2);
  EXPECT_EQ(Host.Count("perform"), 3);
  EXPECT_EQ(Host.Count("end"), 1);
  Host.NoteEditorGesture(index, YParameterGestureArgs::GestureEnds);
  Host.EndTouch(index);
  EXPECT_EQ(Host.Count("end"), 2);
  Plugin.ParameterEdited(index, 0.125);
  EXPECT_EQ(Host.Count("end"), 3) << "released: a send is a whole gesture again";
}

// Echo scopes belong to their plug-in and their stack, and one may end while
// newer ones stand: the others stay, and once all ended none is left.
TEST_F(AutomationTest, EchoScopesEndInAnyOrderAndOnlyForTheirPlugin) {
  AutomationPlugin other;
  other.Initialize();
  std::optional<YAutomationEchoScope> first(std::in_place, Plugin);
  std::optional<YAutomationEchoScope> second(std::in_place, other);
  std::optional<YAutomationEchoScope> third(std::in_place, Plugin);
  first.reset();  // the oldest ends first
  EXPECT_TRUE(Plugin.IsAutomationSuspended());
  EXPECT_TRUE(other.IsAutomationSuspended());
  third.reset();
  EXPECT_FALSE(Plugin.IsAutomationSuspended());
  EXPECT_TRUE(other.IsAutomationSuspended());
  {
    const YAutomationEchoScope inner(Plugin);
    second.reset();  // older than the one standing
    EXPECT_TRUE(Plugin.IsAutomationSuspended());
    EXPECT_FALSE(other.IsAutomationSuspended());
  }
  EXPECT_FALSE(Plugin.IsAutomationSuspended());
  EXPECT_FALSE(other.IsAutomationSuspended());
}

// A fiber that makes an echo scope and suspends inside it (a box opened
// while the GUI thread reports to the host), noting whether its plug-in's
// automation was suspended as it started and when it went on.
struct EchoFiber {
  AutomationPlugin* Plugin;
  bool SuspendedAtStart = true;
  bool SuspendedWhenResumed = false;
  static void Run(void* parameter) {
    auto* self = static_cast<EchoFiber*>(parameter);
    self->SuspendedAtStart = self->Plugin->IsAutomationSuspended();
    const YAutomationEchoScope echo(*self->Plugin);
    PlatformSuspendFiber();
    self->SuspendedWhenResumed = self->Plugin->IsAutomationSuspended();
  }
};

// Echo scopes belong to the stack they were made on: while a fiber waits
// inside one, the thread's own edit reaches the host whole and another fiber
// starts outside every scope; the fiber is inside its scope again when it
// goes on, and the scopes end on their own stacks in any order.
TEST_F(AutomationTest, AFiberSuspendedInsideAnEchoScopeHidesNoEditOfTheThread) {
  EchoFiber waiting{&Plugin};
  EchoFiber second{&Plugin};
  PlatformFiber* waitingFiber = PlatformCreateFiber(&EchoFiber::Run, &waiting);
  PlatformFiber* secondFiber = PlatformCreateFiber(&EchoFiber::Run, &second);
  ASSERT_NE(waitingFiber, nullptr);
  ASSERT_NE(secondFiber, nullptr);
  ASSERT_TRUE(PlatformResumeFiber(waitingFiber));
  EXPECT_FALSE(waiting.SuspendedAtStart);
  EXPECT_FALSE(Plugin.IsAutomationSuspended());
  Plugin.Gain.SetNormalized(0.75);
  Plugin.Gain.SendChange(true, false, false);
  EXPECT_EQ(Host.Calls.size(), 3u) << "the edit's begin, perform and end";
  ASSERT_TRUE(PlatformResumeFiber(secondFiber));
  EXPECT_FALSE(second.SuspendedAtStart);
  EXPECT_FALSE(PlatformResumeFiber(waitingFiber));
  EXPECT_TRUE(waiting.SuspendedWhenResumed);
  EXPECT_FALSE(PlatformResumeFiber(secondFiber));
  EXPECT_TRUE(second.SuspendedWhenResumed) << "the older scope's end left the newer one";
  EXPECT_FALSE(Plugin.IsAutomationSuspended());
  PlatformDestroyFiber(waitingFiber);
  PlatformDestroyFiber(secondFiber);
}

TEST_F(AutomationTest, NothingIsSentWhileSuspendedOrBeyondTheHostCount) {
  {
    // An edit the plug-in makes on a thread that reports to the host or runs
    // a settings operation is not published; on another thread it is.
    const YAutomationEchoScope echo(Plugin);
    Plugin.ParameterEdited(GainIndex(), 0.9);
    EXPECT_TRUE(Host.Calls.empty());
    std::thread([&] { Plugin.ParameterEdited(GainIndex(), 0.8); }).join();
    EXPECT_EQ(Host.Count("perform"), 1) << "another thread's edit is published";
  }
  Host.Calls.clear();
  Plugin.UndoCalls.clear();

  // Bypass is listed but not automatable: undo sees it, the host does not.
  const int32_t bypass = Plugin.IndexOfParameter(&Plugin.Bypass);
  ASSERT_GE(bypass, Plugin.GetHostParameterCount());
  Plugin.ParameterEdited(bypass, 1.0);
  EXPECT_TRUE(Host.Calls.empty());
  ASSERT_EQ(Plugin.UndoCalls.size(), 1u);
  EXPECT_EQ(Plugin.UndoCalls[0].Index, bypass);
}

TEST_F(AutomationTest, SendAllAutomationSendsChangedValuesWithoutGestureAndClosesGestures) {
  Plugin.Gain.SetNormalized(0.25);
  Plugin.Level.SetNormalized(0.5);  // unchanged: its default is 0 dB
  Plugin.SendAllAutomation();
  ASSERT_EQ(Host.Calls.size(), 2u);
  EXPECT_EQ(Host.Calls[0].What, "perform-no-gesture");
  EXPECT_EQ(Host.Calls[0].Index, GainIndex());
  EXPECT_EQ(Host.Calls[1].What, "end-all");
  EXPECT_FALSE(Plugin.IsAutomationSuspended());
}

TEST_F(AutomationTest, GestureEndClosesTheUndoGroupAndReachesTheHost) {
  YParameterGestureArgs begin;
  begin.Kind = YParameterGestureArgs::GestureBegins;
  Plugin.Gain.SendGesture(begin);
  YParameterGestureArgs end;
  end.Kind = YParameterGestureArgs::GestureEnds;
  Plugin.Gain.SendGesture(end);
  EXPECT_EQ(Host.Count("touch"), 2);
  EXPECT_EQ(Plugin.UndoGroupsClosed, 1);
}

// ---- ramps ----

struct SplitCase {
  const char* Name;
  int32_t ModulatorBlock;
  std::vector<int32_t> Ends;  // sub-block ends up to and including the point
  double FractionAfterFirst;  // of the way from old to new value in the second sub-block
};

class RampSplitTest : public AutomationTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(RampSplitTest, PointAt100InA256Block) {
  const SplitCase& c = GetParam();
  const double from = Plugin.Gain.GetProcessingNormalized();
  const double to = 0.9;
  Plugin.SetParameterFromHost(100, GainIndex(), to);
  EXPECT_DOUBLE_EQ(Plugin.Gain.GetNormalized(), to);
  EXPECT_DOUBLE_EQ(Plugin.Gain.GetProcessingNormalized(), from);

  const std::vector<SubBlock> blocks = RunBlock(Plugin, Plugin.Gain, 256, c.ModulatorBlock);
  std::vector<int32_t> ends;
  for (const SubBlock& b : blocks) {
    if (b.Start < 100) ends.push_back(b.Start + b.Length);
  }
  EXPECT_EQ(ends, c.Ends);
  EXPECT_DOUBLE_EQ(blocks[0].Value, from);
  EXPECT_NEAR(blocks[1].Value, from + c.FractionAfterFirst * (to - from), 1e-12);
  for (const SubBlock& b : blocks) {
    if (b.Start >= 100) {
      EXPECT_NEAR(b.Value, to, 1e-12) << "sub-block at " << b.Start;
    }
  }
  EXPECT_EQ(blocks.back().Start + blocks.back().Length, 256);
  EXPECT_EQ(Plugin.GetActiveRampCount(), 0);
  EXPECT_EQ(Plugin.SplitBlockLength, 0);
}

INSTANTIATE_TEST_SUITE_P(Splits, RampSplitTest,
                         ::testing::Values(SplitCase{"Large", 256, {100}, 1.0}, SplitCase{"Larger", 1024, {100}, 1.0},
                                           SplitCase{"Small", 64, {64, 100}, 0.64}),
                         [](const ::testing::TestParamInfo<SplitCase>& info) { return info.param.Name; });

TEST_F(AutomationTest, LaterArrivingEarlierPointDropsTheLaterOne) {
  const double from = Plugin.Gain.GetProcessingNormalized();
  Plugin.SetParameterFromHost(100, GainIndex(), 0.8);
  Plugin.SetParameterFromHost(50, GainIndex(), 0.6);
  const YParameterRamp* ramp = Plugin.FindRamp(GainIndex());
  ASSERT_NE(ramp, nullptr);
  ASSERT_EQ(ramp->Count, 2);
  EXPECT_EQ(ramp->Points[0].Position, 0);
  EXPECT_DOUBLE_EQ(ramp->Points[0].Value, from);
  EXPECT_EQ(ramp->Points[1].Position, 50);
  EXPECT_DOUBLE_EQ(ramp->Points[1].Value, 0.6);
}

TEST_F(AutomationTest, PointsInOrderMakeAStaircase) {
  Plugin.SetParameterFromHost(64, GainIndex(), 0.7);
  Plugin.SetParameterFromHost(128, GainIndex(), 0.3);
  const std::vector<SubBlock> blocks = RunBlock(Plugin, Plugin.Gain, 256, 256);
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(blocks[1].Start, 64);
  EXPECT_NEAR(blocks[1].Value, 0.7, 1e-12);
  EXPECT_EQ(blocks[2].Start, 128);
  EXPECT_NEAR(blocks[2].Value, 0.3, 1e-12);
}

TEST_F(AutomationTest, ChangeAtPositionZeroOrWithoutSampleAccuracyIsImmediate) {
  struct Case {
    const char* Name;
    int32_t Position;
    bool SampleAccurate;
    bool NotProcessing;
  } cases[] = {
      {"position 0", 0, true, false},
      {"negative position", -5, true, false},
      {"not sample accurate", 100, false, false},
      {"not processing", 100, true, true},
  };
  double value = 0.6;
  for (const Case& c : cases) {
    Plugin.SampleAccurate = c.SampleAccurate;
    Plugin.NotProcessing = c.NotProcessing;
    value += 0.05;
    Plugin.SetParameterFromHost(c.Position, GainIndex(), value);
    EXPECT_NEAR(Plugin.Gain.GetProcessingNormalized(), value, 1e-12) << c.Name;
    EXPECT_EQ(Plugin.GetActiveRampCount(), 0) << c.Name;
  }
}

TEST_F(AutomationTest, ValueEqualToProcessingValueMakesNoRecord) {
  const double current = Plugin.Gain.GetProcessingNormalized();
  Plugin.SetParameterEdited(100, GainIndex(), current + 1e-9);
  EXPECT_EQ(Plugin.GetActiveRampCount(), 0);
}

TEST_F(AutomationTest, HostChangesAtOnceFlagSkipsTheRamp) {
  Plugin.HostFlags = YAudioPluginBase::HostChangesAtOnce;
  Plugin.SetParameterFromHost(100, GainIndex(), 0.2);
  EXPECT_NEAR(Plugin.Gain.GetProcessingNormalized(), 0.2, 1e-12);
  EXPECT_EQ(Plugin.GetActiveRampCount(), 0);
}

TEST_F(AutomationTest, EndOfBlockPositionRampsToTheEndOfTheNextBlock) {
  const double from = Plugin.Gain.GetProcessingNormalized();
  Plugin.SetParameterFromHost(YAudioPluginBase::EndOfBlock, GainIndex(), 1.0);
  const std::vector<SubBlock> blocks = RunBlock(Plugin, Plugin.Gain, 128, 32);
  ASSERT_EQ(blocks.size(), 4u);
  for (size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_NEAR(blocks[i].Value, from + (1.0 - from) * double(i) / 4.0, 1e-12) << i;
  }
  // The last step reaches the value at the block end.
  EXPECT_NEAR(Plugin.Gain.GetProcessingNormalized(), 1.0, 1e-12);
  EXPECT_EQ(Plugin.GetActiveRampCount(), 0);
}

TEST_F(AutomationTest, PointsBeyondTheBlockCarryIntoTheNextBlock) {
  Plugin.SetParameterFromHost(300, GainIndex(), 1.0);
  RunBlock(Plugin, Plugin.Gain, 256, 256);
  const YParameterRamp* ramp = Plugin.FindRamp(GainIndex());
  ASSERT_NE(ramp, nullptr);
  EXPECT_EQ(ramp->Points[1].Position, 44);
  const std::vector<SubBlock> next = RunBlock(Plugin, Plugin.Gain, 256, 256);
  EXPECT_EQ(next[0].Length, 44);
  EXPECT_NEAR(next[1].Value, 1.0, 1e-12);
}

TEST_F(AutomationTest, FullRecordReplacesItsLastPoint) {
  for (int32_t i = 1; i <= 70; ++i) Plugin.SetParameterEdited(i, GainIndex(), double(i % 2));
  const YParameterRamp* ramp = Plugin.FindRamp(GainIndex());
  ASSERT_NE(ramp, nullptr);
  EXPECT_EQ(ramp->Count, 64);
  EXPECT_EQ(ramp->Points[63].Position, 70);
  for (int32_t i = 1; i < 64; ++i) EXPECT_LT(ramp->Points[i - 1].Position, ramp->Points[i].Position);
}

TEST_F(AutomationTest, RampRecordsAreRecycled) {
  Plugin.Setup_Locked();
  const int32_t records = Plugin.GetActiveRampCount() + Plugin.GetFreeRampCount();
  for (int32_t block = 0; block < 20; ++block) {
    Plugin.SetParameterFromHost(10, GainIndex(), block % 2 != 0 ? 0.2 : 0.8);
    Plugin.SetParameterFromHost(20, Plugin.IndexOfParameter(&Plugin.Mix), block % 2 != 0 ? 0.1 : 0.9);
    RunBlock(Plugin, Plugin.Gain, 64, 64);
  }
  EXPECT_EQ(Plugin.GetActiveRampCount() + Plugin.GetFreeRampCount(), records);
}

TEST_F(AutomationTest, CancelAndClearMoveRecordsToTheFreeList) {
  Plugin.SetParameterFromHost(100, GainIndex(), 0.9);
  Plugin.SetParameterFromHost(100, Plugin.IndexOfParameter(&Plugin.Mix), 0.1);
  ASSERT_EQ(Plugin.GetActiveRampCount(), 2);
  Plugin.CancelRamp(GainIndex());
  EXPECT_EQ(Plugin.FindRamp(GainIndex()), nullptr);
  EXPECT_EQ(Plugin.GetActiveRampCount(), 1);
  Plugin.ClearPendingRamps();
  EXPECT_EQ(Plugin.GetActiveRampCount(), 0);
}

TEST_F(AutomationTest, ReinitializeResetsRampsToTheirTargetAtTheNextBlock) {
  Plugin.SetParameterFromHost(100, GainIndex(), 0.9);
  Plugin.Reinitialize();
  int32_t maxStep = 256;
  EXPECT_EQ(Plugin.InterpolationPrepare(256, &maxStep, 32), 256);
  EXPECT_NEAR(Plugin.Gain.GetProcessingNormalized(), 0.9, 1e-12);
  EXPECT_EQ(Plugin.GetActiveRampCount(), 0);
}

// A reset request that meets no ramp is taken by that block all the same: a
// ramp the host starts later runs as it would have without the request (the
// same sub-blocks and values), rather than being snapped to its target.
TEST_F(AutomationTest, ResetRequestMetByAnEmptyBlockLeavesLaterRampsAlone) {
  std::vector<std::vector<SubBlock>> runs;
  for (const bool reset : {false, true}) {
    SCOPED_TRACE(reset ? "reset requested" : "no request");
    AutomationPlugin plugin;
    // As the fixture's plug-in is set up.
    plugin.PluginInterface = &Host;
    plugin.Initialize();
    plugin.HostFlags = 0;
    plugin.LastBlockTime = FakeNow.load();
    if (reset) plugin.Reinitialize();
    const std::vector<SubBlock> empty = RunBlock(plugin, plugin.Gain, 256, 256);
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].Length, 256);
    plugin.SetParameterFromHost(100, plugin.IndexOfParameter(&plugin.Gain), 0.9);
    runs.push_back(RunBlock(plugin, plugin.Gain, 256, 256));
    EXPECT_GT(runs.back().size(), 1u);
  }
  ASSERT_EQ(runs[0].size(), runs[1].size());
  for (size_t i = 0; i < runs[0].size(); ++i) {
    EXPECT_EQ(runs[1][i].Start, runs[0][i].Start);
    EXPECT_EQ(runs[1][i].Length, runs[0][i].Length);
    EXPECT_EQ(runs[1][i].Value, runs[0][i].Value);
  }
}

// While another thread holds the set-up or the processing lock, a host change
// from a thread that runs blocks only tries the lock and is kept for the next
// block, never applied under the other thread's feet nor dropped; one from a
// thread that runs no blocks waits for the lock and is applied when it is free.
TEST_F(AutomationTest, HostChangeWhileAnotherThreadHoldsALock) {
  struct Case {
    const char* Name;
    YCriticalSection& Lock;
  };
  const Case cases[] = {{"set-up lock", Plugin.GetSetupLock()}, {"processing lock", Plugin.GetProcessingLock()}};
  double value = 0.9;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    std::thread other([&] {
      c.Lock.Enter();
      held = true;
      while (!release) std::this_thread::yield();
      c.Lock.Leave();
    });
    while (!held) std::this_thread::yield();
    const double before = Plugin.Gain.GetNormalized();
    value += 0.02;
    std::thread block([&] {
      YAudioPluginBase::MarkBlockThread();
      Plugin.SetParameterFromHost(10, GainIndex(), value);
    });
    block.join();
    EXPECT_DOUBLE_EQ(Plugin.Gain.GetNormalized(), before);
    EXPECT_TRUE(Plugin.HasPendingHostValues());
    value += 0.02;
    std::atomic<bool> applied{false};
    std::thread waiting([&] {
      Plugin.SetParameterFromHost(10, GainIndex(), value);
      applied = true;
    });
    release = true;
    other.join();
    waiting.join();
    EXPECT_TRUE(applied);
    EXPECT_DOUBLE_EQ(Plugin.Gain.GetNormalized(), value);
    // The waiting thread's later value replaced the one kept for the block:
    // the next block leaves it.
    Plugin.ApplyPendingHostValues();
    EXPECT_DOUBLE_EQ(Plugin.Gain.GetNormalized(), value);
  }
}

TEST_F(AutomationTest, HostOnlySeesItsOwnIndexes) {
  const int32_t bypass = Plugin.IndexOfParameter(&Plugin.Bypass);
  Plugin.SetParameterFromHost(0, bypass, 1.0);
  EXPECT_FALSE(Plugin.Bypass.IsOn());
  Plugin.SetParameterFromHost(0, -1, 1.0);
  Plugin.SetParameterFromHost(0, 1000, 1.0);
}

TEST_F(AutomationTest, HostChangeUpdatesTheCachedHostValue) {
  // After the host moved Gain, a user edit back to the old value must be sent.
  const double old = Plugin.Gain.GetNormalized();
  Plugin.SetParameterFromHost(0, GainIndex(), 0.9);
  Plugin.ParameterEdited(GainIndex(), old);
  EXPECT_EQ(Host.Count("perform"), 1);
}

TEST_F(AutomationTest, ControllerChangesRampWhileAudioRunsAndApplyAtOnceOtherwise) {
  Plugin.ControllerRampLength = 960;
  Plugin.LastBlockTime = FakeNow.load() - 10;
  Plugin.SetParameterFromController(GainIndex(), 0.3);
  const YParameterRamp* ramp = Plugin.FindRamp(GainIndex());
  ASSERT_NE(ramp, nullptr);
  EXPECT_EQ(ramp->Points[1].Position, 960);

  // Audio stopped: the ramp goes and the value applies at once.
  FakeNow += 5000;
  Plugin.SetParameterFromController(GainIndex(), 0.4);
  EXPECT_EQ(Plugin.GetActiveRampCount(), 0);
  EXPECT_NEAR(Plugin.Gain.GetProcessingNormalized(), 0.4, 1e-12);
}

TEST_F(AutomationTest, ValueChangedEventOfARegisteredParameterBecomesARamp) {
  Plugin.ControllerRampLength = 480;
  Plugin.Gain.SetNormalized(0.1);
  Plugin.Gain.SendChange(false, false, false);
  const YParameterRamp* ramp = Plugin.FindRamp(GainIndex());
  ASSERT_NE(ramp, nullptr);
  EXPECT_EQ(ramp->Points[1].Position, 480);
  EXPECT_NEAR(ramp->Points[1].Value, 0.1, 1e-12);
}

TEST_F(AutomationTest, PositionScaleAndOffsetApplyToRampPoints) {
  Plugin.PositionScale = 4;
  Plugin.PositionOffset = 7;
  Plugin.SetParameterFromHost(25, GainIndex(), 0.9);
  ASSERT_NE(Plugin.FindRamp(GainIndex()), nullptr);
  EXPECT_EQ(Plugin.FindRamp(GainIndex())->Points[1].Position, 107);
}

// ---- pending MIDI ----

TEST_F(AutomationTest, MIDIEventsArePackedWithScaledPositions) {
  Plugin.PositionScale = 2;
  Plugin.PositionOffset = 3;
  const uint8_t noteOn[4] = {0x91, 60, 100, 0};
  Plugin.ScheduleMIDIEvent(10, noteOn);
  ASSERT_EQ(Plugin.GetPendingMIDICount(), 1);
  const uint64_t event = Plugin.GetPendingMIDIEvents()[0];
  EXPECT_EQ(YAudioPluginBase::GetMIDIEventPosition(event), 23);
  EXPECT_EQ(event >> 32, 0x00643C91u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(Plugin.GetPendingMIDIEvents()) % 32, 0u);
}

TEST_F(AutomationTest, MIDIListGrowsByPowersOfTwo) {
  const uint8_t message[4] = {0xB0, 1, 64, 0};
  for (int32_t i = 0; i < 100; ++i) Plugin.ScheduleMIDIEvent(i, message);
  EXPECT_EQ(Plugin.GetPendingMIDICount(), 100);
  EXPECT_EQ(Plugin.GetPendingMIDICapacity(), 128);
}

TEST_F(AutomationTest, MIDIOverflowKeepsEveryNoteOff) {
  Plugin.Setup_Locked();
  const int32_t capacity = Plugin.GetPendingMIDICapacity();
  // 1025 events: note-ons with a note-off (both forms) every fifth event.
  int32_t noteOffs = 0;
  for (int32_t i = 0; i < 1025; ++i) {
    const uint8_t note = uint8_t(i % 128);
    const uint8_t channel = uint8_t((i / 128) % 16);
    uint8_t message[4] = {uint8_t(0x90 | channel), note, 100, 0};
    if (i % 5 == 0) {
      if (i % 10 == 0) {
        message[0] = uint8_t(0x80 | channel);
      } else {
        message[2] = 0;
      }
      ++noteOffs;
    }
    Plugin.ScheduleMIDIEvent(i, message);
  }
  ASSERT_EQ(Plugin.GetPendingMIDICount(), 1025);

  // The 1026th event cuts the list back to its note-offs first.
  const uint8_t late[4] = {0x90, 1, 1, 0};
  Plugin.ScheduleMIDIEvent(2000, late);
  ASSERT_EQ(Plugin.GetPendingMIDICount(), noteOffs + 1);
  for (int32_t i = 0; i < noteOffs; ++i) {
    const uint64_t event = Plugin.GetPendingMIDIEvents()[i];
    const uint8_t status = YAudioPluginBase::GetMIDIEventByte(event, 0) & 0xf0;
    EXPECT_TRUE(status == 0x80 || YAudioPluginBase::GetMIDIEventByte(event, 2) == 0) << i;
    EXPECT_EQ(YAudioPluginBase::GetMIDIEventPosition(event), i * 5);
  }
  EXPECT_EQ(YAudioPluginBase::GetMIDIEventPosition(Plugin.GetPendingMIDIEvents()[noteOffs]), 2000);
  // Set-up reserved the room: nothing grew.
  EXPECT_EQ(Plugin.GetPendingMIDICapacity(), capacity);
}

TEST_F(AutomationTest, MIDIListFullOfNoteOffsStaysBounded) {
  Plugin.Setup_Locked();
  const int32_t capacity = Plugin.GetPendingMIDICapacity();
  // Every channel and note twice, as note-offs: only distinct ones are kept
  // once the list is over its limit, and none is lost.
  for (int32_t round = 0; round < 2; ++round) {
    for (int32_t slot = 0; slot < 2048; ++slot) {
      const uint8_t message[4] = {uint8_t(0x80 | (slot >> 7)), uint8_t(slot & 0x7f), 0, 0};
      Plugin.ScheduleMIDIEvent(slot, message);
    }
  }
  const uint8_t noteOn[4] = {0x90, 60, 100, 0};
  Plugin.ScheduleMIDIEvent(0, noteOn);
  EXPECT_EQ(Plugin.GetPendingMIDICount(), 2048);
  std::vector<bool> seen(2048, false);
  for (int32_t i = 0; i < Plugin.GetPendingMIDICount(); ++i) {
    const uint64_t event = Plugin.GetPendingMIDIEvents()[i];
    const int32_t slot = ((YAudioPluginBase::GetMIDIEventByte(event, 0) & 15) << 7) |
                         YAudioPluginBase::GetMIDIEventByte(event, 1);
    EXPECT_FALSE(seen[size_t(slot)]);
    seen[size_t(slot)] = true;
  }
  EXPECT_EQ(Plugin.GetPendingMIDICapacity(), capacity);
}

class ListeningPlugin : public FixturePlugin {
 public:
  void ReceiveScheduledMIDIEvent(int32_t position, const uint8_t* message) override {
    Heard.push_back({position, message[0]});
  }
  std::vector<std::pair<int32_t, uint8_t>> Heard;
};

TEST(AutomationMIDIListener, ListenerHearsUnscaledEventsOnlyWhileItsFlagIsSet) {
  ListeningPlugin plugin;
  plugin.PositionScale = 2;
  const uint8_t message[4] = {0x90, 60, 1, 0};
  plugin.ScheduleMIDIEvent(5, message);
  EXPECT_TRUE(plugin.Heard.empty());
  plugin.MIDIListenerFlag = true;
  plugin.ScheduleMIDIEvent(7, message);
  ASSERT_EQ(plugin.Heard.size(), 1u);
  EXPECT_EQ(plugin.Heard[0].first, 7);
  EXPECT_EQ(plugin.GetPendingMIDICount(), 2);
}

}  // namespace
