// The "Pitch" mode: a sine's pitch mapped onto the frequency range, the
// range's fallback, the shifts, the linear scale, a pitch below 20 Hz, and
// how "Detection accuracy" and "Speed" reach the detector.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "LFOTestPlugin.h"

namespace {

using LFO = YAudioPlugin::YLFO;

class LFOPitchTest : public LFOTest {
 protected:
  LFOPitchTest() : Plugin(1) {
    Plugin.Initialize();
    Lfo().Mode = LFO::ModePitch;
    Prepare(Plugin, 48000.0);
  }
  LFO& Lfo() { return Plugin.Lfo(0); }
  // A second of a tone through the modulator's blocks.
  void Tone(double hz, double amplitude) {
    std::vector<float> left(256), right(256);
    for (int32_t b = 0; b < 48000 / 256; ++b) {
      for (int32_t i = 0; i < 256; ++i) {
        left[size_t(i)] = right[size_t(i)] =
            float(amplitude * std::sin(2.0 * M_PI * hz * double(b * 256 + i) / 48000.0));
      }
      float* inputs[] = {left.data(), right.data()};
      Plugin.GetSettingsContext().RestartPhaseGroups();
      Lfo().Process(inputs, 256, 2);
    }
  }
  LFOPlugin Plugin;
};

TEST_F(LFOPitchTest, FrequenciesMapOntoTheRange) {
  // Expected values computed with Python's math module.
  const struct {
    double Hz, Min, Max, Octaves;
    bool Linear;
    double Expected;
  } cases[] = {
      {440.0, 1.3010299956639813, 4.301029995663981, 0, false, -0.10505154611852918},
      {440.0, 1.3010299956639813, 4.301029995663981, 1, false, 0.09563511765745836},
      {440.0, 2.0, 3.0, 0, false, 0.28690535297237485},
      // min not below max: 20 Hz .. 20 kHz
      {440.0, 3.0, 3.0, 0, false, -0.10505154611852918},
      {440.0, 3.5, 2.0, 0, false, -0.10505154611852918},
      {440.0, 1.3010299956639813, 4.301029995663981, 0, true, 0.02111891856757129},
      {10.0, 2.0, 3.0, 0, false, -1.0},
      {5000.0, 2.0, 3.0, 0, false, 1.0},
  };
  for (const auto& c : cases) {
    Lfo().Pitch.MinFrequency.GetDoubleValue().SetNumber(c.Min);
    Lfo().Pitch.MaxFrequency.GetDoubleValue().SetNumber(c.Max);
    Lfo().Pitch.ShiftOctaves.GetIntValue().SetNumber(int32_t(c.Octaves));
    EXPECT_NEAR(Lfo().MapPitch(c.Hz, c.Linear), c.Expected, 1e-6) << c.Hz << " " << c.Min << " " << c.Max;
  }
}

TEST_F(LFOPitchTest, ASineGivesItsPitchAndSilenceKeepsIt) {
  ASSERT_TRUE(Lfo().IsPitchDetectorReady());
  Lfo().Pitch.MinFrequency.GetDoubleValue().SetNumber(1.3010299956639813);
  Lfo().Pitch.MaxFrequency.GetDoubleValue().SetNumber(4.301029995663981);
  Tone(440.0, 0.5);
  // A tenth of a semitone is about 0.0017 here.
  EXPECT_NEAR(Lfo().Pitch.PitchValue, -0.10505154611852918, 2e-3);
  Tone(440.0, 0.0);
  EXPECT_NEAR(Lfo().Pitch.PitchValue, -0.10505154611852918, 2e-3);
}

TEST_F(LFOPitchTest, AccuracySetsTheHopOnTheGuiTickAndSpeedTheSmoothingInTheBlock) {
  // Hops of the 4096-point detector at 48 kHz: O = trunc(overlap x 4096)
  // with overlap 0.995 - 0.295 (1 - accuracy)^2; smoothing hops
  // round(0.25 (1 - speed)^2 x 48000 / hop). Steps run in order.
  const struct {
    double Accuracy, Speed;
    int32_t HopInBlock, HopsInBlock;  // after the block
    int32_t Hop, Hops;                // after the GUI tick
  } steps[] = {
      {0.8, 0.0, 69, 174, 69, 174},   // speed alone: at once
      {0.0, 0.0, 69, 174, 1229, 10},  // accuracy: on the tick
      {1.0, 1.0, 1229, 0, 21, 0},
      {1.0, 0.75, 21, 36, 21, 36},
  };
  YPitchDetector& detector = *Lfo().Pitch.PitchDetector;
  auto hop = [&] { return detector.BlockSize - detector.GetOverlapSamples(); };
  EXPECT_EQ(hop(), 69);
  std::vector<float> left(64, 0.0f), right(64, 0.0f);
  float* inputs[] = {left.data(), right.data()};
  for (const auto& s : steps) {
    Lfo().Pitch.DetectionAccuracy.GetDoubleValue().SetNumber(s.Accuracy);
    Lfo().Pitch.Speed.GetDoubleValue().SetNumber(s.Speed);
    Lfo().Process(inputs, 64, 2);
    EXPECT_EQ(hop(), s.HopInBlock) << s.Accuracy << " " << s.Speed;
    EXPECT_EQ(detector.Analysis.SmoothingHops, s.HopsInBlock) << s.Accuracy << " " << s.Speed;
    YEventQueue::GetGlobal().ExecuteAll();
    EXPECT_EQ(&detector, Lfo().Pitch.PitchDetector.get());
    EXPECT_EQ(hop(), s.Hop) << s.Accuracy << " " << s.Speed;
    EXPECT_EQ(detector.Analysis.SmoothingHops, s.Hops) << s.Accuracy << " " << s.Speed;
  }
}

TEST_F(LFOTest, APitchBlockWithoutItsDetectorAsksForIt) {
  LFOPlugin plugin(1);
  plugin.Initialize();
  LFO& lfo = plugin.Lfo(0);
  Prepare(plugin, 48000.0);
  lfo.Mode = LFO::ModePitch;
  lfo.Pitch.PitchValue = 0.25;
  std::vector<float> left(64, 0.1f), right(64, 0.1f);
  float* inputs[] = {left.data(), right.data()};
  lfo.Process(inputs, 64, 2);
  EXPECT_EQ(lfo.Pitch.PitchDetector, nullptr);
  EXPECT_EQ(lfo.Pitch.PitchValue, 0.25);
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_TRUE(lfo.IsPitchDetectorReady());
}

}  // namespace
