// The level detector: its responses against closed forms and against levels
// computed independently in Python (data/DetectorReference.h), its hold
// windows, limits, adaptive release times and custom shapes, and that its
// audio-thread operations allocate nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>
#include <random>
#include <string>
#include <vector>

#include "core/CountingAllocator.h"
#include "core/YArray.h"
#include "dsp/YDynamicsDetector.h"
#include "dsp/data/DetectorReference.h"
#include "platform/YVector.h"

namespace {

constexpr double Rate = 48000.0;

// Settings at their defaults at 48 kHz, without the exact hold.
YLevelDetectorSettings DefaultSettings() {
  YLevelDetectorSettings settings;
  settings.SetDefaults();
  settings.SampleRate = Rate;
  return settings;
}

// A detector configured from the settings and one channel attached to it.
struct DetectorFixture {
  explicit DetectorFixture(const YLevelDetectorSettings& settings) {
    Detector.Configure(settings);
    Detector.AttachChannel(Channel);
  }
  // Runs the values through the block path, in blocks of blockLength.
  std::vector<float> RunBlocks(std::vector<float> values, int32_t blockLength) {
    for (size_t at = 0; at < values.size(); at += size_t(blockLength)) {
      const auto n = int32_t(std::min(values.size() - at, size_t(blockLength)));
      Detector.Process(Channel, values.data() + at, n);
    }
    return values;
  }
  std::vector<double> RunSamples(const std::vector<float>& values) {
    std::vector<double> levels;
    for (float v : values) levels.push_back(Detector.ProcessSample(Channel, v));
    return levels;
  }

  YDynamicsDetector Detector;
  YLevelDetector Channel;
};

std::vector<float> PowerStep() {
  std::vector<float> power(96, 1.0f);
  power.resize(96 + 480, 0.0f);
  return power;
}

std::vector<float> Constant(size_t n, float v) { return std::vector<float>(n, v); }

// ---- responses against closed forms and the Python levels ----

TEST(YDynamicsDetector, AttackRisesAsOneMinusExpOfSamplesOverRate) {
  // Attack 1 ms at 48 kHz, "Fast": after n samples 1 - e^(-n/48).
  DetectorFixture block(DefaultSettings());
  DetectorFixture single(DefaultSettings());
  const std::vector<float> levels = block.RunBlocks(Constant(96, 1.0f), 64);
  const std::vector<double> perSample = single.RunSamples(Constant(96, 1.0f));
  for (int n = 1; n <= 96; ++n) {
    const double expected = 1.0 - std::exp(-n / 48.0);
    EXPECT_NEAR(levels[size_t(n - 1)], expected, 1e-6) << n;
    EXPECT_NEAR(perSample[size_t(n - 1)], expected, 1e-12) << n;
  }
  EXPECT_NEAR(levels[47], 1.0 - 1.0 / M_E, 1e-6);
}

class DetectorStepTest : public testing::TestWithParam<int32_t> {};

// Every built-in shape, for attack and release alike.
TEST_P(DetectorStepTest, PowerStepFollowsThePythonLevels) {
  const int32_t mode = GetParam();
  YLevelDetectorSettings settings = DefaultSettings();
  settings.AttackMode = settings.ReleaseMode = mode;
  DetectorFixture block(settings);
  DetectorFixture single(settings);
  const std::vector<float> levels = block.RunBlocks(PowerStep(), 100);
  const std::vector<double> perSample = single.RunSamples(PowerStep());
  for (size_t i = 0; i < levels.size(); ++i) {
    const double expected = StepLevels[mode][i];
    const double expectedPerValue = StepLevelsPerValue[mode][i];
    // The block path keeps levels and logarithms in float.
    EXPECT_NEAR(levels[i], expected, 2e-5 * expected + 1e-30) << i;
    EXPECT_NEAR(perSample[i], expectedPerValue, 1e-12 * expectedPerValue + 1e-30) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, DetectorStepTest, testing::Range(int32_t(0), int32_t(6)),
                         [](const testing::TestParamInfo<int32_t>& info) {
                           return std::string(YLevelDetectorSettings::GetShapeModeName(info.param));
                         });

// Attack and release jump (time 0, linear steps): the level is the averaged amplitude.
YLevelDetectorSettings AveragingSettings(bool trueRMS) {
  YLevelDetectorSettings settings = DefaultSettings();
  settings.Attack = 0.0;
  settings.Release = 0.0;
  settings.ReleaseMode = YDetectorShapeMode::Slow;
  settings.RMSLength = 0.001;
  settings.TrueRMS = trueRMS;
  return settings;
}

TEST(YDynamicsDetector, TrueRMSOfASineOverWholePeriodsIsAmplitudeOverRootTwo) {
  // 1 kHz at 48 kHz: one period is the 48-sample window.
  constexpr double Amplitude = 0.8;
  std::vector<float> power(480);
  for (size_t i = 0; i < power.size(); ++i) {
    const double x = Amplitude * std::sin(2.0 * M_PI * 1000.0 * double(i) / Rate);
    power[i] = float(x * x);
  }
  DetectorFixture block(AveragingSettings(true));
  DetectorFixture single(AveragingSettings(true));
  const std::vector<float> levels = block.RunBlocks(power, 50);
  const std::vector<double> perSample = single.RunSamples(power);
  for (size_t i = 47; i < power.size(); ++i) {
    EXPECT_NEAR(levels[i], Amplitude / std::sqrt(2.0), 1e-5) << i;
    EXPECT_NEAR(perSample[i], Amplitude / std::sqrt(2.0), 1e-6) << i;
  }
  // Before the window is full the mean counts the missing values as 0.
  EXPECT_LT(levels[20], Amplitude / std::sqrt(2.0) * 0.9);
}

TEST(YDynamicsDetector, OnePoleAverageOfAStepRisesWithTheSmoothersFeedback) {
  const double g = std::exp(-1.0 / 48.0);
  DetectorFixture block(AveragingSettings(false));
  DetectorFixture single(AveragingSettings(false));
  const std::vector<float> levels = block.RunBlocks(Constant(200, 1.0f), 64);
  const std::vector<double> perSample = single.RunSamples(Constant(200, 1.0f));
  for (size_t n = 0; n < levels.size(); ++n) {
    const double expected = std::sqrt(1.0 - std::pow(g, double(n + 1)));
    EXPECT_NEAR(levels[n], expected, 1e-6) << n;
    EXPECT_NEAR(perSample[n], expected, 1e-12) << n;
  }
}

// ---- hold ----

TEST(YPeakHoldWindow, WindowOfThreeReturnsTheMaximumOfTheLastThree) {
  YPeakHoldWindow window;
  window.SetLength(3, false);
  const float in[] = {0.2f, 0.9f, 0.1f, 0.1f, 0.1f};
  const float expected[] = {0.2f, 0.9f, 0.9f, 0.9f, 0.1f};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(window.Push(in[i]), expected[i]) << i;
}

TEST(YPeakHoldWindow, EqualsASlidingMaximumForLengthsOneTo300) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> value(-1.0f, 1.0f);
  std::vector<float> values(100000);
  for (float& v : values) v = value(random);
  // A short run of equal values, where equal candidates must give way.
  std::fill(values.begin() + 5000, values.begin() + 5400, 0.5f);
  YPeakHoldWindow window;
  for (int32_t length = 1; length <= 300; ++length) {
    window.SetLength(length, true);
    // The reference: the maximum of the values pushed so far, at most length
    // of them (the zeros a window starts with are no candidates); rescan
    // when the maximum leaves the window.
    size_t best = 0;
    for (size_t i = 0; i < values.size(); ++i) {
      const size_t first = i + 1 >= size_t(length) ? i + 1 - size_t(length) : 0;
      if (best < first) {
        best = first;
        for (size_t j = first; j <= i; ++j) best = values[j] >= values[best] ? j : best;
      } else if (values[i] >= values[best]) {
        best = i;
      }
      const float got = window.Push(values[i]);
      if (got != values[best]) {
        ADD_FAILURE() << "length " << length << " index " << i << ": " << got << " != " << values[best];
        break;
      }
    }
  }
}

TEST(YDynamicsDetector, HoldLengthRoundsTheHoldTime) {
  struct Case {
    double PeakHold;
    bool TrueHold;
    int32_t HoldLength;
    bool Exact;
    int32_t Window;
  };
  const Case cases[] = {
      {0.0001, true, 5, true, 6},          // 4.8 samples round to 5; the window is one longer
      {0.0001, false, 5, false, 1},        // decaying hold instead
      {1.0 / 48000.0, true, 1, false, 1},  // one sample: no exact hold even with TrueHold
      {2.5 / 48000.0, true, 2, true, 3},   // halves to even
      {3.5 / 48000.0, true, 4, true, 5},
  };
  for (const Case& c : cases) {
    YLevelDetectorSettings settings = DefaultSettings();
    settings.PeakHold = c.PeakHold;
    settings.TrueHold = c.TrueHold;
    DetectorFixture f(settings);
    EXPECT_EQ(f.Detector.HoldLength, c.HoldLength) << c.PeakHold;
    EXPECT_EQ(f.Detector.TrueHoldActive, c.Exact) << c.PeakHold;
    EXPECT_EQ(f.Channel.HoldWindow.GetLength(), c.Window) << c.PeakHold;
  }
}

TEST(YDynamicsDetector, DecayingHoldFallsByItsCoefficient) {
  // PeakHold 0.0001 s without the exact hold: the power held decays by
  // exp(-1/4.8) per sample after an impulse. Attack and release jump.
  YLevelDetectorSettings settings = DefaultSettings();
  settings.PeakHold = 0.0001;
  settings.TrueHold = false;
  settings.Attack = settings.Release = 0.0;
  settings.ReleaseMode = YDetectorShapeMode::Slow;
  std::vector<float> power(20, 0.0f);
  power[0] = 1.0f;
  DetectorFixture f(settings);
  const std::vector<float> levels = f.RunBlocks(power, 20);
  for (size_t n = 0; n < levels.size(); ++n) EXPECT_NEAR(levels[n], std::sqrt(std::exp(-double(n) / 4.8)), 1e-6) << n;
}

TEST(YDynamicsDetector, ExactHoldKeepsAPeakForTheWindowThenFollows) {
  YLevelDetectorSettings settings = DefaultSettings();
  settings.PeakHold = 0.0001;  // window of 6
  settings.Attack = settings.Release = 0.0;
  settings.ReleaseMode = YDetectorShapeMode::Slow;
  std::vector<float> power(10, 0.04f);
  power[2] = 1.0f;
  DetectorFixture f(settings);
  const std::vector<float> levels = f.RunBlocks(power, 10);
  const float expected[] = {0.2f, 0.2f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.2f, 0.2f};
  for (size_t n = 0; n < 10; ++n) EXPECT_FLOAT_EQ(levels[n], expected[n]) << n;
}

// ---- limits and floor ----

struct LimitCase {
  const char* Name;
  bool LimitLevel;
  double Floor;
  float BlockLevel;    // the block path's level for an amplitude of 2 (attack jumps)
  double SampleLevel;  // the per-value path's
};

class DetectorLimitTest : public testing::TestWithParam<LimitCase> {};

TEST_P(DetectorLimitTest, LimitAndFloorInBothPaths) {
  YLevelDetectorSettings settings = DefaultSettings();
  settings.Attack = 0.0;
  settings.LimitLevel = GetParam().LimitLevel;
  settings.FloorLevel = GetParam().Floor;
  DetectorFixture block(settings);
  DetectorFixture single(settings);
  EXPECT_FLOAT_EQ(block.RunBlocks({4.0f}, 1)[0], GetParam().BlockLevel);
  EXPECT_DOUBLE_EQ(single.RunSamples({4.0f})[0], GetParam().SampleLevel);
}

INSTANTIATE_TEST_SUITE_P(Cases, DetectorLimitTest,
                         testing::Values(LimitCase{"NoLimit", false, 0.0, 2.0f, 2.0},
                                         LimitCase{"LimitWithoutFloor", true, 0.0, 1.0f, 1.0},
                                         // With a floor the block path does not limit; the per-value path does.
                                         LimitCase{"LimitWithFloor", true, 0.3, 2.0f, 1.0},
                                         // 1e-5 exactly: no floor in the block path, a floor per value.
                                         LimitCase{"FloorOfExactly1e5", true, 1e-5, 1.0f, 1.0}),
                         [](const testing::TestParamInfo<LimitCase>& info) { return info.param.Name; });

TEST(YDynamicsDetector, FloorOfExactly1e5CountsOnlyPerValue) {
  YLevelDetectorSettings settings = DefaultSettings();
  settings.Attack = settings.Release = 0.0;
  settings.ReleaseMode = YDetectorShapeMode::Slow;
  settings.FloorLevel = 1e-5;
  DetectorFixture block(settings);
  DetectorFixture single(settings);
  EXPECT_EQ(block.RunBlocks({0.0f}, 1)[0], 0.0f);
  EXPECT_DOUBLE_EQ(single.RunSamples({0.0f})[0], 1e-5);
  settings.FloorLevel = 0.3;
  DetectorFixture floored(settings);
  EXPECT_FLOAT_EQ(floored.RunBlocks({0.0f}, 1)[0], 0.3f);
}

// ---- adaptive release times ----

TEST(YDynamicsDetector, AutomaticFastMovesTheReleaseTimeBy16SamplesTimesSpeed) {
  YLevelDetectorSettings settings = DefaultSettings();
  settings.ReleaseTimeMode = YReleaseTimeMode::AutomaticFast;
  settings.AutoReleaseSpeed = 0.1;
  settings.Threshold = 0.3;
  settings.Attack = 0.0;         // the level is the amplitude at once
  settings.ReleaseMin = 0.0005;  // MinRelease is max(Attack, 1 ms, ReleaseMin) = 1 ms: 48 samples
  settings.Release = 0.002;      // 96 samples
  DetectorFixture f(settings);
  EXPECT_DOUBLE_EQ(f.Detector.ReleaseTimeParameters[1], 1.6);
  EXPECT_DOUBLE_EQ(f.Detector.ReleaseTimeParameters[2], 48.0);
  EXPECT_DOUBLE_EQ(f.Detector.ReleaseTimeParameters[3], 96.0);
  // Above the threshold: +1.6 samples every 16 values, capped at 96.
  std::vector<double> times;
  for (int i = 1; i <= 16 * 70; ++i) {
    f.Detector.ProcessSample(f.Channel, 1.0);
    if (i % 16 == 0) times.push_back(f.Channel.AutoReleaseTime);
  }
  EXPECT_DOUBLE_EQ(times[0], 1.6);
  EXPECT_DOUBLE_EQ(times[1], 3.2);
  EXPECT_DOUBLE_EQ(times.back(), 96.0);
  EXPECT_DOUBLE_EQ(f.Channel.ReleaseCoefficient, std::exp(-1.0 / 96.0));
  // Below it: -1.6 samples every 16 values, down to 48.
  for (int i = 0; i < 16; ++i) f.Detector.ProcessSample(f.Channel, 0.0);
  EXPECT_NEAR(f.Channel.AutoReleaseTime, 94.4, 1e-12);
  for (int i = 0; i < 16 * 40; ++i) f.Detector.ProcessSample(f.Channel, 0.0);
  EXPECT_DOUBLE_EQ(f.Channel.AutoReleaseTime, 48.0);
}

TEST(YDynamicsDetector, AutomaticMovesByTheDistanceFromTheThreshold) {
  YLevelDetectorSettings settings = DefaultSettings();
  settings.ReleaseTimeMode = YReleaseTimeMode::Automatic;
  settings.Attack = 0.0;  // the level is the amplitude at once
  settings.Release = 0.01;
  DetectorFixture f(settings);
  // Level 0.8, threshold 0.3: +1.6 * 0.5 samples per update.
  for (int i = 0; i < 16; ++i) f.Detector.ProcessSample(f.Channel, 0.64);
  EXPECT_NEAR(f.Channel.AutoReleaseTime, 0.8, 1e-12);
  // The first update is only at the 16th value: before it the coefficient stays.
  f.Channel.Reset();
  f.Detector.AttachChannel(f.Channel);
  for (int i = 0; i < 15; ++i) f.Detector.ProcessSample(f.Channel, 0.64);
  EXPECT_EQ(f.Channel.ReleaseCoefficient, 0.0);
  EXPECT_EQ(f.Channel.AutoReleaseTime, 0.0);
}

TEST(YDynamicsDetector, OptoAtThresholdZeroShortensTheReleaseAsTheLevelRises) {
  YLevelDetectorSettings settings = DefaultSettings();
  settings.ReleaseTimeMode = YReleaseTimeMode::Opto;
  settings.Threshold = 0.0;
  settings.Attack = 0.0;
  settings.Release = 0.1;
  const double minRelease = 0.001;
  struct Case {
    double Level;
    double Seconds;
  };
  const Case cases[] = {{0.0, 0.1}, {0.5, 0.5 * (0.1 + minRelease)}, {1.0, minRelease}, {2.0, minRelease}};
  for (const Case& c : cases) {
    DetectorFixture f(settings);
    for (int i = 0; i < 16; ++i) f.Detector.ProcessSample(f.Channel, c.Level * c.Level);
    EXPECT_NEAR(f.Channel.ReleaseCoefficient, std::exp(-1.0 / (c.Seconds * Rate)), 1e-12) << c.Level;
  }
}

// ---- custom shapes ----

TEST(YDynamicsDetector, FlatCustomShapesStepLikeTheOnePoles) {
  struct Case {
    int32_t Custom;
    int32_t Attack;
    int32_t Release;
  };
  // Custom: the linear one-poles ("Fast" attack, "Slow" release); custom
  // logarithmic: the log one-poles ("Slowest" attack, "Fast" release).
  const Case cases[] = {{YDetectorShapeMode::Custom, YDetectorShapeMode::Fast, YDetectorShapeMode::Slow},
                        {YDetectorShapeMode::CustomLogarithmic, YDetectorShapeMode::Slowest,
                         YDetectorShapeMode::Fast}};
  std::vector<float> power(300);
  for (size_t i = 0; i < power.size(); ++i) power[i] = (i / 50) % 2 == 0 ? 0.9f : 0.01f;
  for (const Case& c : cases) {
    YLevelDetectorSettings custom = DefaultSettings();
    custom.AttackMode = custom.ReleaseMode = c.Custom;
    YLevelDetectorSettings plain = DefaultSettings();
    plain.AttackMode = c.Attack;
    plain.ReleaseMode = c.Release;
    DetectorFixture a(custom);
    DetectorFixture b(plain);
    const std::vector<double> got = a.RunSamples(power);
    const std::vector<double> expected = b.RunSamples(power);
    for (size_t i = 0; i < power.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-8) << c.Custom << " " << i;
    const std::vector<float> gotBlocks = a.RunBlocks(power, 64);
    const std::vector<float> expectedBlocks = b.RunBlocks(power, 64);
    for (size_t i = 0; i < power.size(); ++i) EXPECT_NEAR(gotBlocks[i], expectedBlocks[i], 1e-6) << i;
  }
}

TEST(YDynamicsDetector, CustomShapeScalesTheStep) {
  // A shape at 2 everywhere: the step moves four times as far as the one-pole.
  YLevelDetectorSettings settings = DefaultSettings();
  settings.AttackMode = YDetectorShapeMode::Custom;
  DetectorFixture f(settings);
  f.Detector.CustomAttackShape.Reset(2.0, 2.0);
  f.Detector.Configure(settings);
  const double c = std::exp(-1.0 / 48.0);
  EXPECT_NEAR(f.Detector.ProcessSample(f.Channel, 1.0), 4.0 * (1.0 - c) * (1.0 + 0.25e-10), 1e-12);
}

// ---- records from elsewhere ----

TEST(YDynamicsDetector, ModesOutOfRangeCountAsTheDefaults) {
  YLevelDetectorSettings odd = DefaultSettings();
  odd.AttackMode = 8;
  odd.ReleaseMode = -1;
  odd.ReleaseTimeMode = 6;
  DetectorFixture f(odd);
  DetectorFixture g(DefaultSettings());
  EXPECT_EQ(f.Detector.AttackFunction, g.Detector.AttackFunction);
  EXPECT_EQ(f.Detector.ReleaseFunction, g.Detector.ReleaseFunction);
  EXPECT_EQ(f.Detector.ReleaseTimeMode, YReleaseTimeMode::Manual);
  EXPECT_EQ(f.RunBlocks(PowerStep(), 64), g.RunBlocks(PowerStep(), 64));
}

TEST(YDynamicsDetector, NegativeTimesCountAsZero) {
  YLevelDetectorSettings settings = DefaultSettings();
  settings.Attack = -0.5;
  settings.Release = -1.0;
  settings.RMSLength = -0.01;
  settings.PeakHold = std::nan("");
  DetectorFixture f(settings);
  EXPECT_EQ(f.Detector.AttackCoefficient, 0.0);
  EXPECT_EQ(f.Detector.ReleaseCoefficient, 0.0);
  EXPECT_TRUE(f.Detector.NoAveraging);
  EXPECT_EQ(f.Detector.HoldLength, 0);
  EXPECT_FLOAT_EQ(f.RunBlocks({0.25f}, 1)[0], 0.5f);
}

// ---- channels, blocks and memory ----

TEST(YLevelDetector, ChannelsKeepTheirWindowsWhenTheArrayMovesThem) {
  YLevelDetectorSettings settings = AveragingSettings(true);
  settings.RMSLength = 4.0 / Rate;  // a ring of 4, inside the channel
  YDynamicsDetector detector;
  detector.Configure(settings);
  const auto feed = [&](YLevelDetector& channel, int32_t round) {
    float block[] = {0.1f * float(round + 1), 1.0f / float(round + 2), 0.5f};
    detector.Process(channel, block, 3);
  };
  YLevelDetector reference;
  detector.AttachChannel(reference);
  // Each round adds a channel (the array grows from 2 inline channels to 4
  // and 8 on the heap, moving the others) and feeds every channel.
  YArray<YLevelDetector, 2> channels;
  constexpr int32_t Rounds = 6;
  for (int32_t round = 0; round < Rounds; ++round) {
    channels.Add(YLevelDetector());
    detector.AttachChannel(channels.GetLast());
    for (int32_t earlier = 0; earlier < round; ++earlier) feed(channels.GetLast(), earlier);
    for (YLevelDetector& channel : channels) feed(channel, round);
    feed(reference, round);
  }
  for (YLevelDetector& channel : channels) {
    ASSERT_EQ(channel.Average.GetLength(), 4);
    EXPECT_EQ(channel.Level, reference.Level);
    EXPECT_EQ(channel.Average.Sum, reference.Average.Sum);
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(channel.Average.Ring[i], reference.Average.Ring[i]);
  }
}

// With jumps for attack and release the block's levels are the averaged
// amplitudes themselves: the running-sum window's block path gives, bit for
// bit, the window's own means floored at 0 and their square roots, for a
// window of one value (no scale) and of 48, at block lengths around the
// vector width, through power values that dip below 0 and through -0.
TEST(YDynamicsDetector, RunningSumBlocksGiveTheWindowsRoots) {
  std::vector<float> power(400);
  std::mt19937 random(5);
  std::uniform_real_distribution<float> value(-0.25f, 1.0f);
  for (float& v : power) v = value(random);
  for (size_t i = 100; i < 140; ++i) power[i] = -0.0f;
  for (const double seconds : {1.0 / Rate, 0.001}) {
    YLevelDetectorSettings settings = AveragingSettings(true);
    settings.RMSLength = seconds;
    for (const int32_t blockLength : {1, 3, 4, 7, 32, 33}) {
      DetectorFixture block(settings);
      YMovingAverage reference = block.Channel.Average;
      std::vector<float> expected(power.size());
      reference.Process(power.data(), expected.data(), int32_t(power.size()));
      YVector::Sqrt(expected.data(), expected.data(), int32_t(expected.size()));
      const std::vector<float> levels = block.RunBlocks(power, blockLength);
      for (size_t i = 0; i < levels.size(); ++i) {
        ASSERT_EQ(std::bit_cast<uint32_t>(levels[i]), std::bit_cast<uint32_t>(expected[i]))
            << "window " << reference.GetLength() << " block " << blockLength << " at " << i;
      }
      EXPECT_EQ(block.Channel.Average.Sum, reference.Sum);
    }
  }
}

TEST(YDynamicsDetector, LongBlocksMatchShortOnes) {
  YLevelDetectorSettings settings = DefaultSettings();
  std::vector<float> power(5000);
  std::mt19937 random(3);
  std::uniform_real_distribution<float> value(0.0f, 1.0f);
  for (float& v : power) v = value(random) * value(random);
  DetectorFixture whole(settings);
  whole.Detector.SetMaxBlockLength(5000);
  DetectorFixture chunked(settings);  // no buffer: chunks of the stack's length
  DetectorFixture shorter(settings);
  const std::vector<float> a = whole.RunBlocks(power, 5000);
  const std::vector<float> b = chunked.RunBlocks(power, 5000);
  const std::vector<float> c = shorter.RunBlocks(power, 500);
  for (size_t i = 0; i < power.size(); ++i) {
    EXPECT_NEAR(a[i], c[i], 1e-6 * c[i] + 1e-20) << i;
    EXPECT_NEAR(b[i], c[i], 1e-6 * c[i] + 1e-20) << i;
  }
  EXPECT_EQ(whole.Channel.BlockPeak, *std::max_element(a.begin(), a.end()));
  EXPECT_EQ(chunked.Channel.BlockPeak, *std::max_element(b.begin(), b.end()));
}

// The block path runs one loop per pair of attack and release shapes: every
// pair (the custom ones flat), with the manual and an adaptive release time,
// follows the per-value path on a signal that rises and falls, and the block
// peak is the block's largest level.
TEST(YDynamicsDetector, EveryPairOfShapesStepsAsPerValue) {
  std::vector<float> power;
  for (const auto& [n, v] : {std::pair{150, 1.0f}, {200, 0.01f}, {120, 0.3f}, {90, 1e-4f}, {140, 0.6f}})
    power.insert(power.end(), size_t(n), v);
  for (const int32_t releaseTime : {int32_t(YReleaseTimeMode::Manual), int32_t(YReleaseTimeMode::Linear2)}) {
    for (int32_t attack = 0; attack < YDetectorShapeMode::Count; ++attack) {
      for (int32_t release = 0; release < YDetectorShapeMode::Count; ++release) {
        YLevelDetectorSettings settings = DefaultSettings();
        settings.AttackMode = attack;
        settings.ReleaseMode = release;
        settings.ReleaseTimeMode = releaseTime;
        settings.Threshold = 0.1;
        DetectorFixture block(settings);
        DetectorFixture single(settings);
        // From a sounding level: from silence the log-domain shapes start at
        // ln 1e-15, where the two paths' logarithms part.
        block.Channel.Level = single.Channel.Level = 0.5;
        const std::vector<float> levels = block.RunBlocks(power, int32_t(power.size()));
        const std::vector<double> perSample = single.RunSamples(power);
        for (size_t i = 0; i < levels.size(); ++i) {
          // The block path takes the targets' logarithms in float.
          ASSERT_NEAR(levels[i], perSample[i], 2e-5 * perSample[i] + 1e-9)
              << "attack " << attack << " release " << release << " release time " << releaseTime << " at " << i;
        }
        EXPECT_EQ(block.Channel.BlockPeak, *std::max_element(levels.begin(), levels.end()));
      }
    }
  }
}

TEST(YDynamicsDetector, ProcessingAllocatesNothing) {
  YLevelDetectorSettings settings = DefaultSettings();
  settings.RMSLength = 0.01;
  settings.PeakHold = 0.001;
  settings.ReleaseTimeMode = YReleaseTimeMode::Automatic;
  settings.AttackMode = YDetectorShapeMode::Custom;
  settings.ReleaseMode = YDetectorShapeMode::CustomLogarithmic;
  DetectorFixture f(settings);
  f.Detector.SetMaxBlockLength(4096);
  std::vector<float> block(4096, 0.5f);
  std::vector<float> longer(6000, 0.5f);
  CountingAllocator::Scope scope;
  f.Detector.Process(f.Channel, block.data(), 64);
  f.Detector.Process(f.Channel, block.data(), 4096);
  f.Detector.Process(f.Channel, longer.data(), 6000);
  for (int i = 0; i < 100; ++i) f.Detector.ProcessSample(f.Channel, 0.1);
  EXPECT_EQ(scope.Allocations(), 0);
}

}  // namespace
