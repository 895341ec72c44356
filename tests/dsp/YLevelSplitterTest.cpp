#include "dsp/YLevelSplitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct SplitterFixture : ::testing::Test {
  // Three bands: thresholds -40 and -10 dB, softness 2 (edges 3 dB either side).
  SplitterFixture() {
    const double thresholds[] = {-40.0, -10.0};
    splitter.Configure(3, thresholds, -2.0);
  }
  YLevelSplitter splitter;
};

TEST_F(SplitterFixture, EdgesLieSixOverKFromEachThreshold) {
  EXPECT_EQ(splitter.BandCount, 3);
  EXPECT_EQ(splitter.Softness, 2.0);
  EXPECT_EQ(splitter.Upper[0], -37.0);
  EXPECT_EQ(splitter.Lower[0], -43.0);
  EXPECT_EQ(splitter.Upper[1], -7.0);
  EXPECT_EQ(splitter.Lower[1], -13.0);
  EXPECT_EQ(splitter.Upper[2], 0.0);
}

TEST_F(SplitterFixture, BandGains) {
  const struct {
    double level;
    double gain[3];
  } cases[] = {
      {-80.0, {0.0, -86.0, -232.0}},  // deep in band 0
      {-40.0, {-6.0, -6.0, -72.0}},   // on the first threshold
      {-43.0, {0.0, -12.0, -84.0}},   // on band 0's edge
      {-25.0, {-36.0, 0.0, -36.0}},   // inside band 1
      {-10.0, {-72.0, -6.0, -6.0}},   // on the second threshold
      {0.0, {-112.0, -26.0, 0.0}},    // band 2
  };
  for (const auto& c : cases) {
    for (int32_t b = 0; b < 3; ++b)
      EXPECT_NEAR(splitter.BandGainDb(b, c.level), c.gain[b], 1e-12) << c.level << " " << b;
  }
}

// Inside every level zone one band carries the signal and the bands add up to
// it; on a threshold the two neighbours carry about half each (-6 dB).
TEST(LevelSplitter, BandsSumToTheInputInsideTheZones) {
  YLevelSplitter splitter;
  const double thresholds[] = {-50.0, -30.0, -12.0};
  splitter.Configure(4, thresholds, 10.0);
  for (float level : {-70.0f, -40.0f, -20.0f, -3.0f}) {
    float sum = 0.0f;
    for (int32_t b = 0; b < 4; ++b) {
      float out = 0.0f;
      const float in = 0.75f;
      const float levels[] = {level};
      splitter.ApplyBand(b, &in, &out, 1, levels);
      sum += out;
    }
    EXPECT_NEAR(sum, 0.75f, 1e-4f) << level;
  }
  const float on[] = {-30.0f};
  float low = 0.0f;
  float high = 0.0f;
  const float one = 1.0f;
  splitter.ApplyBand(1, &one, &low, 1, on);
  splitter.ApplyBand(2, &one, &high, 1, on);
  EXPECT_NEAR(low, 0.501187f, 1e-5f);
  EXPECT_NEAR(high, 0.501187f, 1e-5f);
}

TEST_F(SplitterFixture, WeightsPerSampleUnlessTheLevelHolds) {
  const std::vector<float> in = {1.0f, 1.0f, 1.0f};
  std::vector<float> out(3);
  // Equal first levels: the first weight for the whole block.
  const float steady[] = {-40.0f, -40.0f, -80.0f};
  splitter.ApplyBand(0, in.data(), out.data(), 3, steady);
  EXPECT_NEAR(out[2], 0.501187f, 1e-5f);
  const float moving[] = {-40.0f, -41.0f, -80.0f};
  splitter.ApplyBand(0, in.data(), out.data(), 3, moving);
  EXPECT_NEAR(out[0], 0.501187f, 1e-5f);
  EXPECT_NEAR(out[1], std::pow(10.0f, -4.0f / 20.0f), 1e-5f);
  EXPECT_EQ(out[2], 1.0f);
}

TEST(LevelSplitter, OneBandCopiesAndTheBandCountIsLimited) {
  YLevelSplitter splitter;
  splitter.Configure(1, nullptr, 1.0);
  const float in[] = {0.5f, -0.25f};
  float out[2] = {};
  const float levels[] = {-200.0f, 50.0f};
  splitter.ApplyBand(0, in, out, 2, levels);
  EXPECT_EQ(out[0], 0.5f);
  EXPECT_EQ(out[1], -0.25f);

  double thresholds[16] = {};
  splitter.Configure(16, thresholds, 0.0);
  EXPECT_EQ(splitter.BandCount, YLevelSplitter::MaxBands);
  EXPECT_TRUE(std::isfinite(splitter.Upper[0]));
}

}  // namespace
