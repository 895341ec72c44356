// Transfer curves of dynamics processors against the textbook laws computed
// in Python (data/TransferReference.h), and the breakpoint sort.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "core/CountingAllocator.h"

#include "dsp/YDynamicsDetector.h"
#include "dsp/YTransferEnvelope.h"
#include "dsp/data/TransferReference.h"
#include "envelope/YEnvelope.h"

namespace {

class TransferReferenceTest : public ::testing::TestWithParam<TransferReferenceCase> {};

TEST_P(TransferReferenceTest, PointsFollowTheTextbookLaw) {
  const TransferReferenceCase& c = GetParam();
  const YDynamicsProcessor processor{c.Threshold, c.Ratio, 0.0, c.Range, c.Above};
  const YDynamicsFloor gate{c.GateThreshold, 0.0, c.GateWidth, 0.0};
  YEnvelope envelope;
  const double lowest =
      BuildTransferEnvelope(&processor, c.HasProcessor ? 1 : 0, c.HasGate ? &gate : nullptr, envelope, 0.0, false);
  EXPECT_EQ(lowest, c.HasProcessor ? c.Threshold : 1.7e308);
  ASSERT_EQ(envelope.GetPointCount(), c.Count);
  for (int i = 0; i < c.Count; ++i) {
    EXPECT_NEAR(envelope.GetPoint(i).x, c.X[i], 1e-12 + 1e-9 * c.X[i]) << i;
    EXPECT_NEAR(envelope.GetPoint(i).y, c.Y[i], 1e-12 + 1e-9 * c.Y[i]) << i;
  }
  EXPECT_TRUE(envelope.GetPoint(0).Has(YEnvelopePoint::FixedX));
  EXPECT_TRUE(envelope.GetPoint(c.Count - 1).Has(YEnvelopePoint::FixedX));
  EXPECT_FALSE(envelope.GetPoint(1).Has(YEnvelopePoint::FixedX));
}

INSTANTIATE_TEST_SUITE_P(Laws, TransferReferenceTest, ::testing::ValuesIn(TransferReference),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(TransferEnvelopeTest, KneesBecomeSmoothingWidthsAndExtendReachesPlus64Db) {
  const YDynamicsProcessor processor{0.1, 4.0, 3.0, 96.0, true};
  YEnvelope envelope;
  BuildTransferEnvelope(&processor, 1, nullptr, envelope, 20.0, true);
  ASSERT_EQ(envelope.GetPointCount(), 4);
  EXPECT_EQ(envelope.GetPoint(1).SmoothX1, 3.0);
  EXPECT_EQ(envelope.GetPoint(1).SmoothX2, 3.0);
  // 20 dB in gives -20 + 40 / 4 = -10 dB out; +64 dB in gives +1 dB.
  EXPECT_NEAR(envelope.GetPoint(2).x, 10.0, 1e-9);
  EXPECT_NEAR(envelope.GetPoint(2).y, std::pow(10.0, -0.5), 1e-12);
  EXPECT_NEAR(envelope.GetPoint(3).x, 1584.893192461113, 1e-9);
  EXPECT_NEAR(envelope.GetPoint(3).y, std::pow(10.0, 1.0 / 20.0), 1e-12);
}

TEST(TransferEnvelopeTest, EmptyListIsUnity) {
  YEnvelope envelope;
  EXPECT_EQ(BuildTransferEnvelope(nullptr, 0, nullptr, envelope, 0.0, false), 1.7e308);
  ASSERT_EQ(envelope.GetPointCount(), 2);
  EXPECT_EQ(envelope.GetPoint(1).x, 1.0);
  EXPECT_EQ(envelope.GetPoint(1).y, 1.0);
}

// A compressor and an expander below it: unity between them, each law on its side.
TEST(TransferEnvelopeTest, CompressorAndExpanderTogether) {
  const YDynamicsProcessor processors[] = {{0.1, 2.0, 0.0, 96.0, true}, {0.001, 2.0, 0.0, 20.0, false}};
  YEnvelope envelope;
  EXPECT_EQ(BuildTransferEnvelope(processors, 2, nullptr, envelope, 0.0, false), 0.001);
  const double expected[][2] = {{0.0, 0.0}, {1e-4, 1e-5}, {1e-3, 1e-3}, {0.1, 0.1}, {1.0, std::pow(10.0, -0.5)}};
  ASSERT_EQ(envelope.GetPointCount(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(envelope.GetPoint(i).x, expected[i][0], 1e-12) << i;
    EXPECT_NEAR(envelope.GetPoint(i).y, expected[i][1], 1e-12) << i;
  }
}

// Stable with ties inside 1e-10, on the stack and on the heap.
// Every curve of up to two processors and a gate over a grid of settings
// (thresholds down to -120 dB, ratios from expanding to infinite, short and
// unlimited ranges, knees, both tops and the extension): what visit gets.
void ForEveryCurveSetting(
    const std::function<void(const YDynamicsProcessor*, int32_t, const YDynamicsFloor*, double, bool)>& visit) {
  std::vector<YDynamicsProcessor> singles;
  for (double threshold : {1e-6, 1e-3, 0.03, 0.5, 1.0})
    for (double ratio : {0.4, 1.0, 1.5, 4.0, 20.0})
      for (double range : {1.0, 12.0, 96.0})
        for (bool above : {true, false})
          singles.push_back({threshold, ratio, threshold < 0.1 ? 0.5 : 0.0, range, above});
  const YDynamicsFloor gates[] = {{0.01, 0.25, 6.0, 0.0}, {0.3, 0.0, 40.0, 0.001}};
  for (double top : {0.0, 20.0}) {
    for (const bool extend : {false, true}) {
      for (size_t a = 0; a < singles.size(); a += 1) {
        visit(&singles[a], 1, nullptr, top, extend);
        for (size_t b = a % 7; b < singles.size(); b += 7) {
          const YDynamicsProcessor pair[2] = {singles[a], singles[b]};
          visit(pair, 2, nullptr, top, extend);
          for (const YDynamicsFloor& gate : gates) visit(pair, 2, &gate, top, extend);
        }
      }
    }
  }
}

TEST(TransferEnvelopeTest, CurvesOfUpToTwoProcessorsAndAGateFitTheReservedPoints) {
  YEnvelope envelope;
  envelope.ReservePoints(TransferPointLimit);
  int32_t most = 0;
  int64_t allocations = 0;
  int32_t curves = 0;
  ForEveryCurveSetting(
      [&](const YDynamicsProcessor* processors, int32_t count, const YDynamicsFloor* gate, double top, bool extend) {
        CountingAllocator::Scope scope;
        BuildTransferEnvelope(processors, count, gate, envelope, top, extend);
        allocations += scope.Allocations() + scope.Releases();
        most = std::max(most, envelope.GetPointCount());
        ++curves;
      });
  EXPECT_GT(curves, 1000);
  EXPECT_LE(most, TransferPointLimit);
  EXPECT_EQ(allocations, 0);
}

// The room ReserveTransferGainCurves makes (exactly TransferPointLimit
// points, no second curve) takes every curve of the walk, in every domain and
// with the make-up's own curve, without an allocation.
TEST(TransferEnvelopeTest, EveryCurveFitsTheExactGainCurveRoom) {
  for (int32_t mode : {YGainShapeMode::Linear, YGainShapeMode::SquareRoot, YGainShapeMode::Logarithmic}) {
    YDynamicsDetectorSettings settings;
    settings.SetDefaults();
    settings.SampleRate = 48000.0;
    settings.ShapeMode = mode;
    settings.MakeupWeight = 0.5;
    settings.ReserveCurves(TransferPointLimit, false);
    YDynamicsDetector detector;
    detector.ReserveTransferGainCurves(TransferPointLimit);
    detector.ConfigureDynamics(settings);
    int64_t allocations = 0;
    int32_t most = 0;
    ForEveryCurveSetting(
        [&](const YDynamicsProcessor* processors, int32_t count, const YDynamicsFloor* gate, double top, bool extend) {
          CountingAllocator::Scope scope;
          BuildTransferEnvelope(processors, count, gate, settings.TransferCurve, top, extend);
          detector.ConfigureDynamics(settings);
          allocations += scope.Allocations() + scope.Releases();
          most = std::max(most, detector.GainCurve.GetSegmentCount());
        });
    EXPECT_EQ(allocations, 0) << mode;
    EXPECT_GT(most, 8) << mode;
  }
}

TEST(TransferEnvelopeTest, SortBreakpointsIsStableWithTolerance) {
  for (int32_t n : {1, 7, 64, 65, 5000}) {
    std::vector<YTransferBreakpoint> list;
    for (int32_t i = 0; i < n; ++i) {
      const double x = double((i * 7919) % 13) + ((i % 3) == 0 ? 5e-11 : 0.0);
      list.push_back({x, 0.0, 0.0, 0.0, 0.0, double(i)});
    }
    SortBreakpoints(list.data(), n);
    for (int32_t i = 1; i < n; ++i) {
      const auto& a = list[size_t(i - 1)];
      const auto& b = list[size_t(i)];
      ASSERT_LE(a.X, b.X + 1e-10) << n << " " << i;
      if (std::fabs(a.X - b.X) < 1e-10) {
        ASSERT_LT(a.Y, b.Y) << n << " " << i;
      }
    }
  }
}

// The curve as the detector compiles it: -15 dB out at 0 dB in is a gain of
// 0.1778 at full level, unity below the threshold, in every domain.
TEST(TransferEnvelopeTest, CompressorCurveGivesItsGainsThroughTheDetector) {
  for (int32_t mode : {YGainShapeMode::Linear, YGainShapeMode::SquareRoot, YGainShapeMode::Logarithmic}) {
    YDynamicsDetectorSettings settings;
    settings.SetDefaults();
    settings.SampleRate = 48000.0;
    settings.ShapeMode = mode;
    const YDynamicsProcessor processor{0.1, 4.0, 0.0, 96.0, true};
    BuildTransferEnvelope(&processor, 1, nullptr, settings.TransferCurve, 0.0, false);
    YDynamicsDetector detector;
    detector.ConfigureDynamics(settings);
    EXPECT_NEAR(detector.GainFunction(detector.GainCurve, 1.0), 0.17782794100389226, 1e-9) << mode;
    EXPECT_NEAR(detector.GainFunction(detector.GainCurve, 0.1), 1.0, 1e-9) << mode;
    EXPECT_NEAR(detector.GainFunction(detector.GainCurve, 0.01), 1.0, 1e-9) << mode;
  }
}

}  // namespace
