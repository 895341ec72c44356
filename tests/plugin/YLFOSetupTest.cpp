// The modulators' set-up: the pitch detector's size, the audio detector's
// timing and delay by mode, when the detectors are made, and that they are
// ready before a block needs them.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "LFOTestPlugin.h"

namespace {

TEST(LFOSetup, NearestPowerOfTwoLetsTheLowerWinATie) {
  const struct {
    int32_t N, Expected;
  } cases[] = {{0, 1},  {1, 1},   {2, 2},       {3, 2},       {5, 4},       {6, 4},       {7, 8},
               {12, 8}, {13, 16}, {3763, 4096}, {3071, 2048}, {3072, 2048}, {3073, 4096}, {8192, 8192}};
  for (const auto& c : cases) EXPECT_EQ(YAudioPlugin::YLFO::NearestPowerOfTwo(c.N), c.Expected) << c.N;
}

TEST(LFOSetup, PitchDetectorSizeFollowsRateAndExponent) {
  const struct {
    double Rate;
    int32_t Exponent, Expected;
  } cases[] = {
      {44100.0, 12, 4096},  // round(3763.2) = 3763, nearer 4096 than 2048
      {48000.0, 12, 4096},
      {96000.0, 12, 8192},
      {88200.0, 12, 8192},
      {22050.0, 12, 2048},
      {48000.0, 8, 256},
      {48000.0, 14, 16384},
      // Exponents beyond the range count as its ends.
      {48000.0, 40, 16384},
      {48000.0, -3, 256},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(YAudioPlugin::YLFO::GetPitchDetectorSize(c.Rate, c.Exponent), c.Expected) << c.Rate << " " << c.Exponent;
  }
}

TEST_F(LFOTest, TheTransientWindowsHoldFiftyMilliseconds) {
  LFOPlugin plugin(1);
  plugin.Initialize();
  plugin.Lfo(0).Mode = YAudioPlugin::YLFO::ModeEnvelope;
  Prepare(plugin, 44100.0);
  const YModulatorDetector* detector = plugin.Lfo(0).Detector.get();
  ASSERT_NE(detector, nullptr);
  EXPECT_EQ(detector->Transient.InputWindow.GetLength(), 2205);
  EXPECT_EQ(detector->Transient.ValueWindow.GetLength(), 2205);
  EXPECT_DOUBLE_EQ(detector->Transient.Sensitivity, 1.0);
  EXPECT_EQ(detector->GetChannelCount(), plugin.ProcessedChannelCount);
}

TEST_F(LFOTest, TheDelayLineIsTheFollowersDelayOnlyInEnvelopeMode) {
  const struct {
    int32_t Mode, Samples;
  } cases[] = {{YAudioPlugin::YLFO::ModeEnvelope, 24000}, {YAudioPlugin::YLFO::ModeMIDIEnvelope, 0}};
  for (const auto& c : cases) {
    LFOPlugin plugin(1);
    plugin.Initialize();
    YAudioPlugin::YLFO& lfo = plugin.Lfo(0);
    lfo.Mode = c.Mode;
    lfo.Follower.Delay.GetDoubleValue().SetNumber(0.5);
    lfo.Envelope.DetectorAttack.GetDoubleValue().SetNumber(0.25);
    Prepare(plugin, 48000.0);
    ASSERT_NE(lfo.Detector, nullptr);
    EXPECT_EQ(lfo.Detector->Delay.GetRequestedLength(), c.Samples) << c.Mode;
    // The timing comes from the mode's own section.
    const double attack = c.Mode == YAudioPlugin::YLFO::ModeMIDIEnvelope ? 0.25 : lfo.Follower.Attack.GetNumber();
    EXPECT_DOUBLE_EQ(lfo.Detector->LevelSettings.Attack, attack) << c.Mode;
  }
}

TEST_F(LFOTest, SetUpMakesTheDetectorsOfTheModeOnly) {
  const struct {
    int32_t Mode, Inputs;
    bool Detector, PitchDetector;
  } cases[] = {
      {YAudioPlugin::YLFO::ModeNormal, 1, false, false},  {YAudioPlugin::YLFO::ModeRandom, 1, false, false},
      {YAudioPlugin::YLFO::ModeEnvelope, 1, true, false}, {YAudioPlugin::YLFO::ModeMIDIEnvelope, 1, true, false},
      {YAudioPlugin::YLFO::ModePitch, 1, false, true},    {YAudioPlugin::YLFO::ModeEnvelope, 0, false, false},
      {YAudioPlugin::YLFO::ModePitch, 0, false, false},
  };
  for (const auto& c : cases) {
    LFOPlugin plugin(1, c.Inputs);
    plugin.Initialize();
    YAudioPlugin::YLFO& lfo = plugin.Lfo(0);
    lfo.Mode = c.Mode;
    Prepare(plugin, 48000.0);
    EXPECT_EQ(lfo.Detector != nullptr, c.Detector) << c.Mode << " " << c.Inputs;
    EXPECT_EQ(lfo.Pitch.PitchDetector != nullptr, c.PitchDetector) << c.Mode << " " << c.Inputs;
    if (c.PitchDetector) {
      EXPECT_TRUE(lfo.IsPitchDetectorReady());
    }
  }
}

TEST_F(LFOTest, PitchModulationOfALevelModeAlsoNeedsThePitchDetector) {
  LFOPlugin plugin(1);
  plugin.Initialize();
  YAudioPlugin::YLFO& lfo = plugin.Lfo(0);
  lfo.Mode = YAudioPlugin::YLFO::ModeEnvelope;
  lfo.PitchModulation.GetDoubleValue().SetNumber(0.5);
  Prepare(plugin, 96000.0);
  ASSERT_NE(lfo.Pitch.PitchDetector, nullptr);
  EXPECT_EQ(lfo.Pitch.PitchDetector->BlockSize, 8192);
  EXPECT_TRUE(lfo.IsPitchDetectorReady());
}

TEST_F(LFOTest, ADetectorStaysWhenTheModeReturnsToNormal) {
  LFOPlugin plugin(1);
  plugin.Initialize();
  YAudioPlugin::YLFO& lfo = plugin.Lfo(0);
  lfo.Mode = YAudioPlugin::YLFO::ModeEnvelope;
  Prepare(plugin, 48000.0);
  const YModulatorDetector* made = lfo.Detector.get();
  lfo.Mode = YAudioPlugin::YLFO::ModeNormal;
  Prepare(plugin, 44100.0);
  EXPECT_EQ(lfo.Detector.get(), made);
  EXPECT_EQ(made->Transient.ValueWindow.GetLength(), 2205);
}

TEST_F(LFOTest, AModeChangeMakesTheDetectorsOnTheGuiTick) {
  // "Pitch" listens through the pitch detector alone; the level modes
  // measure with the audio detector.
  const struct {
    int32_t Mode;
    bool Detector, PitchDetector;
  } cases[] = {{YAudioPlugin::YLFO::ModePitch, false, true}, {YAudioPlugin::YLFO::ModeEnvelope, true, false}};
  for (const auto& c : cases) {
    LFOPlugin plugin(1);
    plugin.Initialize();
    Prepare(plugin, 48000.0);
    YAudioPlugin::YLFO& lfo = plugin.Lfo(0);
    ASSERT_EQ(lfo.Detector, nullptr);
    lfo.SetMode(c.Mode);
    EXPECT_EQ(lfo.Mode, c.Mode);
    // Nothing is made on the calling thread; the tick makes what the mode needs.
    EXPECT_EQ(lfo.Detector, nullptr);
    EXPECT_EQ(lfo.DetectorRequest.GetPendingCount(), 1);
    YEventQueue::GetGlobal().ExecuteAll();
    EXPECT_EQ(lfo.Detector != nullptr, c.Detector) << c.Mode;
    if (c.Detector) {
      EXPECT_TRUE(lfo.Detector->Prepared) << c.Mode;
    }
    EXPECT_EQ(lfo.IsPitchDetectorReady(), c.PitchDetector) << c.Mode;
  }
}

TEST_F(LFOTest, ARequestForADestroyedModulatorDoesNotRun) {
  {
    LFOPlugin plugin(1);
    plugin.Initialize();
    Prepare(plugin, 48000.0);
    plugin.Lfo(0).SetMode(YAudioPlugin::YLFO::ModeEnvelope);
  }
  YEventQueue::GetGlobal().ExecuteAll();
}

TEST_F(LFOTest, OutOfRangeGroupsAndChannelsCountAsNone) {
  LFOPlugin plugin(1);
  plugin.Initialize();
  YAudioPlugin::YLFO& lfo = plugin.Lfo(0);
  const struct { int32_t Stored, Index; } groups[] = {{0, -1}, {1, 0}, {4, 3}, {5, -1}, {9, -1}, {-2, -1}};
  for (const auto& c : groups) {
    lfo.PhaseSyncGroup = c.Stored;
    EXPECT_EQ(lfo.GetPhaseSyncGroupIndex(), c.Index) << c.Stored;
  }
  const struct { int32_t Stored, Index; } channels[] = {{0, -1}, {1, 0}, {16, 15}, {17, -1}, {40, -1}, {-1, -1}};
  for (const auto& c : channels) {
    lfo.FeedbackChannel = c.Stored;
    EXPECT_EQ(lfo.GetFeedbackChannelIndex(), c.Index) << c.Stored;
  }
}

TEST_F(LFOTest, SetUpRestartsTheModulator) {
  LFOPlugin plugin(1);
  plugin.Initialize();
  YAudioPlugin::YLFO& lfo = plugin.Lfo(0);
  lfo.ModulatorPhase = 7.25;
  lfo.FollowerValue = 0.5;
  lfo.Envelope.GateCounter = 3;
  lfo.FollowerDetectorDirty = true;
  lfo.Random.RandomClock = 9.0;
  Prepare(plugin, 48000.0);
  EXPECT_DOUBLE_EQ(lfo.ModulatorPhase, 1.0);
  EXPECT_DOUBLE_EQ(lfo.FollowerValue, 0.0);
  EXPECT_EQ(lfo.Envelope.GateCounter, 0);
  EXPECT_FALSE(lfo.FollowerDetectorDirty);
  EXPECT_DOUBLE_EQ(lfo.Random.RandomClock, 0.0);
  for (uint64_t seed : lfo.Random.RandomSeeds) EXPECT_EQ(seed, lfo.Random.RandomSeeds[0]);
  EXPECT_DOUBLE_EQ(lfo.Envelope.ADSR.SampleRate, 48000.0);
  EXPECT_DOUBLE_EQ(lfo.Pitch.AutoTune.SampleRate, 48000.0);
  EXPECT_EQ(lfo.ShapeGenerator.Lock, &plugin.GetProcessingLock());
}

TEST_F(LFOTest, TimingChangedOnAnotherThreadReachesTheGuiTick) {
  // The timing handlers run on the thread that changes the parameter while
  // blocks read the flags and the GUI tick takes them.
  LFOPlugin plugin(1);
  plugin.Initialize();
  YAudioPlugin::YLFO& lfo = plugin.Lfo(0);
  lfo.Mode = YAudioPlugin::YLFO::ModeMIDIEnvelope;
  lfo.Envelope.TriggerSource = YLFOEnvelopeSection::TriggerAudio;
  Prepare(plugin, 48000.0);
  std::atomic<bool> done{false};
  std::thread host([&] {
    for (int32_t i = 0; i < 2000; ++i) {
      lfo.OnFollowerTimingChanged(nullptr);
      lfo.OnDetectorTimingChanged(nullptr);
    }
    done.store(true);
  });
  std::vector<float> left(64, 0.3f), right(64, 0.3f);
  float* inputs[] = {left.data(), right.data()};
  auto block = [&] {
    lfo.Process(inputs, 64, 2);
    YEventQueue::GetGlobal().ExecuteAll();
  };
  while (!done.load()) block();
  host.join();
  // A last request (a block asks only for its own mode's flag); its tick
  // clears both.
  lfo.RequestDetectors();
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_FALSE(lfo.FollowerDetectorDirty.load());
  EXPECT_FALSE(lfo.EnvelopeDetectorDirty.load());
}

}  // namespace
