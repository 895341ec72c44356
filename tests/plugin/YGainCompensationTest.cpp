#include "plugin/YGainCompensation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kRate = 44100.0;
constexpr int32_t kChannels = 2;

// Drives an AGC unit with a stereo sine pair through a "plug-in" that scales
// its input by a fixed factor, block by block, as the block path does.
class GainCompensationRun {
 public:
  GainCompensationRun(YAGCUnit& unit, int32_t block, double amplitude)
      : Unit(unit), Block(block), Amplitude(amplitude) {
    for (auto& v : In) v.resize(size_t(block));
    for (auto& v : Out) v.resize(size_t(block));
  }

  // Runs `seconds` of sound with the plug-in gain `factor`; returns the
  // largest gain the unit reached at a block end.
  double Run(double seconds, double factor) {
    double largest = 0.0;
    const auto blocks = int32_t(seconds * kRate / Block);
    for (int32_t b = 0; b < blocks; ++b) {
      for (int32_t i = 0; i < Block; ++i, ++Position) {
        const double t = double(Position) / kRate;
        In[0][size_t(i)] = float(Amplitude * std::sin(2 * std::numbers::pi * 440.0 * t));
        In[1][size_t(i)] = float(Amplitude * std::sin(2 * std::numbers::pi * 1250.0 * t + 0.4));
      }
      const float* inputs[] = {In[0].data(), In[1].data()};
      Unit.MeasureInput(inputs, Block, kChannels);
      for (int c = 0; c < kChannels; ++c)
        for (int32_t i = 0; i < Block; ++i) Out[c][size_t(i)] = float(In[c][size_t(i)] * factor);
      float* outputs[] = {Out[0].data(), Out[1].data()};
      Unit.ApplyGain(outputs, Block, kChannels);
      largest = std::max(largest, Unit.PreviousGain);
    }
    return largest;
  }

  static double Rms(const std::vector<float>& x) {
    double s = 0;
    for (float v : x) s += double(v) * v;
    return std::sqrt(s / double(x.size()));
  }

  YAGCUnit& Unit;
  int32_t Block;
  double Amplitude;
  int64_t Position = 0;
  std::vector<float> In[kChannels];
  std::vector<float> Out[kChannels];
};

struct SettleCase {
  const char* name;
  uint8_t weighting;
  int32_t delay;
  int32_t block;
  double factor;    // the plug-in's gain
  double expected;  // the AGC's gain once settled
};

class GainCompensationSettles : public ::testing::TestWithParam<SettleCase> {};

TEST_P(GainCompensationSettles, GainMatchesTheLevelsAfterTheWindowsFill) {
  const SettleCase& c = GetParam();
  YAGCUnit unit;
  unit.Weighting = c.weighting;
  unit.Delay = c.delay;
  EXPECT_EQ(unit.Setup(kRate, kChannels), int32_t(2 * kRate));
  GainCompensationRun run(unit, c.block, 0.3);
  run.Run(3.0, c.factor);
  EXPECT_NEAR(unit.PreviousGain, c.expected, c.expected * 0.01);
  if (c.expected > 0.01 && c.expected < 100.0) {
    // The output is as loud as the input again.
    const double in = GainCompensationRun::Rms(run.In[0]) + GainCompensationRun::Rms(run.In[1]);
    const double out = GainCompensationRun::Rms(run.Out[0]) + GainCompensationRun::Rms(run.Out[1]);
    EXPECT_NEAR(out / in, 1.0, 0.01);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, GainCompensationSettles,
                         ::testing::Values(SettleCase{"halving_weighted", 1, 0, 512, 0.5, 2.0},
                                           SettleCase{"halving_plain", 0, 0, 512, 0.5, 2.0},
                                           SettleCase{"halving_delayed", 1, 300, 256, 0.5, 2.0},
                                           SettleCase{"halving_long_blocks", 1, 0, 3000, 0.5, 2.0},
                                           SettleCase{"louder_by_6dB", 1, 0, 128, 2.0, 0.5},
                                           SettleCase{"plus_60dB_clamped", 0, 0, 512, 1000.0, 0.01},
                                           SettleCase{"minus_60dB_clamped", 1, 0, 512, 0.001, 100.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GainCompensation, LoudnessWeightingFavoursTheTrebleOverTheBass) {
  // The plug-in turns a 200 Hz tone into an 8 kHz tone of the same amplitude.
  // The weighting (high shelf of +4 dB at 1.5 kHz, high-pass at 38 Hz) then
  // hears the output louder by |H(8 kHz)| / |H(200 Hz)|: 1.5922 / 0.9700.
  struct Case {
    uint8_t weighting;
    double expected;
  };
  for (const Case& c : {Case{0, 1.0}, Case{1, 0.6092}}) {
    YAGCUnit unit;
    unit.Weighting = c.weighting;
    unit.Setup(kRate, 1);
    constexpr int32_t n = 512;
    std::vector<float> in(n), out(n);
    int64_t position = 0;
    for (int32_t b = 0; b < int32_t(3 * kRate / n); ++b) {
      for (int32_t i = 0; i < n; ++i, ++position) {
        const double t = double(position) / kRate;
        in[size_t(i)] = float(0.3 * std::sin(2 * std::numbers::pi * 200.0 * t));
        out[size_t(i)] = float(0.3 * std::sin(2 * std::numbers::pi * 8000.0 * t));
      }
      const float* inputs[] = {in.data()};
      float* outputs[] = {out.data()};
      unit.MeasureInput(inputs, n, 1);
      unit.ApplyGain(outputs, n, 1);
    }
    EXPECT_NEAR(unit.PreviousGain, c.expected, 0.006) << int(c.weighting);
  }
}

TEST(GainCompensation, QuietPluginIsNotBoostedDuringStartup) {
  YAGCUnit unit;
  unit.Setup(kRate, kChannels);
  GainCompensationRun run(unit, 512, 0.3);
  EXPECT_LE(run.Run(1.9, 0.1), 1.0);
  run.Run(1.0, 0.1);
  EXPECT_NEAR(unit.PreviousGain, 10.0, 0.1);
}

TEST(GainCompensation, SilentOutputGivesUnityGain) {
  YAGCUnit unit;
  unit.Setup(kRate, kChannels);
  GainCompensationRun run(unit, 512, 0.3);
  run.Run(0.5, 0.0);
  EXPECT_EQ(unit.PreviousGain, 1.0);
}

TEST(GainCompensation, FirstBlockFadesInFromSilence) {
  YAGCUnit unit;
  unit.Setup(kRate, 1);
  constexpr int32_t n = 256;
  std::vector<float> in(n, 0.5f), out(n, 0.5f);
  const float* inputs[] = {in.data()};
  float* outputs[] = {out.data()};
  unit.MeasureInput(inputs, n, 1);
  unit.ApplyGain(outputs, n, 1);
  EXPECT_EQ(out[0], 0.0f);
  for (int32_t i = 1; i < n; ++i) EXPECT_GT(out[size_t(i)], out[size_t(i - 1)]) << i;
  EXPECT_LE(out[n - 1], 0.5f);
  EXPECT_LE(unit.PreviousGain, 1.0);
  EXPECT_GT(unit.PreviousGain, 0.0);
}

TEST(GainCompensation, WithoutInputTheOutputGoesToTheFixedPower) {
  // The block path of a plug-in without inputs fixes the input window's mean.
  YAGCUnit unit;
  unit.Weighting = 0;
  unit.Setup(kRate, 1);
  constexpr int32_t n = 512;
  std::vector<float> out(n);
  int64_t position = 0;
  for (int32_t b = 0; b < int32_t(3 * kRate / n); ++b) {
    for (int32_t i = 0; i < n; ++i, ++position) out[size_t(i)] = float(0.1 * std::sin(0.05 * double(position)));
    unit.InputWindow.Sum = 0.05;
    unit.InputWindow.Scale = 1.0;
    float* outputs[] = {out.data()};
    unit.ApplyGain(outputs, n, 1);
  }
  // A sine of 0.1 has a mean square of 0.005; the gain brings it to 0.05.
  EXPECT_NEAR(unit.PreviousGain, std::sqrt(10.0), 0.01);
  double s = 0;
  for (float v : out) s += double(v) * v;
  EXPECT_NEAR(s / n, 0.05, 0.002);
}

TEST(GainCompensation, ChannelsBeyondTheSetupAreIgnored) {
  YAGCUnit unit;
  unit.Delay = 10;
  unit.Setup(kRate, 1);
  constexpr int32_t n = 64;
  std::vector<float> a(n, 0.5f), b(n, 0.5f);
  const float* inputs[] = {a.data(), b.data()};
  float* outputs[] = {a.data(), b.data()};
  unit.MeasureInput(inputs, n, 2);
  unit.ApplyGain(outputs, n, 2);
  EXPECT_EQ(a[0], 0.0f);
  EXPECT_EQ(b[0], 0.5f);
}

}  // namespace
