#include "plugin/YStereoCrossoverWeights.h"

#include <gtest/gtest.h>

namespace {

struct WeightCase {
  int32_t bands;
  double positions[3];
  bool midSide;
  double a[4];
  double b[4];
};

class StereoWeightsTest : public ::testing::TestWithParam<WeightCase> {};

TEST_P(StereoWeightsTest, WeightsAndTheirSums) {
  const WeightCase& c = GetParam();
  YStereoCrossoverWeights weights;
  weights.Configure(c.bands, c.positions, c.midSide);
  EXPECT_EQ(weights.BandCount, c.bands);
  double sumA = 0.0;
  double sumB = 0.0;
  for (int32_t i = 0; i < c.bands; ++i) {
    EXPECT_NEAR(weights.WeightsA[i], c.a[i], 1e-12) << i;
    EXPECT_NEAR(weights.WeightsB[i], c.b[i], 1e-12) << i;
    sumA += weights.WeightsA[i];
    sumB += weights.WeightsB[i];
  }
  // Summed over the bands, the split gives back the input.
  const double total = c.midSide ? 0.5 : 1.0;
  EXPECT_NEAR(sumA, total, 1e-12);
  EXPECT_NEAR(sumB, total, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StereoWeightsTest,
    ::testing::Values(WeightCase{2, {0.5}, false, {2.0 / 3, 1.0 / 3}, {1.0 / 3, 2.0 / 3}},
                      WeightCase{2, {0.5}, true, {1.0 / 3, 1.0 / 6}, {1.0 / 6, 1.0 / 3}},
                      WeightCase{2, {0.0}, false, {0.5, 0.5}, {0.0, 1.0}},
                      WeightCase{3, {0.25, 0.75}, false, {1.0 / 2, 0.75 / 2, 0.25 / 2}, {0.25 / 2, 0.75 / 2, 1.0 / 2}},
                      WeightCase{1, {}, false, {1.0}, {1.0}}));

TEST(StereoWeights, RampFlagsFollowTheBandCount) {
  YStereoCrossoverWeights weights;
  const double first[] = {0.5};
  const double second[] = {0.2};
  weights.Configure(2, first, false);
  EXPECT_EQ(weights.RampFlags[0], 0);  // a new object does not ramp
  weights.Configure(2, second, false);
  EXPECT_EQ(weights.RampFlags[0], 1);
  EXPECT_EQ(weights.RampFlags[1], 1);
  EXPECT_NEAR(weights.PreviousA[0], 2.0 / 3, 1e-12);
  EXPECT_NEAR(weights.WeightsA[0], 1.0 / 1.8, 1e-12);

  weights.Reset();
  EXPECT_EQ(weights.BandCount, 0);
  weights.Configure(2, second, false);
  EXPECT_EQ(weights.RampFlags[0], 0);
  EXPECT_EQ(weights.RampFlags[1], 0);
}

TEST(StereoWeights, BandCountIsLimited) {
  YStereoCrossoverWeights weights;
  double positions[12] = {};
  weights.Configure(12, positions, false);
  EXPECT_EQ(weights.BandCount, YStereoCrossoverWeights::MaxBands);
}

}  // namespace
