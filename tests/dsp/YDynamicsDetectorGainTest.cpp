// The gain half of the dynamics detector: transfer curves compiled in the
// three domains against the curve's own values, the mix, inversion and
// make-up, the cached segment search at its edges, the block path's pieces
// and copies without allocation, and many columns' gains taken together.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "core/CountingAllocator.h"
#include "core/YCpuLevel.h"
#include "dsp/YDynamicsDetector.h"
#include "dsp/YSideChainDynamicsDetector.h"
#include "kernels/KernelTable.h"
#include "platform/YPlatformMemory.h"

namespace {

constexpr int32_t Modes[] = {YGainShapeMode::Linear, YGainShapeMode::SquareRoot, YGainShapeMode::Logarithmic};

void AddPoint(YEnvelope& envelope, double x, double y) {
  envelope.AppendPoint(std::make_unique<YEnvelopePoint>(x, y, 0.0));
}

// Settings at their defaults with no averaging or hold, so a power's level
// follows the power's square root at once.
YDynamicsDetectorSettings GainSettings(int32_t mode, std::initializer_list<std::pair<double, double>> points) {
  YDynamicsDetectorSettings settings;
  settings.SetDefaults();
  settings.SampleRate = 48000.0;
  settings.Attack = 0.0;
  settings.Release = 0.0;
  settings.ShapeMode = mode;
  for (auto [x, y] : points) AddPoint(settings.TransferCurve, x, y);
  settings.TransferCurve.Validate();
  return settings;
}

// A curve that is unity up to 0.1 and rises by a quarter above it.
const std::initializer_list<std::pair<double, double>> Knee = {{0.0, 0.0}, {0.1, 0.1}, {1.0, 0.17782794100389226}};

// The curve's value at x when its points are joined by straight lines in the
// domain of the shape mode (what the detector compiles).
double DomainValue(int32_t mode, const std::vector<std::pair<double, double>>& points, double x) {
  const auto to = [mode](double v) {
    return mode == YGainShapeMode::Logarithmic  ? std::log(std::max(v, 1e-30))
           : mode == YGainShapeMode::SquareRoot ? std::sqrt(v)
                                                : v;
  };
  const auto from = [mode](double v) {
    return mode == YGainShapeMode::Logarithmic ? std::exp(v) : mode == YGainShapeMode::SquareRoot ? v * v : v;
  };
  for (size_t i = 1; i < points.size(); ++i) {
    if (x <= points[i].first) {
      const double x0 = to(points[i - 1].first), x1 = to(points[i].first);
      const double y0 = to(points[i - 1].second), y1 = to(points[i].second);
      return from(y0 + (y1 - y0) * (to(x) - x0) / (x1 - x0));
    }
  }
  return points.back().second;
}

class GainModeTest : public ::testing::TestWithParam<int32_t> {};

TEST_P(GainModeTest, StraightCurveIsUnityUpToFullLevelAndHoldsAbove) {
  auto settings = GainSettings(GetParam(), {{0.0, 0.0}, {1.0, 1.0}});
  YDynamicsDetector detector;
  detector.ConfigureDynamics(settings);
  for (double level : {1e-6, 0.001, 0.25, 0.5, 0.999, 1.0}) {
    EXPECT_NEAR(detector.GainFunction(detector.GainCurve, level), 1.0, 1e-6) << level;
  }
  for (double level : {1.5, 4.0, 100.0}) {
    EXPECT_NEAR(detector.GainFunction(detector.GainCurve, level), 1.0 / level, 1e-9) << level;
  }
}

TEST_P(GainModeTest, GainIsTheCurveOverTheLevelInEachDomain) {
  const int32_t mode = GetParam();
  auto settings = GainSettings(mode, Knee);
  YDynamicsDetector detector;
  detector.ConfigureDynamics(settings);
  detector.DetectLevels = false;
  YLevelDetector channel;
  detector.AttachChannel(channel);
  const std::vector<std::pair<double, double>> points(Knee);
  std::vector<float> levels = {0.01f, 0.05f, 0.1f, 0.2f, 0.5f, 0.9f, 1.0f};
  std::vector<float> block = levels;
  detector.ProcessGain(channel, block.data(), int32_t(block.size()));
  for (size_t i = 0; i < levels.size(); ++i) {
    const double level = levels[i];
    const double expected = DomainValue(mode, points, level) / level;
    EXPECT_NEAR(detector.GainFunction(detector.GainCurve, level), expected, 1e-6) << level;
    EXPECT_NEAR(block[i], expected, 1e-5) << level;
  }
}

TEST_P(GainModeTest, SilentBlockWithoutDetectionGivesFiniteGains) {
  auto settings = GainSettings(GetParam(), Knee);
  YDynamicsDetector detector;
  detector.ConfigureDynamics(settings);
  detector.DetectLevels = false;
  YLevelDetector channel;
  detector.AttachChannel(channel);
  std::vector<float> block(64, 0.0f);
  block[3] = -1.0f;
  detector.ProcessGain(channel, block.data(), 64);
  for (float g : block) EXPECT_TRUE(std::isfinite(g)) << g;
  EXPECT_FLOAT_EQ(float(channel.Level), 1e-15f);
}

INSTANTIATE_TEST_SUITE_P(Domains, GainModeTest, ::testing::ValuesIn(Modes));

TEST(DynamicsGainTest, MixAndInversion) {
  struct Case {
    double Mix;
    bool Invert;
    double Scale;  // expected gain = Scale * g(L) + Offset
    double Offset;
  };
  const Case cases[] = {{0.0, false, 0.0, 1.0},
                        {0.0, true, 0.0, 1.0},
                        {1.0, true, -1.0, 0.0},
                        {0.25, false, 0.25, 0.75}};
  for (const Case& c : cases) {
    auto settings = GainSettings(YGainShapeMode::Linear, Knee);
    settings.Mix = c.Mix;
    settings.Invert = c.Invert;
    YDynamicsDetector detector;
    detector.ConfigureDynamics(settings);
    detector.DetectLevels = false;
    YLevelDetector channel;
    detector.AttachChannel(channel);
    std::vector<float> block = {0.01f, 0.3f, 0.8f, 2.0f};
    const std::vector<float> levels = block;
    detector.ProcessGain(channel, block.data(), 4);
    for (size_t i = 0; i < levels.size(); ++i) {
      const double g = detector.GainFunction(detector.GainCurve, levels[i]);
      EXPECT_NEAR(block[i], c.Scale * g + c.Offset, 1e-5) << c.Mix << " " << c.Invert << " " << levels[i];
    }
  }
}

TEST(DynamicsGainTest, AutomaticMakeup) {
  struct Case {
    double ValueAtOne;
    double Weight;
    double Factor;
  };
  const Case cases[] = {{0.5, 1.0, 2.0}, {0.5, 0.5, 1.5}, {1e-7, 1.0, 1e5}, {0.5, 1e-9, 1.0}, {0.5, 0.0, 1.0}};
  for (const Case& c : cases) {
    auto settings = GainSettings(YGainShapeMode::SquareRoot, {{0.0, 0.0}, {1.0, c.ValueAtOne}});
    settings.MakeupWeight = c.Weight;
    settings.OutputGain = 2.0;
    settings.InputGain = 0.5;
    settings.GainScale = 3.0;
    YDynamicsDetector detector;
    detector.ConfigureDynamics(settings);
    EXPECT_NEAR(detector.OutputGain, 2.0 * c.Factor, 1e-9 * c.Factor) << c.ValueAtOne << " " << c.Weight;
    EXPECT_NEAR(detector.WetGain, 0.5 * 3.0 * 2.0 * c.Factor, 1e-9 * c.Factor);
    EXPECT_NEAR(detector.InverseGain, 1.0 / (0.5 * 3.0 * 2.0 * c.Factor), 1e-9);
  }
  // No points: no make-up.
  YDynamicsDetectorSettings empty;
  empty.SetDefaults();
  empty.SampleRate = 48000.0;
  empty.MakeupWeight = 1.0;
  YDynamicsDetector detector;
  detector.ConfigureDynamics(empty);
  EXPECT_EQ(detector.OutputGain, 1.0);
}

TEST(DynamicsGainTest, EmptySecondCurveIsACopyOfTheFirst) {
  for (int32_t mode : Modes) {
    auto settings = GainSettings(mode, Knee);
    settings.SecondCurveEnabled = true;
    YDynamicsDetector detector;
    detector.ConfigureDynamics(settings);
    ASSERT_EQ(settings.SecondTransferCurve.GetPointCount(), settings.TransferCurve.GetPointCount());
    for (double level : {0.02, 0.1, 0.4, 1.0, 3.0}) {
      EXPECT_EQ(detector.SecondGainFunction(detector.SecondGainCurve, level),
                detector.GainFunction(detector.GainCurve, level));
    }
  }
}

TEST(DynamicsGainTest, LogarithmicDomainPointsAndSmallLevels) {
  auto settings = GainSettings(YGainShapeMode::Logarithmic, Knee);
  YDynamicsDetector detector;
  detector.ConfigureDynamics(settings);
  EXPECT_EQ(settings.TransferCurve.MinX, -690.0);
  EXPECT_EQ(settings.TransferCurve.MaxY, 690.0);
  EXPECT_NEAR(settings.TransferCurve.GetPoint(0).x, std::log(1e-30), 1e-9);
  EXPECT_NEAR(settings.TransferCurve.GetPoint(1).y, std::log(0.1), 1e-12);
  EXPECT_EQ(YDynamicsDetector::GainLogarithmic(detector.GainCurve, 1e-10), 1.0);
  EXPECT_EQ(YDynamicsDetector::GainLogarithmic(detector.GainCurve, 0.0), 1.0);
}

TEST(DynamicsGainTest, LogarithmicDomainTakesASilentOutputAsTheCurvesBottom) {
  // An expander-like curve that a builder ends at its bottom: silent output
  // (0) from -80 dB input down, a straight line in dB up to -40 dB. Its
  // points sit at -140 dB in the logarithmic domain, so the line keeps its
  // slope; a silent point below -140 dB input stays at its input.
  auto settings =
      GainSettings(YGainShapeMode::Logarithmic, {{0.0, 0.0}, {1e-9, 0.0}, {1e-4, 0.0}, {0.01, 0.01}, {1.0, 1.0}});
  YDynamicsDetector detector;
  detector.ConfigureDynamics(settings);
  const YEnvelope& curve = settings.TransferCurve;
  ASSERT_EQ(curve.GetPointCount(), 5);
  EXPECT_NEAR(curve.GetPoint(0).y, std::log(1e-30), 1e-9) << "the origin stays where it was";
  EXPECT_NEAR(curve.GetPoint(1).y, std::log(1e-9), 1e-9);
  EXPECT_NEAR(curve.GetPoint(2).x, std::log(1e-4), 1e-9);
  EXPECT_NEAR(curve.GetPoint(2).y, std::log(1e-7), 1e-9);
  // From (-80, -140) to (-40, -40): a slope of 2.5 in dB.
  for (const double in : {-75.0, -60.0, -45.0}) {
    const double level = std::pow(10.0, in / 20.0);
    const double out = in + 20.0 * std::log10(detector.GainFunction(detector.GainCurve, level));
    EXPECT_NEAR(out, -40.0 + 2.5 * (in + 40.0), 1e-6) << in;
  }
}

// The cached segment search: forward steps, a drop back, and levels past
// every segment stop at the last one.
TEST(DynamicsGainTest, CachedSegmentSearch) {
  auto settings =
      GainSettings(YGainShapeMode::Linear, {{0.0, 0.0}, {0.25, 0.25}, {0.5, 0.4}, {0.75, 0.5}, {1.0, 0.6}});
  YDynamicsDetector detector;
  detector.ConfigureDynamics(settings);
  YEnvelopeCurve& curve = detector.GainCurve;
  const int32_t last = curve.GetSegmentCount() - 1;
  ASSERT_GE(last, 3);
  int32_t previous = curve.GetLookupIndex();
  for (double level : {0.1, 0.3, 0.6, 0.9}) {
    YDynamicsDetector::GainLinear(curve, level);
    EXPECT_GT(curve.GetLookupIndex(), previous) << level;
    previous = curve.GetLookupIndex();
  }
  EXPECT_NEAR(YDynamicsDetector::GainLinear(curve, 0.1), 1.0, 1e-12);
  EXPECT_LT(curve.GetLookupIndex(), previous);
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(YDynamicsDetector::GainLinear(curve, inf), 0.0);
  EXPECT_EQ(curve.GetLookupIndex(), last);
  YDynamicsDetector::GainLinear(curve, std::nan(""));
  EXPECT_LE(curve.GetLookupIndex(), last);
  EXPECT_NEAR(YDynamicsDetector::GainLinear(curve, 0.6), 0.44 / 0.6, 1e-12);
}

// Long blocks go in pieces; the copies hold what attaching made room for and
// nothing allocates on the way.
TEST(DynamicsGainTest, LongBlocksAndCopiesWithoutAllocation) {
  auto settings = GainSettings(YGainShapeMode::SquareRoot, Knee);
  settings.Mix = 0.5;
  YDynamicsDetector detector;
  detector.ConfigureDynamics(settings);
  detector.KeepLevels = true;
  detector.KeepGains = true;
  detector.SetMaxBlockLength(4096);
  YLevelDetector channel;
  detector.AttachChannel(channel);
  std::vector<float> block(3000), longer(6000);
  for (size_t i = 0; i < longer.size(); ++i) longer[i] = float(0.5 + 0.4 * std::sin(double(i) * 0.01));
  std::copy(longer.begin(), longer.begin() + 3000, block.begin());
  std::vector<float> expected(longer.size());
  {
    YLevelDetector probe;
    detector.AttachChannel(probe);
    for (size_t i = 0; i < longer.size(); ++i) expected[i] = float(detector.GetGain(probe, longer[i]));
  }
  CountingAllocator::Scope scope;
  detector.ProcessGain(channel, block.data(), 3000);
  EXPECT_EQ(channel.LevelCopy.Count(), 3000);
  EXPECT_EQ(channel.GainCopy.Count(), 3000);
  for (int32_t i = 0; i < 3000; i += 97) {
    EXPECT_NEAR(block[i], expected[i], 2e-5) << i;
    EXPECT_NEAR(channel.LevelCopy[i], std::sqrt(longer[i]), 1e-5) << i;
    EXPECT_NEAR(channel.GainCopy[i], block[i], 1e-6) << i;  // Mix * g + 1 - Mix with WetGain = Mix
  }
  detector.ProcessGain(channel, longer.data(), 6000);
  EXPECT_EQ(channel.GainCopy.Count(), 4096);
  EXPECT_EQ(scope.Allocations(), 0);
}

// GetGains over many columns against GetGain column by column, for every
// attack shape (each with a release shape of the other domain or the same),
// gain domain, averaging and release-time mode, through every build the
// processor runs: within 1e-6 of the gain (-120 dB) and 1e-9 of the level
// (the column kernels' vector logarithms and exponentials against the C
// library's).
TEST(DynamicsGainTest, ColumnsTakenTogetherGiveEachColumnsOwnGain) {
  constexpr int32_t Columns = 300;  // more than one piece of GetGains
  constexpr int32_t Frames = 30;
  std::mt19937 random(11);
  std::uniform_real_distribution<double> exponent(-12.0, 0.3);
  std::vector<std::vector<float>> powers(Frames, std::vector<float>(Columns));
  for (auto& frame : powers) {
    for (float& v : frame) v = float(std::pow(10.0, exponent(random)));
    frame[7] = 0.0f;  // a silent column
  }
  for (const KernelBuild build : {KernelBuild::Sse2, KernelBuild::Avx2, KernelBuild::Avx512}) {
    if (!BindKernelBuild(build)) continue;
    for (int32_t attack = 0; attack < YDetectorShapeMode::Count; ++attack) {
      for (const int32_t mode : Modes) {
        SCOPED_TRACE(testing::Message() << "build " << int(build) << ", attack shape " << attack << ", gain mode "
                                        << mode);
        auto settings = GainSettings(mode, Knee);
        settings.Attack = 0.002;
        settings.Release = 0.05;
        settings.AttackMode = attack;
        settings.ReleaseMode = attack % 2 == 0 ? (attack + 3) % YDetectorShapeMode::Count : attack;
        settings.ReleaseTimeMode = attack % 3 == 0 ? YReleaseTimeMode::Automatic : YReleaseTimeMode::Manual;
        settings.RMSLength = attack % 2 == 0 ? 0.001 : 0.0;
        settings.TrueRMS = attack % 4 == 0;
        settings.Mix = 0.8;
        YDynamicsDetector detector;
        detector.ConfigureDynamics(settings);
        std::vector<YLevelDetector> one(Columns), together(Columns);
        std::vector<YLevelDetector*> pointers;
        for (int32_t i = 0; i < Columns; ++i) {
          detector.AttachChannel(one[size_t(i)]);
          detector.AttachChannel(together[size_t(i)]);
          pointers.push_back(&together[size_t(i)]);
        }
        std::vector<float> gains(Columns);
        for (int32_t f = 0; f < Frames; ++f) {
          detector.GetGains(pointers.data(), powers[size_t(f)].data(), gains.data(), Columns);
          for (int32_t i = 0; i < Columns; ++i) {
            const float want = float(detector.GetGain(one[size_t(i)], double(powers[size_t(f)][size_t(i)])));
            const double level = one[size_t(i)].Level;
            ASSERT_NEAR(gains[size_t(i)], want, 1e-6 * std::fabs(want)) << "frame " << f << ", column " << i;
            ASSERT_NEAR(together[size_t(i)].Level, level, 1e-9 * level) << "frame " << f << ", column " << i;
          }
        }
      }
    }
  }
  BindKernelBuild(SelectKernelBuild(GetCpuLevel()));
}

// A bank keeps the columns' state between frames (GetBankGains) and gives
// GetGains' results over the records (within 2e-6 relative: the bank takes
// its logarithms and exponentials in float lanes, the records' path in
// double; the powers and running sums bit for bit; a custom shape the bank
// does not step bit for bit), frame after frame and slice by slice,
// in every build the processor runs: running sums of one and three values, a
// one-pole and none, each gain domain, and a custom shape the bank cannot
// step; across a set-up that attaches the records again with a peak hold the
// bank cannot keep (the records take the state back, and the bank takes it
// again once the hold is gone). After Release the records hold the bank's
// state.
TEST(DynamicsGainTest, ABankOfColumnsGivesTheRecordsGainsAndGivesTheStateBack) {
  constexpr int32_t Columns = 150, Frames = 24;
  constexpr int32_t Slices[] = {0, 50, 101, Columns};
  std::mt19937 random(5);
  std::uniform_real_distribution<double> exponent(-12.0, 0.3);
  std::vector<std::vector<float>> powers(Frames, std::vector<float>(Columns));
  for (auto& frame : powers) {
    for (float& v : frame) v = float(std::pow(10.0, exponent(random)));
    frame[9] = 0.0f;
  }
  struct Case {
    int32_t Mode;
    double RMSLength;
    bool TrueRMS;
    int32_t Attack, Release;
  } const cases[] = {
      {YGainShapeMode::Logarithmic, 0.001, true, YDetectorShapeMode::Fast, YDetectorShapeMode::Fast},
      {YGainShapeMode::Logarithmic, 0.03, true, YDetectorShapeMode::Medium, YDetectorShapeMode::Extreme},
      {YGainShapeMode::Logarithmic, 0.05, false, YDetectorShapeMode::Slowest, YDetectorShapeMode::Fastest},
      {YGainShapeMode::SquareRoot, 0.0, true, YDetectorShapeMode::Slow, YDetectorShapeMode::Fast},
      {YGainShapeMode::Linear, 0.02, true, YDetectorShapeMode::Fast, YDetectorShapeMode::Medium},
      {YGainShapeMode::Logarithmic, 0.001, true, YDetectorShapeMode::Custom, YDetectorShapeMode::Fast},
  };
  for (const KernelBuild build : {KernelBuild::Sse2, KernelBuild::Avx2, KernelBuild::Avx512}) {
    if (!BindKernelBuild(build)) continue;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "build " << int(build) << ", mode " << c.Mode << ", RMS " << c.RMSLength
                                      << ", attack shape " << c.Attack);
      YDynamicsDetector detector;
      std::vector<YLevelDetector> records(Columns), banked(Columns);
      std::vector<YLevelDetector*> recordPointers, bankPointers;
      for (int32_t i = 0; i < Columns; ++i) {
        recordPointers.push_back(&records[size_t(i)]);
        bankPointers.push_back(&banked[size_t(i)]);
      }
      // The set-up: the settings, every record attached, each column's own
      // times (as the spectral stage's tables give them).
      const auto configure = [&](double hold) {
        auto settings = GainSettings(c.Mode, Knee);
        settings.SampleRate = 100.0;
        settings.Attack = 0.02;
        settings.Release = 0.1;
        settings.AttackMode = c.Attack;
        settings.ReleaseMode = c.Release;
        settings.RMSLength = c.RMSLength;
        settings.TrueRMS = c.TrueRMS;
        settings.PeakHold = hold;
        settings.TrueHold = false;
        settings.Mix = 0.8;
        detector.ConfigureDynamics(settings);
        for (int32_t i = 0; i < Columns; ++i) {
          for (YLevelDetector* r : {recordPointers[size_t(i)], bankPointers[size_t(i)]}) {
            detector.AttachChannel(*r);
            r->AttackCoefficient = 0.3 + 0.004 * i;
            r->ReleaseCoefficient = 0.9 - 0.002 * i;
          }
        }
      };
      configure(0.0);
      YColumnDetectorBank bank;
      bank.Reserve(Columns);
      std::vector<float> want(Columns), got(Columns);
      for (int32_t f = 0; f < Frames; ++f) {
        if (f == 8) configure(0.05);
        if (f == 16) configure(0.0);
        const float* values = powers[size_t(f)].data();
        detector.GetGains(recordPointers.data(), values, want.data(), Columns);
        for (int32_t s = 0; s + 1 < int32_t(std::size(Slices)); ++s) {
          const int32_t first = Slices[s];
          detector.GetBankGains(bank, bankPointers.data(), Columns, values + first, got.data() + first, first,
                                Slices[s + 1] - first);
        }
        const bool banked = c.Attack != YDetectorShapeMode::Custom;
        for (int32_t i = 0; i < Columns; ++i) {
          ASSERT_NEAR(got[size_t(i)], want[size_t(i)], banked ? 2e-6 * std::fabs(want[size_t(i)]) : 0.0)
              << "frame " << f << ", column " << i;
        }
      }
      EXPECT_EQ(bank.Holds(), c.Attack != YDetectorShapeMode::Custom);
      bank.Release(bankPointers.data(), Columns);
      EXPECT_FALSE(bank.Holds());
      for (int32_t i = 0; i < Columns; ++i) {
        const YLevelDetector& r = records[size_t(i)];
        const YLevelDetector& b = banked[size_t(i)];
        ASSERT_NEAR(b.Level, r.Level, 2e-6 * r.Level) << "column " << i;
        ASSERT_EQ(b.Power, r.Power) << "column " << i;
        if (std::isnan(r.LoggedLevel)) {
          ASSERT_TRUE(std::isnan(b.LoggedLevel)) << "column " << i;
        } else {
          ASSERT_NEAR(b.LoggedLevel, r.LoggedLevel, 2e-6 * r.LoggedLevel) << "column " << i;
        }
        ASSERT_NEAR(b.LevelLog, r.LevelLog, 2e-6) << "column " << i;
        ASSERT_EQ(b.Average.Sum, r.Average.Sum) << "column " << i;
        ASSERT_EQ(b.Average.Position, r.Average.Position) << "column " << i;
      }
    }
  }
  BindKernelBuild(SelectKernelBuild(GetCpuLevel()));
}

// A bank's own columns, whose state only the bank holds, step exactly as
// columns lent by records do, in the kernel's steps and on the record path
// alike (the same arithmetic in the same order, bit for bit), frame after
// frame and slice by slice: through set-ups that switch on an exact peak hold,
// an adaptive release and a running sum longer than the kernel's, each of
// which the kernel cannot step, and back to the kernel's steps. The settle
// test over the own columns records the levels as the records' test does.
TEST(DynamicsGainTest, ABanksOwnColumnsStepAsLentRecordsDo) {
  constexpr int32_t Columns = 150, Frames = 40, Lent = 2;
  constexpr int32_t Slices[] = {0, 1, 50, 101, Columns};
  std::mt19937 random(11);
  std::uniform_real_distribution<double> exponent(-12.0, 0.3);
  std::vector<std::vector<float>> powers(Frames, std::vector<float>(Columns));
  for (auto& frame : powers) {
    for (float& v : frame) v = float(std::pow(10.0, exponent(random)));
  }
  struct Stage {
    int32_t From;
    double RMSLength, Hold;
    bool TrueHold;
    int32_t ReleaseTimeMode, Attack;
    bool Kernel;
  } const stages[] = {
      {0, 0.03, 0.0, false, YReleaseTimeMode::Manual, YDetectorShapeMode::Fast, true},
      {6, 0.03, 0.05, true, YReleaseTimeMode::Manual, YDetectorShapeMode::Fast, false},
      {12, 0.03, 0.0, false, YReleaseTimeMode::Automatic, YDetectorShapeMode::Fast, false},
      {18, 0.2, 0.0, false, YReleaseTimeMode::Manual, YDetectorShapeMode::Fast, false},
      {24, 0.03, 0.0, false, YReleaseTimeMode::Manual, YDetectorShapeMode::Custom, false},
      {30, 0.03, 0.0, false, YReleaseTimeMode::Manual, YDetectorShapeMode::Medium, true},
  };
  for (const KernelBuild build : {KernelBuild::Sse2, KernelBuild::Avx2, KernelBuild::Avx512}) {
    if (!BindKernelBuild(build)) continue;
    SCOPED_TRACE(testing::Message() << "build " << int(build));
    YDynamicsDetector lentDetector, ownDetector;
    std::vector<YLevelDetector> lent(Columns), first(Lent);
    std::vector<YLevelDetector*> lentPointers, firstPointers;
    for (YLevelDetector& r : lent) lentPointers.push_back(&r);
    for (YLevelDetector& r : first) firstPointers.push_back(&r);
    YColumnDetectorBank lentBank, ownBank;
    lentBank.Reserve(Columns);
    ownBank.Reserve(Columns, Lent);
    ASSERT_EQ(ownBank.GetLentCount(), Lent);
    const auto configure = [&](const Stage& stage) {
      for (YDynamicsDetector* detector : {&lentDetector, &ownDetector}) {
        auto settings = GainSettings(YGainShapeMode::Logarithmic, Knee);
        settings.SampleRate = 100.0;
        settings.Attack = 0.02;
        settings.Release = 0.1;
        settings.AttackMode = stage.Attack;
        settings.ReleaseMode = YDetectorShapeMode::Fast;
        settings.ReleaseTimeMode = stage.ReleaseTimeMode;
        settings.RMSLength = stage.RMSLength;
        settings.PeakHold = stage.Hold;
        settings.TrueHold = stage.TrueHold;
        detector->ConfigureDynamics(settings);
      }
      lentBank.Release(lentPointers.data(), Columns);
      ownBank.Release(firstPointers.data(), Lent);
      for (YLevelDetector& r : lent) lentDetector.AttachChannel(r);
      for (YLevelDetector& r : first) ownDetector.AttachChannel(r);
      ownBank.Attach(ownDetector);
      // Each column's own times, as the spectral stage's tables give them.
      for (int32_t i = 0; i < Columns; ++i) {
        for (const YColumnDetectorBank::Column column :
             {lentBank.GetColumn(lentPointers.data(), i), ownBank.GetColumn(firstPointers.data(), i)}) {
          column.AttackCoefficient = 0.3 + 0.004 * i;
          if (stage.ReleaseTimeMode == YReleaseTimeMode::Manual) column.ReleaseCoefficient = 0.9 - 0.002 * i;
        }
      }
    };
    std::vector<float> want(Columns), got(Columns);
    const Stage* stage = nullptr;
    for (int32_t f = 0; f < Frames; ++f) {
      for (const Stage& s : stages) {
        if (s.From == f) {
          stage = &s;
          configure(s);
        }
      }
      SCOPED_TRACE(testing::Message() << "frame " << f);
      const float* values = powers[size_t(f)].data();
      // The steps, the record path's included, allocate and free nothing.
      CountingAllocator::Scope scope;
      const int64_t aligned = PlatformThreadAlignedAllocations();
      for (int32_t s = 0; s + 1 < int32_t(std::size(Slices)); ++s) {
        const int32_t at = Slices[s], n = Slices[s + 1] - at;
        lentDetector.GetBankGains(lentBank, lentPointers.data(), Columns, values + at, want.data() + at, at, n);
        ownDetector.GetBankGains(ownBank, firstPointers.data(), Columns, values + at, got.data() + at, at, n);
      }
      ASSERT_EQ(scope.Allocations(), 0);
      ASSERT_EQ(scope.Releases(), 0);
      ASSERT_EQ(PlatformThreadAlignedAllocations(), aligned);
      ASSERT_EQ(lentBank.Holds(), stage->Kernel);
      ASSERT_EQ(ownBank.Holds(), stage->Kernel);
      for (int32_t i = 0; i < Columns; ++i) {
        ASSERT_EQ(got[size_t(i)], want[size_t(i)]) << "column " << i;
        const double lentLevel = lentBank.GetColumn(lentPointers.data(), i).Level;
        ASSERT_EQ(ownBank.GetColumn(firstPointers.data(), i).Level, lentLevel) << "column " << i;
      }
    }
    // The settle test: below the settled level everywhere only after silence.
    YSideChainDynamicsDetector recordsTest;
    std::vector<float> silence(Columns, 0.0f);
    for (int32_t f = 0; f < 400; ++f) {
      lentDetector.GetBankGains(lentBank, lentPointers.data(), Columns, silence.data(), want.data(), 0, Columns);
      ownDetector.GetBankGains(ownBank, firstPointers.data(), Columns, silence.data(), got.data(), 0, Columns);
      lentBank.Store(lentPointers.data(), Columns);
      const double settled = YSideChainDynamicsDetector::SettledLevel;
      const bool records = recordsTest.IsSettled(Columns - Lent, lentPointers.data() + Lent);
      ASSERT_EQ(ownBank.IsSettled(Lent, Columns - Lent, settled), records) << "frame " << f;
      if (f == 0) {
        ASSERT_FALSE(records);
      }
      for (int32_t i = Lent; i < Columns; ++i)
        ASSERT_EQ(ownBank.GetColumn(firstPointers.data(), i).LowestLevel, lent[size_t(i)].LowestLevel) << i;
      if (records) break;
      ASSERT_LT(f, 399) << "never settled";
    }
  }
  BindKernelBuild(SelectKernelBuild(GetCpuLevel()));
}

}  // namespace
