// The modulator's audio detector: its set-up for channels and rate, the
// channel records' peak-hold windows, its defaults, and the transient
// detector's windows and output.

#include "modulation/modulator/YModulatorDetector.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ModulatorDetector, BuildingAndDestroyingAtOnceReleasesEverything) {
  for (int32_t i = 0; i < 3; ++i) {
    YModulatorDetector detector;
    EXPECT_EQ(detector.GetChannelCount(), 0);
    EXPECT_FALSE(detector.Prepared);
  }
}

TEST(ModulatorDetector, SetUpGivesEachChannelARecordWithAHoldWindow) {
  YModulatorDetector detector;
  detector.Setup(2, 44100.0, nullptr);
  EXPECT_TRUE(detector.Prepared);
  ASSERT_EQ(detector.GetChannelCount(), 2);
  for (int32_t c = 0; c < 2; ++c) EXPECT_NE(detector.GetChannel(c).HoldWindow, nullptr) << c;
  EXPECT_DOUBLE_EQ(detector.SampleRate, 44100.0);
}

TEST(ModulatorDetector, GoingFromTwoChannelsToOneDropsTheSecondHoldWindow) {
  YModulatorDetector detector;
  detector.Setup(2, 48000.0, nullptr);
  detector.Configure(48000.0, 0, 1);
  EXPECT_EQ(detector.GetChannelCount(), 1);
  EXPECT_NE(detector.GetChannel(0).HoldWindow, nullptr);
  // A record added again starts empty: the old window went with its record.
  detector.Configure(48000.0, 0, 2);
  ASSERT_EQ(detector.GetChannelCount(), 2);
  EXPECT_EQ(detector.GetChannel(1).HoldWindow, nullptr);
}

TEST(ModulatorDetector, RecordCapacityIsTheCountOrTheNextPowerOfTwo) {
  const struct { int32_t Count, Capacity; } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {5, 8}, {8, 8}, {2, 2}};
  YModulatorDetector detector;
  for (const auto& c : cases) {
    detector.SetChannelCount(c.Count);
    EXPECT_EQ(detector.GetChannelCount(), c.Count);
    EXPECT_EQ(detector.Channels.GetCapacity(), c.Capacity) << c.Count;
  }
}

TEST(ModulatorDetector, TheTransientWindowsHoldFiftyMillisecondsAtEveryRate) {
  const struct {
    double Rate;
    int32_t Samples;
    double Sensitivity;
  } cases[] = {{44100.0, 2205, 1.0}, {48000.0, 2400, 48000.0 / 44100.0}, {96000.0, 4800, 96000.0 / 44100.0}};
  for (const auto& c : cases) {
    YModulatorDetector detector;
    detector.Setup(1, c.Rate, nullptr);
    EXPECT_DOUBLE_EQ(detector.Transient.WindowLength, 0.05);
    EXPECT_EQ(detector.Transient.InputWindow.GetLength(), c.Samples) << c.Rate;
    EXPECT_EQ(detector.Transient.ValueWindow.GetLength(), c.Samples) << c.Rate;
    EXPECT_DOUBLE_EQ(detector.Transient.Sensitivity, c.Sensitivity) << c.Rate;
    EXPECT_NEAR(detector.Transient.Cap, 0.0039148840688695, 1e-15);
  }
}

TEST(ModulatorDetector, ConfigureTakesTheTimingAndTheDelay) {
  YModulatorDetector detector;
  detector.Setup(2, 48000.0, nullptr);
  detector.LevelSettings.Attack = 0.02;
  detector.LevelSettings.Release = 0.3;
  detector.Configure(48000.0, 24000, 2);
  EXPECT_EQ(detector.Delay.GetLength(), 24000);
  EXPECT_DOUBLE_EQ(detector.LevelSettings.SampleRate, 48000.0);
  EXPECT_DOUBLE_EQ(detector.Dynamics.SampleRate, 48000.0);
  EXPECT_EQ(detector.Level.Detector, &detector.Dynamics);
}

TEST(ModulatorDetector, DefaultsPutBackLevelFilterAndShapes) {
  YModulatorDetector detector;
  detector.LevelSettings.Attack = 0.7;
  detector.LevelSettings.AttackMode = YDetectorShapeMode::Custom;
  detector.SideChainMinF = 300.0;
  detector.SideChainMaxQ = 4.0;
  detector.ThreePhaseFiltering = true;
  detector.Dynamics.CustomAttackShape.Reset(0.0, 0.0);
  detector.SetDefaults();
  EXPECT_EQ(detector.LevelSettings, YLevelDetectorSettings{});
  EXPECT_DOUBLE_EQ(detector.SideChainMinF, 20.0);
  EXPECT_DOUBLE_EQ(detector.SideChainMaxF, 20000.0);
  EXPECT_DOUBLE_EQ(detector.SideChainResonance, 0.7071067811865476);
  EXPECT_DOUBLE_EQ(detector.SideChainMaxQ, 0.5);
  EXPECT_DOUBLE_EQ(detector.SideChainGain, 1.0);
  EXPECT_FALSE(detector.ThreePhaseFiltering);
  YModulatorDetector fresh;
  EXPECT_EQ(detector.Dynamics.CustomAttackShape.GetPointCount(), fresh.Dynamics.CustomAttackShape.GetPointCount());
}

// ---- transients ----

TEST(TransientDetector, TheCapIsThePolynomialOfTheWindow) {
  EXPECT_NEAR(YTransientDetector::GetCap(0.05), 0.0039148840688695, 1e-16);
  EXPECT_NEAR(YTransientDetector::GetCap(0.0), 0.010402976880000026, 1e-18);
}

struct TransientCase {
  const char* Name;
  bool AttackOnly;
  bool Enhanced;
  float Before, After;  // the level before and after a step at a filled window
  bool Rises;           // whether the first value after the step is above 0
};

TEST(TransientDetector, StepsGiveTransientsAndSteadyLevelsNone) {
  const TransientCase cases[] = {
      {"rise", false, false, 0.1f, 0.8f, true},         {"fall", false, false, 0.8f, 0.1f, true},
      {"rise attack", true, false, 0.1f, 0.8f, true},   {"fall attack", true, false, 0.8f, 0.1f, false},
      {"rise enhanced", false, true, 0.1f, 0.8f, true},
  };
  for (const TransientCase& c : cases) {
    YTransientDetector detector;
    detector.Setup(44100.0);
    const int32_t settle = 2 * 2205 + 8;
    std::vector<float> steady(size_t(settle), c.Before);
    std::vector<float> out(steady.size());
    auto run = [&](const std::vector<float>& in, std::vector<float>& result) {
      if (c.AttackOnly) {
        detector.ProcessAttack(in.data(), result.data(), int32_t(in.size()), c.Enhanced);
      } else {
        detector.Process(in.data(), result.data(), int32_t(in.size()), c.Enhanced);
      }
    };
    run(steady, out);
    // Both windows full of one level: no transient.
    EXPECT_NEAR(out.back(), 0.0f, 1e-4f) << c.Name;
    std::vector<float> step(64, c.After);
    std::vector<float> stepOut(step.size());
    run(step, stepOut);
    EXPECT_EQ(stepOut[8] > 1e-4f, c.Rises) << c.Name;
    for (float y : stepOut) {
      EXPECT_GE(y, 0.0f) << c.Name;
      EXPECT_LE(y, c.Enhanced ? c.After : 1.0f) << c.Name;
    }
  }
}

TEST(TransientDetector, ALevelAfterSilenceIsAFullTransient) {
  YTransientDetector detector;
  detector.Setup(48000.0);
  const float in[] = {0.25f};
  float out[1] = {};
  detector.Process(in, out, 1, false);
  EXPECT_FLOAT_EQ(out[0], 1.0f);
  detector.Setup(48000.0);
  detector.Process(in, out, 1, true);
  EXPECT_FLOAT_EQ(out[0], 0.25f);
}

}  // namespace
