// A modulator's block step with a known shape table and a fake transport:
// the phase, the phase-sync groups, host sync, MIDI reset and single shot,
// the modes without input, the link ranges and the preparation step.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <utility>
#include <vector>
#include <atomic>

#include "LFOTestPlugin.h"
#include "core/CountingAllocator.h"
#include "midi/YArp.h"
#include "plugin/YPhaseSyncGroup.h"

namespace {

using LFO = YAudioPlugin::YLFO;
constexpr int32_t kSize = YSignalGenerator::TableSize;

// Fills the table (and its guard point) with the ramp t[i] = i / 8192, so
// that the shape value is the wrapped phase.
void UseRamp(LFO& lfo) {
  for (int32_t i = 0; i <= kSize; ++i) lfo.ShapeGenerator.Table[i] = float(i) / float(kSize);
  lfo.ShapeGenerator.RenderPending = false;
}

void UseConstant(LFO& lfo, float value) {
  for (int32_t i = 0; i <= kSize; ++i) lfo.ShapeGenerator.Table[i] = value;
  lfo.ShapeGenerator.RenderPending = false;
}

YTransportInfo Playing(double tempo, double position) {
  YTransportInfo transport;
  transport.Tempo = tempo;
  transport.Position = position;
  transport.Flags = 0x01;
  return transport;
}

class LFOProcessTest : public LFOTest {
 protected:
  explicit LFOProcessTest(int32_t inputs = 1) : Plugin(2, inputs) {
    Plugin.Initialize();
    Prepare(Plugin, 48000.0);
    for (int32_t i = 0; i < 2; ++i) {
      UseRamp(Plugin.Lfo(i));
      Plugin.Lfo(i).Frequency.GetDoubleValue().SetNumber(1.0);
    }
  }
  // One sub-block as the plug-in core runs it: groups restarted, then every
  // modulator in order.
  void Block(int32_t n) {
    Plugin.GetSettingsContext().RestartPhaseGroups();
    for (int32_t i = 0; i < 2; ++i) Plugin.Lfo(i).Process(nullptr, n, 2);
  }
  LFOPlugin Plugin;
};

TEST(LFOShapeLookup, InterpolatesAndWrapsAndReadsNonFinitePhasesAsZero) {
  static float table[kSize + 3];
  float* t = table + 1;
  for (int32_t i = 0; i <= kSize; ++i) t[i] = float(i % 7) - 3.0f;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double X;
    float Expected;
  } cases[] = {
      {0.0, t[0]},
      {1.0, t[0]},
      {-0.25, t[6144]},
      {2.5, t[4096]},
      {8191.0 / 8192.0, t[8191]},
      {(100.5) / 8192.0, t[100] + 0.5f * (t[101] - t[100])},
      {1.0 - 1e-17, t[0]},
      // far phases, below and above 2^52, either side of 0
      {-3.75, t[2048]},
      {1099511627776.25, t[2048]},
      {-1099511627776.75, t[2048]},
      {1e17, t[0]},
      {-1e300, t[0]},
      {nan, t[0]},
      {inf, t[0]},
      {-inf, t[0]},
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(LFO::LookupShape(t, c.X), c.Expected) << c.X;
}

// The block's own phase, already wrapped, reads the same value without the
// wrap: bit for bit over 0..1, its ends and the points between table steps.
TEST(LFOShapeLookup, AWrappedPhaseReadsWhatTheWrapReads) {
  static float table[kSize + 1];
  for (int32_t i = 0; i <= kSize; ++i) table[i] = std::sin(0.37f * float(i)) * float(i % 5);
  std::vector<double> phases = {0.0, -0.0, 1.0, 1.0 - 1e-17, std::nextafter(1.0, 0.0), 0.5, 8191.5 / 8192.0};
  for (int32_t k = 0; k < 1000; ++k) phases.push_back(double(k) * 0.001234567);
  for (double x : phases) {
    const float wrapped = LFO::LookupWrappedShape(table, x);
    const float full = LFO::LookupShape(table, x);
    EXPECT_EQ(std::memcmp(&wrapped, &full, sizeof(float)), 0) << x;
  }
}

// The modulators' floor gives the library's for every kind of number: whole
// and not, either side of 0, -0, beyond 2^52, infinite and NaN.
TEST(LFOFloor, MatchesTheLibrarysFloor) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double cases[] = {0.0,  -0.0,  0.25, -0.25, 3.0, -3.0, 2.75, -2.75, 4503599627370495.5, -4503599627370495.5,
                          1e17, -1e17, inf,  -inf,  nan};
  for (const double x : cases) {
    const double floor = LFO::Floor(x);
    if (std::isnan(x)) {
      EXPECT_TRUE(std::isnan(floor));
      continue;
    }
    EXPECT_DOUBLE_EQ(floor, std::floor(x)) << x;
    EXPECT_EQ(std::signbit(floor), std::signbit(std::floor(x))) << x;
  }
}

TEST_F(LFOProcessTest, NormalModeAdvancesByTheBlockAndReadsPhaseZeroFirst) {
  LFO& lfo = Plugin.Lfo(0);
  const int32_t blocks[] = {256, 100, 512, 1};
  double expected = 0.0;
  for (int32_t n : blocks) {
    Block(n);
    EXPECT_NEAR(lfo.ShapePosition.load(), expected, 1e-12) << n;
    expected += n / 48000.0;
  }
  EXPECT_NEAR(lfo.ModulatorPhase - 1.0, expected, 1e-12);
}

TEST_F(LFOProcessTest, AGroupsFollowerTakesItsLeadersSpeedAndPhase) {
  LFO& leader = Plugin.Lfo(0);
  LFO& follower = Plugin.Lfo(1);
  leader.PhaseSyncGroup = follower.PhaseSyncGroup = 2;
  follower.Frequency.GetDoubleValue().SetNumber(3.0);
  follower.ModulatorPhase = 0.3;
  for (int32_t b = 0; b < 4; ++b) {
    const double leaderPhase = leader.ModulatorPhase;
    Block(480);
    // The leader runs unchanged; the follower sits at its phase and speed.
    EXPECT_NEAR(leader.ModulatorPhase, leaderPhase + 0.01, 1e-12) << b;
    EXPECT_NEAR(follower.ShapePosition.load(), leader.ShapePosition.load(), 1e-9) << b;
    EXPECT_NEAR(std::fmod(follower.ModulatorPhase, 1.0), std::fmod(leader.ModulatorPhase, 1.0), 1e-9) << b;
  }
}

TEST_F(LFOProcessTest, HostSyncIgnoresTheGroup) {
  LFO& follower = Plugin.Lfo(1);
  Plugin.Lfo(0).PhaseSyncGroup = follower.PhaseSyncGroup = 1;
  follower.HostSync.Enabled.SetNormalized(1.0);
  follower.HostSync.Phase.GetDoubleValue().SetNumber(0.0);
  Plugin.Transport = Playing(120.0, 1.0);
  Block(480);
  // A quarter note into "1 / 4" (rate 4): one whole cycle.
  EXPECT_DOUBLE_EQ(follower.HostSync.GetRate(), 4.0);
  EXPECT_NEAR(follower.ShapePosition.load(), 0.0, 1e-12);
  EXPECT_NEAR(follower.ModulatorPhase, 1.0 + 480.0 / 24000.0, 1e-12);
}

TEST_F(LFOProcessTest, HostSyncSetsThePhaseFromTheMusicalPosition) {
  LFO& lfo = Plugin.Lfo(0);
  lfo.HostSync.Enabled.SetNormalized(1.0);
  lfo.HostSync.Phase.GetDoubleValue().SetNumber(0.125);
  const struct {
    double Tempo, Position;
    uint8_t Flags;
    double Phase, Increment;
  } cases[] = {
      // playing: p / 4 x 4 + 0.125; 120 bpm x 4 / (240 x 48000) per sample
      {120.0, 0.25, 0x01, 0.375, 1.0 / 24000.0},
      {120.0, 2.5, 0x01, 0.625, 1.0 / 24000.0},
      {90.0, 0.5, 0x01, 0.625, 1.0 / 32000.0},
      // stopped: only the speed follows the tempo
      {120.0, 0.25, 0x00, -1.0, 1.0 / 24000.0},
      // a negative position keeps the phase
      {120.0, -1.0, 0x01, -1.0, 1.0 / 24000.0},
  };
  for (const auto& c : cases) {
    lfo.ModulatorPhase = 0.9;
    Plugin.Transport = YTransportInfo();
    Plugin.Transport.Tempo = c.Tempo;
    Plugin.Transport.Position = c.Position;
    Plugin.Transport.Flags = c.Flags;
    Block(100);
    const double start = c.Phase >= 0.0 ? c.Phase : 0.9;
    EXPECT_NEAR(lfo.ShapePosition.load(), start, 1e-12) << c.Position;
    EXPECT_NEAR(lfo.ModulatorPhase - std::floor(lfo.ModulatorPhase), start + 100.0 * c.Increment, 1e-12) << c.Position;
  }
}

TEST_F(LFOProcessTest, SyncSettingsChangedWhileSyncIsOffRuleTheFirstSyncedBlock) {
  LFO& lfo = Plugin.Lfo(0);
  // Stopped at 120 bpm: a synced block advances by 120 x rate / (240 x 48000)
  // a sample.
  Plugin.Transport = YTransportInfo();
  Plugin.Transport.Tempo = 120.0;
  const struct {
    int32_t Length, Type, Count;
    double Rate;
  } cases[] = {
      {9, 0, 1, 4.0}, {7, 0, 1, 1.0}, {9, 1, 1, 6.0}, {9, 0, 4, 1.0}, {10, 2, 2, 8.0 * 2.0 / 3.0 / 2.0},
  };
  for (const auto& c : cases) {
    lfo.HostSync.Enabled.SetNormalized(0.0);
    Block(100);
    lfo.HostSync.Length.GetSelectionValue().GetStore().Get<int32_t>() = c.Length;
    lfo.HostSync.Type.GetSelectionValue().GetStore().Get<int32_t>() = c.Type;
    lfo.HostSync.Count.GetIntValue().SetNumber(c.Count);
    // Free-running: the own speed of 1 Hz.
    double phase = lfo.ModulatorPhase;
    Block(100);
    EXPECT_NEAR(lfo.ModulatorPhase - phase, 100.0 / 48000.0, 1e-12) << c.Rate;
    lfo.HostSync.Enabled.SetNormalized(1.0);
    phase = lfo.ModulatorPhase;
    Block(100);
    EXPECT_NEAR(lfo.ModulatorPhase - phase, 100.0 * 120.0 * c.Rate / (240.0 * 48000.0), 1e-12) << c.Rate;
    EXPECT_DOUBLE_EQ(lfo.HostSync.GetRate(), c.Rate);
  }
}

TEST_F(LFOProcessTest, MidiResetKeepsTheTempoButNotThePosition) {
  LFO& lfo = Plugin.Lfo(0);
  lfo.TriggerEnabled = true;
  lfo.YMIDITrigger::Phase = 0.5;
  lfo.HostSync.Enabled.SetNormalized(1.0);
  Plugin.Transport = Playing(120.0, 1.3);
  lfo.ModulatorPhase = 0.1;
  Block(240);
  EXPECT_NEAR(lfo.ShapePosition.load(), 0.1, 1e-12);
  EXPECT_NEAR(lfo.ModulatorPhase, 0.11, 1e-12);
  // The reset switch restarts the phase on its rising edge only.
  lfo.MIDIResetParameter.SetNormalized(1.0);
  Block(240);
  EXPECT_NEAR(lfo.ShapePosition.load(), 0.5, 1e-12);
  Block(240);
  EXPECT_NEAR(lfo.ShapePosition.load(), 0.51, 1e-12);
}

TEST_F(LFOProcessTest, SingleShotHoldsTheLastPointOrReturnsToTheFirst) {
  // The ramp's value reaches the target through mode 4 (0 .. 1): 0.5 l + 0.5.
  const struct {
    bool Reset;
    double Target;
  } cases[] = {{false, 0.5 + 0.5 * 8191.0 / 8192.0}, {true, 0.5}};
  LFO& lfo = Plugin.Lfo(0);
  YParameterLink& link = AddLink(lfo, Plugin.IndexOf(Plugin.Mix));
  link.Value.GetDoubleValue().SetNumber(0.0);
  for (const auto& c : cases) {
    lfo.TriggerEnabled = true;
    lfo.SingleShot = true;
    lfo.SingleShotReset = c.Reset;
    lfo.ModulatorPhase = 0.0;
    Block(480);
    EXPECT_NEAR(Plugin.Mix.GetNormalized(), 0.5, 1e-9) << c.Reset;
    for (int32_t b = 0; b < 150; ++b) Block(480);  // 1.5 cycles
    EXPECT_NEAR(Plugin.Mix.GetNormalized(), c.Target, 1e-7) << c.Reset;
  }
}

TEST_F(LFOProcessTest, NonFinitePhasesRestartAtZero) {
  LFO& lfo = Plugin.Lfo(0);
  const double values[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
  for (double v : values) {
    lfo.ModulatorPhase = v;
    Block(480);
    EXPECT_EQ(lfo.ShapePosition.load(), 0.0);
    EXPECT_NEAR(lfo.ModulatorPhase, 0.01, 1e-12);
  }
}

class LFOWithoutInputTest : public LFOProcessTest {
 protected:
  LFOWithoutInputTest() : LFOProcessTest(0) {}
};

TEST_F(LFOWithoutInputTest, EnvelopeAndPitchSwitchToNormal) {
  const struct {
    int32_t Mode, After;
  } cases[] = {{LFO::ModeEnvelope, LFO::ModeNormal},
               {LFO::ModePitch, LFO::ModeNormal},
               {LFO::ModeMIDIEnvelope, LFO::ModeMIDIEnvelope},
               {LFO::ModeRandom, LFO::ModeRandom}};
  for (const auto& c : cases) {
    Plugin.Lfo(0).Mode = c.Mode;
    Block(64);
    EXPECT_EQ(Plugin.Lfo(0).Mode, c.After) << c.Mode;
  }
}

TEST_F(LFOProcessTest, LinksMapTheOutputThroughTheirRanges) {
  const struct {
    int32_t RangeMode;
    bool Invert;
    double Value, Range, Out, Expected;
  } cases[] = {
      {0, true, 0.8, 1.0, 1.0, 0.6},  {0, true, 0.8, 1.0, -1.0, 1.0},  {0, false, 0.8, 1.0, 1.0, 1.0},
      {1, false, 0.1, 0.4, 1.0, 0.4}, {1, false, 0.1, 0.4, -1.0, 0.0}, {1, false, 0.1, 0.4, 0.0, 0.2},
      {2, false, 0.7, 0.5, 1.0, 1.0}, {2, false, 0.2, 0.5, 0.0, 0.45}, {3, false, 0.2, 0.5, 1.0, 0.0},
      {3, true, 0.6, 0.5, 0.0, 0.35},
  };
  LFO& lfo = Plugin.Lfo(0);
  YParameterLink& link = AddLink(lfo, Plugin.IndexOf(Plugin.Mix));
  for (const auto& c : cases) {
    UseConstant(lfo, float(c.Out));
    link.RangeMode = c.RangeMode;
    link.Invert = c.Invert;
    link.Value.GetDoubleValue().SetNumber(c.Value);
    link.Range.GetDoubleValue().SetNumber(c.Range);
    Plugin.Mix.SetNormalized(0.123);
    Block(64);
    EXPECT_NEAR(Plugin.Mix.GetNormalized(), c.Expected, 1e-9) << c.RangeMode << " " << c.Out;
  }
}

// The block reads the numbers its parameters keep in place, whoever sets
// them: another modulator's link writing "Frequency" in a block, a link
// whose range is typed as text, and the host switching "Enabled".
TEST_F(LFOProcessTest, TheBlockFollowsItsParametersWhoeverSetsThem) {
  LFO& driven = Plugin.Lfo(0);
  LFO& driver = Plugin.Lfo(1);
  const int32_t frequency = Plugin.IndexOf(driven.Frequency);
  ASSERT_GE(frequency, 0);
  UseConstant(driver, 1.0f);
  YParameterLink& link = AddLink(driver, frequency);
  link.RangeMode = YParameterLink::ModeValueToMaxValue;
  link.Value.GetDoubleValue().SetNumber(0.0);
  link.MaxValue.GetDoubleValue().SetNumber(0.6);
  Block(480);
  const double written = driven.Frequency.GetNumber();
  ASSERT_NE(written, 1.0);
  EXPECT_NEAR(driven.Frequency.GetNormalized(), 0.6, 1e-9);
  // The next block runs at the written speed.
  double before = driven.ModulatorPhase;
  Block(480);
  EXPECT_NEAR(driven.ModulatorPhase - before, written * 480.0 / 48000.0, 1e-12);

  // The range typed as text on the link's parameter.
  ASSERT_TRUE(link.MaxValue.GetDoubleValue().FromDisplayText(YTextView("30")));
  Block(480);
  EXPECT_NEAR(driven.Frequency.GetNormalized(), link.MaxValue.GetNumber(), 1e-9);
  EXPECT_NE(link.MaxValue.GetNumber(), 0.6);

  // "Enabled" as the host sets it is what the plug-in's block path asks.
  driven.Enabled.SetNormalized(0.0);
  EXPECT_FALSE(driven.IsEnabled());
  driven.Enabled.SetNormalized(1.0);
  EXPECT_TRUE(driven.IsEnabled());
}

TEST_F(LFOProcessTest, LaterLinksMayUseTheFirstLinksRange) {
  LFO& lfo = Plugin.Lfo(0);
  YParameterLink& first = AddLink(lfo, Plugin.IndexOf(Plugin.Mix));
  YParameterLink& second = AddLink(lfo, Plugin.IndexOf(Plugin.Tone));
  UseConstant(lfo, 1.0f);
  first.RangeMode = second.RangeMode = 0;
  first.Value.GetDoubleValue().SetNumber(0.3);
  first.Range.GetDoubleValue().SetNumber(0.2);
  second.Value.GetDoubleValue().SetNumber(0.6);
  second.Range.GetDoubleValue().SetNumber(0.8);
  second.UseFirstRange = true;
  Block(64);
  EXPECT_NEAR(Plugin.Tone.GetNormalized(), 0.4, 1e-9);
  second.UseFirstRange = false;
  second.ParameterEnabled = false;
  Block(64);
  EXPECT_NEAR(Plugin.Tone.GetNormalized(), 0.4, 1e-9);
}

// Counts a target's change notices and keeps the value each one announced.
struct NoticeRecorder : YEventReceiver {
  explicit NoticeRecorder(YParameter& parameter) : Parameter(parameter) {
    parameter.NotifyEvent.AddHandler(this, &NoticeRecorder::OnNotify);
  }
  void OnNotify(YEventArgs*) { Values.push_back(Parameter.GetNormalized()); }
  YParameter& Parameter;
  std::vector<double> Values;
};

// A target that counts the values given to it.
struct CountedTarget : YDoubleParameter {
  CountedTarget() : YDoubleParameter(YValueStore::Bind(Number), 0.0, 1.0) {}
  bool SetNormalized(double x) override {
    ++Writes;
    return YDoubleParameter::SetNormalized(x);
  }
  double Number = 0.0;
  int32_t Writes = 0;
};

TEST_F(LFOProcessTest, ASourceThatStaysWritesItsTargetOnlyWhenSomethingElseMovedIt) {
  CountedTarget target;
  target.Init(&Plugin, YString("Counted"), YString(), YString());
  Plugin.List(target);
  LFO& lfo = Plugin.Lfo(0);
  YParameterLink& link = AddLink(lfo, Plugin.IndexOf(target));
  UseConstant(lfo, 1.0f);
  link.RangeMode = 2;
  link.Value.GetDoubleValue().SetNumber(0.0);
  link.Range.GetDoubleValue().SetNumber(0.5);
  NoticeRecorder notices(target);
  const auto blocks = [&](int32_t count) {
    for (int32_t i = 0; i < count; ++i) Block(64);
    return target.Writes;
  };
  // The write that changed it, and the one that found the same value and
  // read the target back; then no more.
  EXPECT_EQ(blocks(2), 2);
  EXPECT_EQ(blocks(3), 2);
  EXPECT_NEAR(target.GetNormalized(), 0.5, 1e-9);
  ASSERT_EQ(notices.Values.size(), 1u);
  // The host (or the editor) moves the target: the next block takes it back
  // and says so, once.
  target.SetNormalized(0.9);
  blocks(3);
  EXPECT_NEAR(target.GetNormalized(), 0.5, 1e-9);
  ASSERT_EQ(notices.Values.size(), 2u);
  EXPECT_NEAR(notices.Values[1], 0.5, 1e-9);
  // A new range moves the target at once.
  link.Range.GetDoubleValue().SetNumber(0.25);
  Block(64);
  EXPECT_NEAR(target.GetNormalized(), 0.25, 1e-9);
  EXPECT_EQ(notices.Values.size(), 3u);
}

TEST_F(LFOProcessTest, LinksSharingATargetNotifyItOnceABlockWithTheLastValue) {
  LFO& lfo = Plugin.Lfo(0);
  YParameterLink& first = AddLink(lfo, Plugin.IndexOf(Plugin.Mix));
  YParameterLink& other = AddLink(lfo, Plugin.IndexOf(Plugin.Tone));
  YParameterLink& last = AddLink(lfo, Plugin.IndexOf(Plugin.Mix));
  // Without a range each link gives its target its value.
  for (const auto& [link, value] : {std::pair{&first, 0.1}, {&other, 0.2}, {&last, 0.3}}) {
    link->RangeMode = 2;
    link->Range.GetDoubleValue().SetNumber(0.0);
    link->Value.GetDoubleValue().SetNumber(value);
  }
  NoticeRecorder mix(Plugin.Mix), tone(Plugin.Tone);
  for (int32_t i = 0; i < 3; ++i) Block(64);
  // The two links move "Mix" every block; the last one wins and the change
  // is told once, with its value. "Tone" was told once, when it moved.
  EXPECT_EQ(mix.Values, std::vector<double>(3, Plugin.Mix.GetNormalized()));
  EXPECT_NEAR(Plugin.Mix.GetNormalized(), 0.3, 1e-9);
  ASSERT_EQ(tone.Values.size(), 1u);
  EXPECT_NEAR(tone.Values[0], 0.2, 1e-9);
  // Without the last link the first one's change is told.
  last.ParameterEnabled = false;
  Block(64);
  ASSERT_EQ(mix.Values.size(), 4u);
  EXPECT_NEAR(mix.Values[3], 0.1, 1e-9);
}

// A modulator writing another modulator's target slot: the slot's link
// takes the value, and the slot's listeners hear of each change once, with
// the value it brought, and of nothing while the value stays.
TEST_F(LFOProcessTest, ATargetSlotIsWrittenThroughAndToldOfEachChangeOnce) {
  LFO& driven = Plugin.Lfo(0);
  LFO& driver = Plugin.Lfo(1);
  YParameterLink& drivenLink = AddLink(driven, Plugin.IndexOf(Plugin.Mix));
  driven.SetRangesEnabled(true);
  driven.CreateTargets();
  YTargetSlotParameter* slot = driven.GetTargetSlot(0, YTargetSlotParameter::KindValue);
  ASSERT_NE(slot, nullptr);
  Plugin.List(*slot);
  const int32_t index = Plugin.GetParameterList().GetCount() - 1;
  YParameterLink& link = AddLink(driver, index);
  UseConstant(driver, 1.0f);
  link.RangeMode = 2;
  link.Value.GetDoubleValue().SetNumber(0.0);
  NoticeRecorder notices(*slot);
  const double ranges[] = {0.5, 0.5, 0.25, 0.25, 0.75};
  std::vector<double> expected;
  for (const double range : ranges) {
    link.Range.GetDoubleValue().SetNumber(range);
    if (expected.empty() || expected.back() != range) expected.push_back(range);
    Block(64);
    EXPECT_NEAR(drivenLink.Value.GetNormalized(), range, 1e-9) << range;
  }
  ASSERT_EQ(notices.Values.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(notices.Values[i], expected[i], 1e-9) << i;
}

TEST_F(LFOProcessTest, ABusyLinkLockSkipsOnlyThatBlock) {
  LFO& lfo = Plugin.Lfo(0);
  YParameterLink& link = AddLink(lfo, Plugin.IndexOf(Plugin.Mix));
  UseConstant(lfo, 1.0f);
  link.RangeMode = 2;
  link.Value.GetDoubleValue().SetNumber(0.0);
  link.Range.GetDoubleValue().SetNumber(0.5);
  Plugin.Mix.SetNormalized(0.0);
  std::atomic<bool> held{false}, release{false};
  std::thread editor([&] {
    YLocker lock(&lfo.GetLock());
    held = true;
    while (!release) std::this_thread::yield();
  });
  while (!held) std::this_thread::yield();
  Block(64);
  EXPECT_EQ(Plugin.Mix.GetNormalized(), 0.0);
  release = true;
  editor.join();
  Block(64);
  EXPECT_NEAR(Plugin.Mix.GetNormalized(), 0.5, 1e-9);
}

TEST_F(LFOTest, TheBlockPathRunsEnabledModulatorsAndRestartsTheGroups) {
  LFOPlugin plugin(1);
  plugin.Initialize();
  Prepare(plugin, 48000.0);
  LFO& lfo = plugin.Lfo(0);
  UseConstant(lfo, 1.0f);
  YParameterLink& link = AddLink(lfo, plugin.IndexOf(plugin.Mix));
  link.RangeMode = 2;
  link.Value.GetDoubleValue().SetNumber(0.0);
  link.Range.GetDoubleValue().SetNumber(0.25);
  plugin.Mix.SetNormalized(0.0);
  plugin.UpdateModulatorsActive();
  // Off: not run.
  RunBlocks(plugin, 2);
  EXPECT_EQ(plugin.Mix.GetNormalized(), 0.0);
  lfo.Enabled.SetNormalized(1.0);
  YPhaseSyncGroup& group = plugin.GetSettingsContext().PhaseGroups[0];
  group.MemberCount = 5;
  group.Increment = 0.5;
  RunBlocks(plugin, 2);
  EXPECT_NEAR(plugin.Mix.GetNormalized(), 0.25, 1e-9);
  EXPECT_EQ(group.MemberCount, 0);
  EXPECT_EQ(group.Increment, 0.0);
}

TEST_F(LFOTest, SynchronizePhaseRestartsTheGroupsAfterTheBlockToo) {
  const struct {
    bool Synchronize;
    int32_t MembersAfter;
  } cases[] = {{false, 1}, {true, 0}};
  for (const auto& c : cases) {
    LFOPlugin plugin(1);
    plugin.Initialize();
    if (c.Synchronize) {
      plugin.Options.ParameterFlags |= YPluginOptions::SynchronizePhase;
    } else {
      plugin.Options.ParameterFlags &= uint8_t(~YPluginOptions::SynchronizePhase);
    }
    Prepare(plugin, 48000.0);
    LFO& lfo = plugin.Lfo(0);
    lfo.PhaseSyncGroup = 1;
    AddLink(lfo, plugin.IndexOf(plugin.Mix));
    lfo.Enabled.SetNormalized(1.0);
    plugin.UpdateModulatorsActive();
    RunBlocks(plugin, 1);
    EXPECT_EQ(plugin.GetSettingsContext().PhaseGroups[0].MemberCount, c.MembersAfter) << c.Synchronize;
  }
}

TEST_F(LFOTest, ANestedPluginSharingTheContextLeavesTheGroupsToItsParent) {
  // The parent's modulator leads group 1 at 1 Hz; the nested plug-in's
  // modulator of the same group runs at 3 Hz on its own. Sharing the context,
  // it follows the leader; a plug-in with its own context restarts its own
  // groups and leads them.
  for (const bool shared : {true, false}) {
    LFOPlugin parent(1);
    LFOPlugin nested(1);
    parent.Initialize();
    if (shared) {
      parent.AttachSubPlugin(nested, false);
      ASSERT_EQ(&nested.GetSettingsContext(), &parent.GetSettingsContext());
    } else {
      nested.Initialize();
    }
    Prepare(parent, 48000.0);
    Prepare(nested, 48000.0);
    LFO& leader = parent.Lfo(0);
    LFO& member = nested.Lfo(0);
    leader.Enabled.SetNormalized(1.0);
    member.Enabled.SetNormalized(1.0);
    // Run without links.
    parent.ModulatorsActive = nested.ModulatorsActive = 1;
    leader.PhaseSyncGroup = member.PhaseSyncGroup = 1;
    leader.Frequency.GetDoubleValue().SetNumber(1.0);
    member.Frequency.GetDoubleValue().SetNumber(3.0);
    member.ModulatorPhase = 0.3;
    for (int32_t b = 0; b < 3; ++b) {
      parent.ProcessAudio_Prepare(nullptr, 480);
      nested.ProcessAudio_Prepare(nullptr, 480);
      if (shared) {
        EXPECT_NEAR(member.ShapePosition.load(), leader.ShapePosition.load(), 1e-9) << b;
      } else {
        EXPECT_NEAR(member.ShapePosition.load(), std::fmod(0.3 + 0.03 * b, 1.0), 1e-9) << b;
      }
    }
    EXPECT_EQ(parent.GetSettingsContext().PhaseGroups[0].MemberCount, shared ? 2 : 1) << shared;
  }
}

struct RepaintCounter : YEventReceiver {
  void OnChanged(YEventArgs*) { ++Count; }
  int32_t Count = 0;
};

struct MeterDisplay : YGraphView {
  bool IsActive() const override { return true; }
  bool IsActiveOrForced() const override { return true; }
  int32_t GetChannelCount() const override { return 1; }
  void Update() override { ++Updates; }
  int32_t Updates = 0;
};

TEST_F(LFOTest, TheGuiTickRefreshesTheMeterDisplaysWhileTheEditorIsOpen) {
  LFOPlugin plugin(1);
  plugin.Initialize();
  Prepare(plugin, 48000.0);
  MeterDisplay follower, envelope;
  LFO& lfo = plugin.Lfo(0);
  lfo.Follower.MeterDisplay = &follower;
  lfo.Envelope.MeterDisplay = &envelope;
  const struct {
    bool Open, Highlight;
    int32_t Updates;
  } cases[] = {{false, true, 0}, {true, true, 1}, {true, false, 1}};
  for (const auto& c : cases) {
    follower.Updates = envelope.Updates = 0;
    plugin.GetWindowContext().EditorOpen.store(c.Open);
    YSignalGenerator::ShowHighlightPosition.store(c.Highlight);
    plugin.ProcessUpdate();
    YEventQueue::GetGlobal().ExecuteAll();
    EXPECT_EQ(follower.Updates, c.Updates) << c.Open << " " << c.Highlight;
    EXPECT_EQ(envelope.Updates, c.Updates) << c.Open << " " << c.Highlight;
  }
  YSignalGenerator::ShowHighlightPosition.store(true);
  plugin.GetWindowContext().EditorOpen.store(false);
}

// Counts the editor operations the GUI tick runs.
class EditorPlugin : public LFOPlugin {
 public:
  EditorPlugin() : LFOPlugin(1) {}
  void InvalidateEditor() override { ++Repaints; }
  void UpdateEditor() override { ++Layouts; }
  int32_t Repaints = 0;
  int32_t Layouts = 0;
};

TEST_F(LFOTest, TheGuiTickRunsTheEditorRequestsWhetherOrNotTheEditorIsOpen) {
  const struct {
    uint8_t Requests;
    int32_t Layouts, Repaints;
  } cases[] = {
      {0, 0, 0},
      {YAudioPlugin::EditorRepaintRequest, 0, 1},
      // A re-layout covers the repaint.
      {YAudioPlugin::EditorLayoutRequest, 1, 0},
      {YAudioPlugin::EditorLayoutRequest | YAudioPlugin::EditorRepaintRequest, 1, 0},
  };
  for (const bool open : {false, true}) {
    for (const auto& c : cases) {
      EditorPlugin plugin;
      plugin.Initialize();
      Prepare(plugin, 48000.0);
      plugin.GetWindowContext().EditorOpen.store(open);
      plugin.RequestEditorUpdate(c.Requests);
      plugin.ProcessUpdate();
      plugin.ProcessUpdate();  // taken once
      EXPECT_EQ(plugin.Layouts, c.Layouts) << int(c.Requests) << " " << open;
      EXPECT_EQ(plugin.Repaints, c.Repaints) << int(c.Requests) << " " << open;
      EXPECT_EQ(plugin.EditorRequests.load(), 0) << int(c.Requests) << " " << open;
      plugin.GetWindowContext().EditorOpen.store(false);
    }
  }
}

TEST_F(LFOTest, TheGuiTickPostsTheShapeMarkerOnlyWhileTheEditorIsOpen) {
  LFOPlugin plugin(1);
  plugin.Initialize();
  Prepare(plugin, 48000.0);
  RepaintCounter counter;
  int32_t& repaints = counter.Count;
  plugin.Lfo(0).ShapeGenerator.SettingsChanged.AddHandler(&counter, &RepaintCounter::OnChanged);
  const struct {
    bool Open, Highlight;
    int32_t Repaints;
  } cases[] = {{false, true, 0}, {true, true, 1}, {true, false, 0}};
  for (const auto& c : cases) {
    repaints = 0;
    plugin.GetWindowContext().EditorOpen.store(c.Open);
    YSignalGenerator::ShowHighlightPosition.store(c.Highlight);
    plugin.ProcessUpdate();
    plugin.ProcessUpdate();  // posted once while pending
    YEventQueue::GetGlobal().ExecuteAll();
    EXPECT_EQ(repaints, c.Repaints) << c.Open << " " << c.Highlight;
  }
  YSignalGenerator::ShowHighlightPosition.store(true);
  plugin.GetWindowContext().EditorOpen.store(false);
}

// The arpeggiator's sequence start (its step 0 pending, here the first step
// after a reset) puts a modulator with "ArpReset" on back to its MIDI reset
// phase after the modulator's own step; without the option, or with a later
// step pending, the phase runs on (1 Hz: 480 samples at 48 kHz add 0.01).
TEST_F(LFOTest, ASequenceStartResetsTheModulatorsThatAskForIt) {
  const struct {
    const char* Name;
    bool ArpReset;
    bool MidSequence;
    double Expected;
  } cases[] = {
      {"On", true, false, 0.25},
      {"Off", false, false, 0.61},
      {"OnWithALaterStepPending", true, true, 0.61},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    LFOPlugin plugin(1);
    plugin.Options.ModulationFlags = uint8_t(plugin.Options.ModulationFlags | YPluginOptions::CreateArpeggiator);
    plugin.Initialize();
    Prepare(plugin, 48000.0);
    ASSERT_NE(plugin.Arpeggiator, nullptr);
    YArp& arp = *plugin.Arpeggiator;
    arp.Enabled.SetNormalized(1.0);
    LFO& lfo = plugin.Lfo(0);
    lfo.Enabled.SetNormalized(1.0);
    lfo.Frequency.GetDoubleValue().SetNumber(1.0);
    lfo.ArpReset = c.ArpReset;
    lfo.Phase = 0.25;
    plugin.ModulatorsActive = 1;
    // 0.5 s steps at 120 bpm: one call plays step 0 and leaves step 1 pending.
    if (c.MidSequence) plugin.ProcessAudio_Prepare(nullptr, 480);
    ASSERT_EQ(arp.GetStepIndex(), c.MidSequence ? 1 : 0);
    lfo.ModulatorPhase = 0.6;
    const CountingAllocator::Scope allocations;
    plugin.ProcessAudio_Prepare(nullptr, 480);
    EXPECT_EQ(allocations.Allocations(), 0);
    EXPECT_NEAR(lfo.ModulatorPhase, c.Expected, 1e-12);
  }
}

}  // namespace
