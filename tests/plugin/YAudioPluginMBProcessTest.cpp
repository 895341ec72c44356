#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "MultibandTestFixture.h"
#include "core/CountingAllocator.h"
#include "core/YEventQueue.h"
#include "dsp/YLevelSplitter.h"
#include "plugin/YAnalogCrossover.h"
#include "plugin/YLFO.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

struct Stereo {
  std::vector<float> Left;
  std::vector<float> Right;
  explicit Stereo(int32_t length, float value = 0.0f) : Left(size_t(length), value), Right(size_t(length), value) {}
};

// Runs the whole signal through the block path in blocks of `block` samples;
// `allocations`, when given, receives the heap allocations the blocks made.
Stereo RunBlocks(YAudioPluginMB& plugin, const Stereo& input, int32_t block = 512, int64_t* allocations = nullptr) {
  const int32_t length = int32_t(input.Left.size());
  Stereo output(length);
  EXPECT_EQ(plugin.InputBusCount, 1);
  EXPECT_EQ(plugin.ProcessedChannelCount, 2);
  std::vector<float*> in(size_t(plugin.BufferChannelCount), nullptr);
  std::vector<float*> out(size_t(plugin.BufferChannelCount), nullptr);
  const CountingAllocator::Scope blocks;
  for (int32_t at = 0; at < length; at += block) {
    const int32_t h = std::min(block, length - at);
    in[0] = const_cast<float*>(input.Left.data()) + at;
    in[1] = const_cast<float*>(input.Right.data()) + at;
    out[0] = output.Left.data() + at;
    out[1] = output.Right.data() + at;
    plugin.PrepareBlock(h);
    plugin.ProcessBasicPlugin(in.data(), out.data(), h);
  }
  if (allocations != nullptr) *allocations = blocks.Allocations();
  return output;
}

Stereo Impulse(int32_t length, float left = 1.0f, float right = 0.5f) {
  Stereo s(length);
  s.Left[0] = left;
  s.Right[0] = right;
  return s;
}

// |H| in dB of an impulse response at frequency f (a direct DFT in double).
double MagnitudeDb(const std::vector<float>& h, double f, double rate) {
  double re = 0.0;
  double im = 0.0;
  const double w = 2.0 * Pi * f / rate;
  for (size_t i = 0; i < h.size(); ++i) {
    re += h[i] * std::cos(w * double(i));
    im -= h[i] * std::sin(w * double(i));
  }
  return 10.0 * std::log10(re * re + im * im);
}

class MultibandBlockTest : public ::testing::Test {
 protected:
  void SetUp() override { YEventQueue::GetGlobal().ExecuteAll(); }
  void TearDown() override { YEventQueue::GetGlobal().ExecuteAll(); }

  // A plug-in with `bands` active identity bands of the kind.
  static std::unique_ptr<IdentityMultiband> Make(int32_t bands, int32_t kind, int32_t mode = 3) {
    auto plugin = std::make_unique<IdentityMultiband>();
    plugin->Start();
    plugin->ApplyBandDefaults(bands);
    plugin->CrossoverAnalogMode.GetSelectionValue().SetIndex(mode);
    plugin->SelectKind(kind);
    return plugin;
  }
};

// ---- identity bands ----

struct IdentityCase {
  const char* Name;
  int32_t Kind;
  double Tolerance;
};

class MultibandIdentityTest : public MultibandBlockTest, public ::testing::WithParamInterface<IdentityCase> {};

// Impulses through identity bands of a kind whose bands add up to the
// input: the output is the input, delayed by the crossover's latency.
TEST_P(MultibandIdentityTest, IdentityBandsGiveBackTheInput) {
  const IdentityCase& c = GetParam();
  for (int32_t bands = 1; bands <= 6; ++bands) {
    auto plugin = Make(bands, c.Kind);
    const int32_t delay = plugin->CrossoverLatency;
    if (c.Kind == YAudioPluginMB::KindLinearPhase && bands >= 2) {
      EXPECT_EQ(delay, 3 * YAudioPluginMB::LinearPhaseDesignSize(48000.0) / 2);
    }
    // The six-band windowed-sinc design itself sums to the impulse within
    // 1.4e-5; fewer bands within 1e-6.
    const double tolerance = c.Kind == YAudioPluginMB::KindLinearPhase && bands == 6 ? 2e-5 : c.Tolerance;
    const int32_t length = delay + 2048;
    // Impulses at the start and just past the first block boundary.
    Stereo input = Impulse(length);
    input.Left[301] = -0.75f;
    input.Right[302] = 0.25f;
    const Stereo output = RunBlocks(*plugin, input, 300);
    for (int32_t i = 0; i < length; ++i) {
      const float expectLeft = i >= delay ? input.Left[size_t(i - delay)] : 0.0f;
      const float expectRight = i >= delay ? input.Right[size_t(i - delay)] : 0.0f;
      ASSERT_NEAR(output.Left[size_t(i)], expectLeft, tolerance) << c.Name << " bands " << bands << " at " << i;
      ASSERT_NEAR(output.Right[size_t(i)], expectRight, tolerance) << c.Name << " bands " << bands << " at " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, MultibandIdentityTest,
                         ::testing::Values(IdentityCase{"LinearPhase", YAudioPluginMB::KindLinearPhase, 1e-5},
                                           IdentityCase{"Panorama", YAudioPluginMB::KindPanorama, 1e-6},
                                           IdentityCase{"MidSide", YAudioPluginMB::KindMidSide, 1e-6},
                                           IdentityCase{"Serial", YAudioPluginMB::KindSerial, 0.0}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The spectrum and tonal/transient kinds share every FFT bin of every frame
// out among the bands by the level splitter's weights of the bin's value
// (its level, or its transient amount, in dB). Where that value lies well
// inside one band's zone the other bands are hundreds of dB down, and the
// bands add up to the input delayed by the FFT size (the crossover latency)
// within float rounding of the FFT round trip. Near a threshold the weights
// add up to more than one: both neighbours are at -6 dB on it (1.002), at
// its edges t +- 6/k they add up to 1.25, and more where thresholds lie
// closer than 12/k. That is the design of the weights, shared with the
// level kind; the second test bounds it.
struct SpectralCase {
  const char* Name;
  int32_t Kind;
};

class MultibandSpectralTest : public MultibandBlockTest, public ::testing::WithParamInterface<SpectralCase> {
 protected:
  // The largest sum of the band weights over all values of the splitter's edges.
  static double LargestWeightSum(const YLevelSplitter& edges) {
    double largest = 0.0;
    for (double level = -200.0; level <= 20.0; level += 0.01) {
      double sum = 0.0;
      for (int32_t b = 0; b < edges.BandCount; ++b) sum += std::pow(10.0, edges.BandGainDb(b, level) / 20.0);
      largest = std::max(largest, sum);
    }
    return largest;
  }
};

// Clean splits: quiet impulses, whose bin levels (at most -50 dB) lie far
// below the lowest threshold (-25 dB) of the steepest slope, go to band 0 of
// the spectrum kind; a steady sine on a bin centre, once its onset has
// passed, has no transient amount (-300 dB) and goes to band 0 of the
// tonal/transient kind. Either way the other bands carry nothing, and the
// sum comes back aligned and exact but for float rounding.
TEST_P(MultibandSpectralTest, BandsGiveBackTheInputInsideOneZone) {
  const SpectralCase& c = GetParam();
  for (int32_t bands = 2; bands <= 6; ++bands) {
    auto plugin = Make(bands, c.Kind);
    plugin->CrossoverLevelSlope.GetDoubleValue().SetNumber(1.0);
    plugin->SelectKind(c.Kind);
    const int32_t delay = plugin->CrossoverLatency;
    ASSERT_EQ(delay, 2048) << c.Name;  // resolution 0.5 at 48 kHz
    int32_t length = delay + 2048;
    int32_t settled = 0;  // the first input sample compared
    Stereo input(length);
    if (c.Kind == YAudioPluginMB::KindSpectrum) {
      input = Impulse(length, 0.1f, 0.05f);
      input.Left[301] = -0.075f;
      input.Right[302] = 0.025f;
    } else {
      // 16 cycles per FFT frame; the onset's transient has long decayed
      // after half a second.
      length = 48000;
      settled = 24000;
      input = Stereo(length);
      for (int32_t i = 0; i < length; ++i) {
        input.Left[size_t(i)] = float(0.5 * std::sin(2.0 * Pi * 16.0 * i / 2048.0));
        input.Right[size_t(i)] = float(0.25 * std::cos(2.0 * Pi * 16.0 * i / 2048.0));
      }
    }
    const Stereo output = RunBlocks(*plugin, input, 300);
    for (int32_t i = settled + delay; i < length; ++i) {
      const size_t at = size_t(i), from = size_t(i - delay);
      ASSERT_NEAR(output.Left[at], input.Left[from], 1e-6) << c.Name << " bands " << bands << " at " << i;
      ASSERT_NEAR(output.Right[at], input.Right[from], 1e-6) << c.Name << " bands " << bands << " at " << i;
    }
  }
}

// At the default settings the bins of a full-scale impulse cross the
// thresholds from frame to frame. Its spectrum is flat, so every frame's
// bins share one weight sum (except the DC and Nyquist pair, whose value is
// 3 dB higher): the impulse comes back alone, louder than the input, never
// quieter, and never more than the largest weight sum; the pair's other
// gain spreads at most 2 (sum - 1) / N around it. Measured at 48 kHz with
// the default positions and slope: the delayed impulse comes back 0.9 %
// (2 bands) to 10.7 % (6 bands) louder in the spectrum kind and 11.7 % to
// 19.3 % louder in the tonal/transient kind, whose onset frames all carry a
// full transient amount (0 dB).
TEST_P(MultibandSpectralTest, BandsAddUpToAtMostTheLargestWeightSum) {
  const SpectralCase& c = GetParam();
  for (int32_t bands = 2; bands <= 6; ++bands) {
    auto plugin = Make(bands, c.Kind);
    const int32_t delay = plugin->CrossoverLatency;
    const double largest = LargestWeightSum(plugin->SpectralSplitters[0]->GetEdges());
    const int32_t length = delay + 2048;
    const Stereo output = RunBlocks(*plugin, Impulse(length), 300);
    EXPECT_GE(output.Left[size_t(delay)], 1.0 - 1e-6) << c.Name << " bands " << bands;
    EXPECT_LE(output.Left[size_t(delay)], largest + 1e-6) << c.Name << " bands " << bands;
    EXPECT_GE(output.Right[size_t(delay)], 0.5 - 1e-6) << c.Name << " bands " << bands;
    EXPECT_LE(output.Right[size_t(delay)], 0.5 * largest + 1e-6) << c.Name << " bands " << bands;
    const double spread = 2.0 * (largest - 1.0) / double(delay) + 1e-6;
    for (int32_t i = 0; i < length; ++i) {
      if (i == delay) continue;
      ASSERT_LE(std::fabs(output.Left[size_t(i)]), spread) << c.Name << " bands " << bands << " at " << i;
      ASSERT_LE(std::fabs(output.Right[size_t(i)]), spread) << c.Name << " bands " << bands << " at " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, MultibandSpectralTest,
                         ::testing::Values(SpectralCase{"Spectrum", YAudioPluginMB::KindSpectrum},
                                           SpectralCase{"TonalTransient", YAudioPluginMB::KindTonalTransient}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The parallel kind hands the whole input to every band: n identity bands
// give n times the input.
TEST_F(MultibandBlockTest, ParallelBandsEachCarryTheWholeInput) {
  for (int32_t bands = 1; bands <= 6; ++bands) {
    auto plugin = Make(bands, YAudioPluginMB::KindParallel);
    const Stereo output = RunBlocks(*plugin, Impulse(64));
    EXPECT_FLOAT_EQ(output.Left[0], float(bands)) << bands;
    EXPECT_FLOAT_EQ(output.Right[0], 0.5f * float(bands)) << bands;
    EXPECT_FLOAT_EQ(output.Left[1], 0.0f) << bands;
  }
}

// The level kind with the level far inside one zone: that band passes the
// input, the others are far down, so the bands add up to the input.
TEST_F(MultibandBlockTest, LevelBandsAddUpToTheInputInsideAZone) {
  for (int32_t bands = 1; bands <= 6; ++bands) {
    auto plugin = Make(bands, YAudioPluginMB::KindLevel);
    const Stereo output = RunBlocks(*plugin, Impulse(64));
    EXPECT_NEAR(output.Left[0], 1.0f, 1e-3) << bands;
    EXPECT_NEAR(output.Right[0], 0.5f, 1e-3) << bands;
  }
}

// The level at a crossover threshold gives both neighbouring bands about
// -6 dB; the level follows "CrossoverLevelValue" every block.
TEST_F(MultibandBlockTest, ALevelOnAThresholdHalvesBothNeighbours) {
  auto plugin = Make(2, YAudioPluginMB::KindLevel);
  plugin->CrossoverLevelValue.GetDoubleValue().SetNumber(plugin->GetCrossoverPosition(0));
  plugin->CrossoverLevelValue.RememberValue();
  plugin->Bands[1]->GainDb = 20.0 * std::log10(3.0);
  const Stereo output = RunBlocks(*plugin, Stereo(64, 1.0f), 32);
  const double half = std::pow(10.0, -6.0 / 20.0);
  EXPECT_NEAR(output.Left[40], half + 3.0 * half, 1e-3);
}

// The Linkwitz-Riley modes make the bands add up to an all-pass: the
// magnitude of the measured impulse response is flat.
TEST_F(MultibandBlockTest, AnalogLinkwitzRileyBandsAddUpToAnAllPass) {
  for (int32_t mode = 3; mode < YAnalogCrossover::ModeCount; ++mode) {
    for (int32_t bands = 2; bands <= 6; ++bands) {
      auto plugin = Make(bands, YAudioPluginMB::KindAnalog, mode);
      const Stereo output = RunBlocks(*plugin, Impulse(16384));
      for (double f = 20.0; f < 20000.0; f *= 1.25) {
        ASSERT_NEAR(MagnitudeDb(output.Left, f, 48000.0), 0.0, 0.01)
            << "mode " << mode << " bands " << bands << " at " << f << " Hz";
      }
    }
  }
}

// ---- gains, mix, mute, bypass and routing ----

TEST_F(MultibandBlockTest, ABandGainMoveRampsOnceThenHolds) {
  auto plugin = Make(1, YAudioPluginMB::KindAnalog);
  plugin->BandGains[0]->GetDoubleValue().SetNumber(-6.0);
  const Stereo output = RunBlocks(*plugin, Stereo(1024, 1.0f), 512);
  const double target = std::pow(10.0, -6.0 / 20.0);
  EXPECT_FLOAT_EQ(output.Left[0], 1.0f);
  EXPECT_NEAR(output.Left[256], 1.0 + (target - 1.0) * 0.5, 1e-6);
  EXPECT_NEAR(output.Left[511], 1.0 + (target - 1.0) * 511.0 / 512.0, 1e-6);
  for (int32_t i = 512; i < 1024; ++i) ASSERT_NEAR(output.Left[size_t(i)], target, 1e-6) << i;
}

struct GainCase {
  const char* Name;
  double InputDb;
  double OutputDb;
  double TempDb;
  double BandDb;
  double Expected;  // output over input
};

class MultibandGainTest : public MultibandBlockTest, public ::testing::WithParamInterface<GainCase> {};

TEST_P(MultibandGainTest, GainsApplyBeforeAndAfterTheBands) {
  const GainCase& c = GetParam();
  auto plugin = Make(1, YAudioPluginMB::KindAnalog);
  plugin->MBOptions.TempGain = true;
  for (auto [parameter, db] : {std::pair<YGainParameter*, double>{&plugin->InputGain, c.InputDb},
                               {&plugin->OutputGain, c.OutputDb},
                               {&plugin->TempGain, c.TempDb}}) {
    parameter->GetDoubleValue().SetNumber(db);
    parameter->RememberValue();
  }
  plugin->Bands[0]->GainDb = c.BandDb;
  const Stereo output = RunBlocks(*plugin, Stereo(256, 0.5f));
  EXPECT_NEAR(output.Left[100], 0.5 * c.Expected, 1e-5) << c.Name;
  EXPECT_NEAR(output.Right[255], 0.5 * c.Expected, 1e-5) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(Cases, MultibandGainTest,
                         ::testing::Values(GainCase{"Neutral", 0, 0, 0, 0, 1.0},
                                           GainCase{"Input", 6, 0, 0, 0, 1.9952623},
                                           GainCase{"Output", 0, -6, 0, 0, 0.5011872},
                                           GainCase{"TempCancels", 0, 0, 6, 0, 1.0},
                                           GainCase{"BandAndOutput", 0, 6, 0, 6, 3.9810717}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A mix moving from 1 to 0.5 over four samples weights the wet signal 1,
// 0.875, 0.75, 0.625 and the dry signal by the rest.
TEST_F(MultibandBlockTest, AMixMoveWeightsTheWetSignalPerSample) {
  auto plugin = Make(1, YAudioPluginMB::KindAnalog);
  plugin->DryWetAffectsInputGain = 0;
  plugin->MBDryWetAffectsOutputGain = 0;
  plugin->Bands[0]->GainDb = 20.0 * std::log10(3.0);  // wet = 3 x dry
  plugin->DryWet.GetDoubleValue().SetNumber(0.5);
  const Stereo output = RunBlocks(*plugin, Stereo(8, 1.0f), 4);
  const double weights[] = {1.0, 0.875, 0.75, 0.625, 0.5, 0.5, 0.5, 0.5};
  for (int32_t i = 0; i < 8; ++i) {
    EXPECT_NEAR(output.Left[size_t(i)], 3.0 * weights[i] + (1.0 - weights[i]), 1e-5) << i;
  }
}

TEST_F(MultibandBlockTest, ForcedMixesOverrideTheParameter) {
  for (auto [forced0, forced100, expected] : {std::tuple<int, int, double>{1, 0, 1.0}, {1, 1, 2.0}, {0, 1, 2.0}}) {
    auto plugin = Make(1, YAudioPluginMB::KindAnalog);
    plugin->DryWetAffectsInputGain = 0;
    plugin->Bands[0]->GainDb = 20.0 * std::log10(2.0);
    plugin->DryWet.GetDoubleValue().SetNumber(0.25);
    plugin->DryWet.RememberValue();
    plugin->DryWetForced0 = uint8_t(forced0);
    plugin->DryWetForced100 = uint8_t(forced100);
    const Stereo output = RunBlocks(*plugin, Stereo(16, 1.0f));
    EXPECT_NEAR(output.Left[10], expected, 1e-5) << forced0 << forced100;
  }
}

struct SwitchCase {
  const char* Name;
  int32_t Kind;
  bool Mute;
  bool Bypass;
  double Expected;  // output over input; bands 0, 1, 2 have gains 2, 3, 5
  int32_t Band1Runs;
};

class MultibandSwitchTest : public MultibandBlockTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(MultibandSwitchTest, MuteAndBypassOfTheMiddleBand) {
  const SwitchCase& c = GetParam();
  auto plugin = Make(3, c.Kind);
  const double gains[] = {2.0, 3.0, 5.0};
  for (int32_t b = 0; b < 3; ++b) plugin->Bands[size_t(b)]->GainDb = 20.0 * std::log10(gains[b]);
  plugin->BandMutes[1]->SetNormalized(c.Mute ? 1.0 : 0.0);
  plugin->BandBypasses[1]->SetNormalized(c.Bypass ? 1.0 : 0.0);
  const int32_t before = plugin->Bands[1]->ProcessCount;
  const Stereo output = RunBlocks(*plugin, Stereo(64, 1.0f), 64);
  EXPECT_NEAR(output.Left[40], c.Expected, 1e-4) << c.Name;
  EXPECT_EQ(plugin->Bands[1]->ProcessCount - before, c.Band1Runs) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MultibandSwitchTest,
    ::testing::Values(SwitchCase{"ParallelPlain", YAudioPluginMB::KindParallel, false, false, 10.0, 1},
                      SwitchCase{"ParallelMuted", YAudioPluginMB::KindParallel, true, false, 7.0, 1},
                      SwitchCase{"ParallelBypassed", YAudioPluginMB::KindParallel, false, true, 8.0, 0},
                      SwitchCase{"SerialPlain", YAudioPluginMB::KindSerial, false, false, 30.0, 1},
                      SwitchCase{"SerialMutedStillPasses", YAudioPluginMB::KindSerial, true, false, 30.0, 1},
                      SwitchCase{"SerialBypassed", YAudioPluginMB::KindSerial, false, true, 10.0, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MultibandBlockTest, OneBandMutedIsSilentAndBypassedPassesTheInput) {
  for (auto [mute, bypass, expected] : {std::tuple<bool, bool, double>{true, false, 0.0}, {false, true, 1.0}}) {
    auto plugin = Make(1, YAudioPluginMB::KindAnalog);
    plugin->Bands[0]->GainDb = 6.0;
    plugin->BandMutes[0]->SetNormalized(mute ? 1.0 : 0.0);
    plugin->BandBypasses[0]->SetNormalized(bypass ? 1.0 : 0.0);
    const Stereo output = RunBlocks(*plugin, Stereo(64, 1.0f), 64);
    EXPECT_NEAR(output.Left[30], expected, 1e-6) << mute << bypass;
  }
}

// A master plug-in runs over the sum unless switched off; switched off, its
// state does not advance.
TEST_F(MultibandBlockTest, TheMasterProcessesTheSumWhileEnabled) {
  for (bool enabled : {true, false}) {
    auto plugin = std::make_unique<IdentityMultiband>(6, [](IdentityMultiband& p) {
      auto master = std::make_unique<GainFixturePlugin>();
      master->GainDb = 20.0 * std::log10(4.0);
      p.SetMasterPlugin(std::move(master));
    });
    plugin->Start();
    plugin->ApplyBandDefaults(2);
    plugin->SelectKind(YAudioPluginMB::KindParallel);
    plugin->MasterEnabled = enabled ? 1 : 0;
    auto& master = static_cast<GainFixturePlugin&>(*plugin->GetMasterPlugin());
    const int32_t before = master.ProcessCount;
    const Stereo output = RunBlocks(*plugin, Stereo(64, 1.0f), 64);
    EXPECT_NEAR(output.Left[20], enabled ? 8.0 : 2.0, 1e-5) << enabled;
    EXPECT_EQ(master.ProcessCount - before, enabled ? 1 : 0) << enabled;
  }
}

struct PanCase {
  double Pan;
  float Left;  // output for the input L = 1, R = 0.5
  float Right;
};

class MultibandPanTest : public MultibandBlockTest, public ::testing::WithParamInterface<PanCase> {};

// The band pan law moves signal from one side to the other and keeps L + R.
TEST_P(MultibandPanTest, TheBandPanMovesSignalBetweenTheSides) {
  const PanCase& c = GetParam();
  auto plugin = Make(1, YAudioPluginMB::KindAnalog);
  plugin->BandPanoramas[0]->GetDoubleValue().SetNumber(c.Pan);
  plugin->BandPanoramas[0]->RememberValue();
  Stereo input(32, 1.0f);
  std::fill(input.Right.begin(), input.Right.end(), 0.5f);
  const Stereo output = RunBlocks(*plugin, input);
  EXPECT_NEAR(output.Left[10], c.Left, 1e-6) << c.Pan;
  EXPECT_NEAR(output.Right[10], c.Right, 1e-6) << c.Pan;
}

INSTANTIATE_TEST_SUITE_P(Law, MultibandPanTest,
                         ::testing::Values(PanCase{0.0, 1.0f, 0.5f}, PanCase{1.0, 0.0f, 1.5f},
                                           PanCase{-0.5, 1.25f, 0.25f}, PanCase{0.5, 0.5f, 1.0f}));

struct MixCase {
  const char* Name;
  bool DryLevel;  // with a dry level parameter
  double Wet;
  double Dry;
  double OutputDb;
  double Expected;  // for an input of 1 and a band gain of 2
};

class MultibandMixTest : public MultibandBlockTest, public ::testing::WithParamInterface<MixCase> {};

TEST_P(MultibandMixTest, WetDryAndOutputGainCombine) {
  const MixCase& c = GetParam();
  auto plugin = Make(1, YAudioPluginMB::KindAnalog);
  plugin->MBOptions.DryWet2 = c.DryLevel;
  plugin->DryWetAffectsInputGain = 0;
  plugin->Bands[0]->GainDb = 20.0 * std::log10(2.0);
  for (auto [parameter, value] : {std::pair<YContinuousParameter*, double>{&plugin->DryWet, c.Wet},
                                  {&plugin->DryWet2, c.Dry},
                                  {&plugin->OutputGain, c.OutputDb}}) {
    parameter->GetDoubleValue().SetNumber(value);
    parameter->RememberValue();
  }
  const Stereo output = RunBlocks(*plugin, Stereo(32, 1.0f));
  EXPECT_NEAR(output.Left[10], c.Expected, 1e-5) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(Cases, MultibandMixTest,
                         ::testing::Values(MixCase{"HalfMix", false, 0.5, 1.0, 0.0, 1.5},
                                           MixCase{"DryOnly", true, 0.0, 1.0, 0.0, 1.0},
                                           MixCase{"WetPlusDry", true, 1.0, 1.0, 0.0, 3.0},
                                           MixCase{"HalfWetNoDry", true, 0.5, 0.0, 0.0, 1.0},
                                           // The output gain follows the mix: none at mix 0.
                                           MixCase{"OutputGainAtMixZero", false, 0.0, 1.0, 6.0, 1.0},
                                           MixCase{"OutputGainAtFullMix", false, 1.0, 1.0, 6.0, 2.0 * 1.9952623}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Three analog bands with the middle one bypassed: its split input passes
// unprocessed, so the bands still add up to the all-pass of the input when
// its plug-in would have changed the level.
TEST_F(MultibandBlockTest, ABypassedBandPassesItsSplitInput) {
  auto plain = Make(3, YAudioPluginMB::KindAnalog);
  auto bypassed = Make(3, YAudioPluginMB::KindAnalog);
  bypassed->Bands[1]->GainDb = 12.0;
  bypassed->BandBypasses[1]->SetNormalized(1.0);
  const Stereo a = RunBlocks(*plain, Impulse(4096));
  const Stereo b = RunBlocks(*bypassed, Impulse(4096));
  for (size_t i = 0; i < a.Left.size(); ++i) ASSERT_NEAR(a.Left[i], b.Left[i], 1e-6) << i;
}

struct SideChainCase {
  const char* Name;
  int32_t InputBuses;
  bool Master;
  bool Switchable;
  bool MasterEnabled;
  int32_t MasterBuses;
  int32_t BandBuses;
  uint8_t Expected;
};

class MultibandSideChainTest : public MultibandBlockTest, public ::testing::WithParamInterface<SideChainCase> {};

TEST_P(MultibandSideChainTest, TheSideChainIsInUseWhenSomethingReadsIt) {
  const SideChainCase& c = GetParam();
  auto plugin = std::make_unique<IdentityMultiband>(6, [&](IdentityMultiband& p) {
    if (c.Master) p.SetMasterPlugin(std::make_unique<GainFixturePlugin>());
    p.MBOptions.SwitchableMaster = c.Switchable;
  });
  plugin->Start();
  plugin->InputBusCount = c.InputBuses;
  plugin->MasterEnabled = c.MasterEnabled ? 1 : 0;
  if (c.Master) plugin->GetMasterPlugin()->InputBusCount = c.MasterBuses;
  plugin->Bands[2]->InputBusCount = c.BandBuses;
  plugin->PrepareBlock(64);
  EXPECT_EQ(plugin->SideChainInUse, c.Expected) << c.Name;
}

// A modulator reads the side chain behind the split when it takes audio and
// has "Enabled" and "Side-chain" on.
TEST_F(MultibandBlockTest, AModulatorOnTheSideChainPutsItInUse) {
  struct Case {
    const char* Name;
    int32_t Mode;
    bool Enabled;
    bool SideChain;
    uint8_t Expected;
  } const cases[] = {
      {"envelope, enabled, side chain", YAudioPlugin::YLFO::ModeEnvelope, true, true, 1},
      {"envelope, enabled, main input", YAudioPlugin::YLFO::ModeEnvelope, true, false, 0},
      {"envelope, disabled, side chain", YAudioPlugin::YLFO::ModeEnvelope, false, true, 0},
      {"normal (takes no audio), side chain", YAudioPlugin::YLFO::ModeNormal, true, true, 0},
  };
  for (const Case& c : cases) {
    auto plugin = std::make_unique<IdentityMultiband>(3, [](IdentityMultiband& p) { p.Options.ModulatorCount = 1; });
    plugin->Start();
    plugin->InputBusCount = 2;
    ASSERT_EQ(plugin->Modulators.size(), 1u) << c.Name;
    YAudioPlugin::YLFO& lfo = *plugin->Modulators[0];
    lfo.Mode = c.Mode;
    lfo.Enabled.SetNormalized(c.Enabled ? 1.0 : 0.0);
    lfo.SideChain.SetNormalized(c.SideChain ? 1.0 : 0.0);
    plugin->PrepareBlock(64);
    EXPECT_EQ(plugin->SideChainInUse, c.Expected) << c.Name;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MultibandSideChainTest,
                         ::testing::Values(SideChainCase{"NoSideChainInput", 1, true, false, true, 2, 2, 0},
                                           SideChainCase{"ActiveBandReads", 2, false, true, true, 1, 2, 1},
                                           SideChainCase{"NothingReads", 2, false, true, true, 1, 1, 0},
                                           SideChainCase{"MasterReads", 2, true, true, true, 2, 1, 1},
                                           SideChainCase{"SwitchedOffMaster", 2, true, true, false, 2, 1, 0},
                                           SideChainCase{"OffButNotSwitchable", 2, true, false, false, 2, 1, 1}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The alignment tables are sized with the crossover, off the block, so the
// block's own check finds nothing to change.
TEST_F(MultibandBlockTest, TheCrossoverRebuildSizesTheAlignmentTables) {
  auto plugin =
      std::make_unique<IdentityMultiband>(6, [](IdentityMultiband& p) { p.MBOptions.LatencyCompensation = true; });
  plugin->Start();
  plugin->ApplyBandDefaults(3);
  plugin->SetLatencies({0, 40, 10});
  plugin->SelectKind(YAudioPluginMB::KindParallel);
  ASSERT_EQ(plugin->InputDelays.Count(), 3);
  ASSERT_EQ(plugin->DryDelays.Count(), 3);
  const int32_t expectInput[] = {40, 0, 30};
  for (int32_t b = 0; b < 3; ++b) {
    ASSERT_EQ(plugin->InputDelays[b].Lines.GetCount(), 2);
    EXPECT_EQ(plugin->InputDelays[b].Lines[0].GetRequestedLength(), expectInput[b]) << b;
  }
  // The test bands report latencies without delaying, so each parallel
  // band's impulse arrives at its input delay.
  const Stereo output = RunBlocks(*plugin, Impulse(128), 64);
  for (int32_t i = 0; i < 128; ++i) {
    EXPECT_FLOAT_EQ(output.Left[size_t(i)], i == 0 || i == 30 || i == 40 ? 1.0f : 0.0f) << i;
  }
}

// ---- band latency changes without a crossover rebuild ----

// Three parallel identity bands, aligned, reporting their latency to a list;
// `oversampled` is a band set up at 2x from the start (-1: none).
std::unique_ptr<IdentityMultiband> MakeAligned(std::vector<int32_t>& reports, int32_t oversampled = -1) {
  auto plugin =
      std::make_unique<IdentityMultiband>(6, [](IdentityMultiband& p) { p.MBOptions.LatencyCompensation = true; });
  plugin->ReportLatencyContext = &reports;
  plugin->ReportLatencyCallback = [](void* context, int32_t latency) {
    static_cast<std::vector<int32_t>*>(context)->push_back(latency);
  };
  plugin->Initialize();
  if (oversampled >= 0) plugin->Bands[size_t(oversampled)]->OversamplingNormal.GetSelectionValue().SetIndex(1);
  plugin->Prepare(48000.0);
  plugin->ApplyBandDefaults(3);
  plugin->SelectKind(YAudioPluginMB::KindParallel);
  return plugin;
}

std::vector<int32_t> InputDelayLengths(YAudioPluginMB& plugin) {
  std::vector<int32_t> lengths;
  for (int32_t band = 0; band < plugin.InputDelays.Count(); ++band) {
    YLatencyDelayEntry& entry = plugin.InputDelays[band];
    for (int32_t line = 0; line < entry.Lines.GetCount(); ++line) {
      EXPECT_EQ(entry.Lines[line].GetRequestedLength(), entry.Lines[0].GetRequestedLength()) << band;
    }
    lengths.push_back(entry.Lines.IsEmpty() ? -1 : entry.Lines[0].GetRequestedLength());
  }
  return lengths;
}

// A band switched to 2x oversampling (its HQ filter delays it) while blocks
// run: its set-up on the GUI tick gives it the latency. The blocks that follow
// keep the alignment and the latency they had and allocate nothing; the next
// GUI tick aligns every band to it and reports it, and from then on the
// output is that of a plug-in set up with the band at 2x.
TEST_F(MultibandBlockTest, ABandLatencyChangeIsAlignedOnTheNextGUITick) {
  std::vector<int32_t> reports;
  auto plugin = MakeAligned(reports);
  const int32_t length = 2048;
  const Stereo before = RunBlocks(*plugin, Impulse(length), 64);
  for (int32_t i = 0; i < length; ++i) ASSERT_FLOAT_EQ(before.Left[size_t(i)], i == 0 ? 3.0f : 0.0f) << i;
  EXPECT_TRUE(InputDelayLengths(*plugin).empty());
  EXPECT_EQ(plugin->LatencyRefreshRequest.GetPendingCount(), 0);

  plugin->Bands[1]->SetOversampling(2);
  YEventQueue::GetGlobal().ExecuteAll();
  ASSERT_EQ(plugin->Bands[1]->Options.OversamplingFactor, 2);
  const int32_t latency = plugin->Bands[1]->GetTotalLatency();
  ASSERT_GT(latency, 0);
  ASSERT_LT(latency, length / 2);
  reports.clear();

  int64_t allocations = -1;
  const Stereo during = RunBlocks(*plugin, Impulse(length), 64, &allocations);
  EXPECT_EQ(allocations, 0);
  EXPECT_TRUE(InputDelayLengths(*plugin).empty());
  EXPECT_EQ(plugin->GetTotalLatency(), 0);
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(plugin->LatencyRefreshRequest.GetPendingCount(), 1);
  // Bands 0 and 2 still come out at once; band 1 arrives at its latency.
  EXPECT_NEAR(during.Left[0], 2.0f, 1e-3);
  EXPECT_NEAR(during.Left[size_t(latency)], 1.0f, 0.1);

  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(InputDelayLengths(*plugin), (std::vector<int32_t>{latency, 0, latency}));
  EXPECT_EQ(plugin->GetTotalLatency(), latency);
  EXPECT_EQ(reports, std::vector<int32_t>{latency});

  std::vector<int32_t> referenceReports;
  auto reference = MakeAligned(referenceReports, 1);
  ASSERT_EQ(reference->GetTotalLatency(), latency);
  const Stereo after = RunBlocks(*plugin, Impulse(length), 64, &allocations);
  EXPECT_EQ(allocations, 0);
  const Stereo expected = RunBlocks(*reference, Impulse(length), 64);
  EXPECT_NEAR(after.Left[size_t(latency)], 3.0f, 0.1);
  for (int32_t i = 0; i < length; ++i) {
    ASSERT_NEAR(after.Left[size_t(i)], expected.Left[size_t(i)], 1e-6) << i;
    ASSERT_NEAR(after.Right[size_t(i)], expected.Right[size_t(i)], 1e-6) << i;
  }
  EXPECT_EQ(plugin->LatencyRefreshRequest.GetPendingCount(), 0);
}

// Bypassing the band with the latency, or giving a band latency, moves no
// delay line in the block: the refresh on the GUI tick aligns the bands. The
// reported latency counts bypassed bands, so the bypass leaves it alone.
struct LatencyChangeCase {
  const char* Name;
  void (*Change)(IdentityMultiband& plugin);
  std::vector<int32_t> InputDelays;
  int32_t Latency;
};

class MultibandLatencyChangeTest : public MultibandBlockTest,
                                   public ::testing::WithParamInterface<LatencyChangeCase> {};

TEST_P(MultibandLatencyChangeTest, TheBlockKeepsItsAlignmentUntilTheRefresh) {
  const LatencyChangeCase& c = GetParam();
  std::vector<int32_t> reports;
  auto plugin = MakeAligned(reports);
  plugin->SetLatencies({0, 40, 10});
  YEventQueue::GetGlobal().ExecuteAll();
  RunBlocks(*plugin, Stereo(256), 64);
  YEventQueue::GetGlobal().ExecuteAll();
  const std::vector<int32_t> aligned = InputDelayLengths(*plugin);
  ASSERT_EQ(aligned, (std::vector<int32_t>{40, 0, 30}));
  ASSERT_EQ(plugin->GetTotalLatency(), 40);
  RunBlocks(*plugin, Stereo(256), 64);
  ASSERT_EQ(plugin->LatencyRefreshRequest.GetPendingCount(), 0) << "steady latencies ask for nothing";

  c.Change(*plugin);
  int64_t allocations = -1;
  RunBlocks(*plugin, Stereo(256), 64, &allocations);
  EXPECT_EQ(allocations, 0) << c.Name;
  EXPECT_EQ(InputDelayLengths(*plugin), aligned) << c.Name;
  EXPECT_EQ(plugin->GetTotalLatency(), 40) << c.Name;
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(InputDelayLengths(*plugin), c.InputDelays) << c.Name;
  EXPECT_EQ(plugin->GetTotalLatency(), c.Latency) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MultibandLatencyChangeTest,
    ::testing::Values(LatencyChangeCase{"BypassTheLateBand",
                                        [](IdentityMultiband& p) { p.BandBypasses[1]->SetNormalized(1.0); },
                                        {10, 10, 0},
                                        40},
                      LatencyChangeCase{"BypassAnEarlierBand",
                                        [](IdentityMultiband& p) { p.BandBypasses[2]->SetNormalized(1.0); },
                                        {40, 0, 40},
                                        40},
                      LatencyChangeCase{"LongerLatency",
                                        [](IdentityMultiband& p) {
                                          p.SetLatencies({0, 40, 100});
                                        },
                                        {100, 60, 0},
                                        100},
                      LatencyChangeCase{"EqualLatencies",
                                        [](IdentityMultiband& p) {
                                          p.SetLatencies({40, 40, 40});
                                        },
                                        {},
                                        40}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- block preparation and unprocessed channels ----

struct SideBusCase {
  const char* Name;
  int32_t Kind;
  bool InUse;
  bool FilterSideChain;
  const char* Expect;  // "copy": bus 0's band; "split": the side chain's band; "raw": the side chain
};

class MultibandSideBusTest : public MultibandBlockTest, public ::testing::WithParamInterface<SideBusCase> {};

// The side chain (twice the main input here) reaches each band split like
// the main input, unsplit, or as a copy of the main input's band.
TEST_P(MultibandSideBusTest, TheSideChainBusOfABand) {
  const SideBusCase& c = GetParam();
  auto plugin = std::make_unique<IdentityMultiband>(6, [](IdentityMultiband& p) { p.InputBusCount = 2; });
  plugin->Start();
  ASSERT_EQ(plugin->InputBusCount, 2);
  plugin->ApplyBandDefaults(3);
  plugin->SelectKind(c.Kind);
  plugin->SideChainInUse = c.InUse ? 1 : 0;
  plugin->FilterSideChain = c.FilterSideChain ? 1 : 0;
  const int32_t slots = plugin->BufferChannelCount;
  // Longer than the linear-phase latency, so its bands carry signal.
  const int32_t n = 4096;
  std::vector<std::vector<float>> source(4, std::vector<float>(size_t(n), 0.0f));
  std::vector<std::vector<float>> band(4, std::vector<float>(size_t(n), 0.0f));
  for (int32_t i = 0; i < n; ++i) {
    source[0][size_t(i)] = source[1][size_t(i)] = float(std::sin(0.05 * i) + 0.3 * std::sin(0.9 * i));
    source[2][size_t(i)] = source[3][size_t(i)] = 2.0f * source[0][size_t(i)];
  }
  std::vector<float*> in(size_t(2 * slots), nullptr), out(size_t(2 * slots), nullptr);
  for (int32_t bus = 0; bus < 2; ++bus) {
    for (int32_t ch = 0; ch < 2; ++ch) {
      in[size_t(bus * slots + ch)] = source[size_t(bus * 2 + ch)].data();
      out[size_t(bus * slots + ch)] = band[size_t(bus * 2 + ch)].data();
    }
  }
  YMultibandBlockContext context;
  for (int32_t b = 0; b < 3; ++b) {
    plugin->PrepareBandInput(context, b, in.data(), out.data(), n, nullptr);
    float loudest = 0.0f;
    for (float x : band[0]) loudest = std::max(loudest, std::abs(x));
    EXPECT_GT(loudest, 0.01f) << c.Name << " band " << b;
    for (int32_t i = 0; i < n; ++i) {
      const float main = band[0][size_t(i)];
      const float side = band[2][size_t(i)];
      const std::string expect = c.Expect;
      const float wanted = expect == "copy" ? main : expect == "split" ? 2.0f * main : source[2][size_t(i)];
      ASSERT_NEAR(side, wanted, 1e-5) << c.Name << " band " << b << " at " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MultibandSideBusTest,
    ::testing::Values(SideBusCase{"AnalogNotInUse", YAudioPluginMB::KindAnalog, false, true, "copy"},
                      SideBusCase{"AnalogInUse", YAudioPluginMB::KindAnalog, true, true, "split"},
                      SideBusCase{"AnalogUnfiltered", YAudioPluginMB::KindAnalog, true, false, "raw"},
                      SideBusCase{"AnalogNotInUseUnfiltered", YAudioPluginMB::KindAnalog, false, false, "copy"},
                      SideBusCase{"LinearPhaseNotInUse", YAudioPluginMB::KindLinearPhase, false, true, "copy"},
                      SideBusCase{"LinearPhaseInUse", YAudioPluginMB::KindLinearPhase, true, true, "split"},
                      SideBusCase{"PanoramaUnfiltered", YAudioPluginMB::KindPanorama, false, false, "raw"},
                      SideBusCase{"Parallel", YAudioPluginMB::KindParallel, false, true, "raw"}),
    [](const auto& info) { return std::string(info.param.Name); });

// A channel no band processes passes the all-passes: its magnitude stays
// flat, and with one band, another kind or a first-order mode it passes
// unchanged.
TEST_F(MultibandBlockTest, AnUnprocessedChannelKeepsItsMagnitude) {
  auto plugin = Make(4, YAudioPluginMB::KindAnalog);
  std::vector<float> h(8192, 0.0f);
  h[0] = 1.0f;
  plugin->ProcessBypassed(h.data(), int32_t(h.size()), 1);
  EXPECT_NE(h[0], 1.0f);
  for (double f = 20.0; f < 20000.0; f *= 1.5) EXPECT_NEAR(MagnitudeDb(h, f, 48000.0), 0.0, 0.01) << f;

  struct Unchanged {
    int32_t Bands;
    int32_t Kind;
    int32_t Mode;
  };
  for (const Unchanged& u :
       {Unchanged{1, YAudioPluginMB::KindAnalog, 3}, Unchanged{4, YAudioPluginMB::KindPanorama, 3},
        Unchanged{4, YAudioPluginMB::KindAnalog, 0}, Unchanged{4, YAudioPluginMB::KindAnalog, 1}}) {
    auto other = Make(u.Bands, u.Kind, u.Mode);
    std::vector<float> x = {1.0f, -0.5f, 0.25f, 0.0f};
    other->ProcessBypassed(x.data(), 4, 1);
    EXPECT_EQ(x, (std::vector<float>{1.0f, -0.5f, 0.25f, 0.0f})) << u.Bands << " " << u.Kind << " " << u.Mode;
  }
}

// Eight surround channels with two and with six bands: every channel's
// all-pass memory lies inside its state (run under AddressSanitizer), and
// each channel keeps its own memory.
TEST_F(MultibandBlockTest, AllPassMemoryOfEightChannelsStaysInsideTheStates) {
  for (int32_t bands : {2, 6}) {
    YAnalogCrossover crossover;
    const double frequencies[] = {100.0, 400.0, 1600.0, 4000.0, 10000.0};
    crossover.Design(bands, frequencies, 48000.0, 3);
    std::vector<std::unique_ptr<YAnalogCrossoverState>> states;
    for (int32_t c = 0; c < 8; ++c) states.push_back(std::make_unique<YAnalogCrossoverState>());
    std::vector<std::vector<float>> out(8, std::vector<float>(256, 0.0f));
    for (int32_t c = 0; c < 8; ++c) {
      std::vector<float> in(256, 0.0f);
      in[0] = 1.0f;
      crossover.ProcessAllPass(*states[size_t(c)], c, in.data(), out[size_t(c)].data(), 256);
      EXPECT_EQ(states[size_t(c)]->GetBlockCount(), 4 * bands * bands);
    }
    for (int32_t c = 1; c < 8; ++c) EXPECT_EQ(out[size_t(c)], out[0]) << bands << " channel " << c;
  }
}

}  // namespace
