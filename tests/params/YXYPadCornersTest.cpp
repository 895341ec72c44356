#include "params/YXYPadCorners.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "params/data/corner_weights.h"

namespace {

TEST(XYPadCorners, FourCornersAreTheSquaresCornersAndBlendBilinearly) {
  YCornerPoint corners[4];
  ComputeCornerPositions(4, corners);
  const YCornerPoint expected[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(corners[i].X, expected[i].X) << i;
    EXPECT_EQ(corners[i].Y, expected[i].Y) << i;
  }
  struct Case {
    double X, Y;
    double W[4];
  };
  const Case cases[] = {
      {0.0, 0.0, {1, 0, 0, 0}},
      {1.0, 1.0, {0, 0, 0, 1}},
      {0.25, 0.5, {0.375, 0.125, 0.375, 0.125}},
      {0.8, 0.1, {0.18, 0.72, 0.02, 0.08}},
  };
  for (const Case& c : cases) {
    double w[4];
    YCornerPoint positions[4];
    ComputeCornerWeights(4, {c.X, c.Y}, w, positions, 3.0);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(w[i], c.W[i], 1e-15) << c.X << "," << c.Y << " corner " << i;
    EXPECT_EQ(positions[3].X, 1.0);
  }
}

TEST(XYPadCorners, ThreeCornersStandAsATriangleWithItsApexAtTheTop) {
  YCornerPoint corners[3];
  ComputeCornerPositions(3, corners);
  const double h = std::sqrt(3.0) / 4.0;
  EXPECT_NEAR(corners[0].X, 0.5, 1e-15);
  EXPECT_NEAR(corners[0].Y, 0.0, 1e-15);
  EXPECT_NEAR(corners[1].X, 0.5 - h, 1e-15);
  EXPECT_NEAR(corners[1].Y, 0.75, 1e-15);
  EXPECT_NEAR(corners[2].X, 0.5 + h, 1e-15);
  EXPECT_NEAR(corners[2].Y, 0.75, 1e-15);
}

TEST(XYPadCorners, SixCornersStandOnTheCircleFromTheRightClockwiseOnScreen) {
  YCornerPoint corners[6];
  ComputeCornerPositions(6, corners);
  const double h = std::sqrt(3.0) / 4.0;
  const YCornerPoint expected[6] = {{1.0, 0.5}, {0.75, 0.5 + h}, {0.25, 0.5 + h},
                                    {0.0, 0.5}, {0.25, 0.5 - h}, {0.75, 0.5 - h}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(corners[i].X, expected[i].X, 1e-15) << i;
    EXPECT_NEAR(corners[i].Y, expected[i].Y, 1e-15) << i;
  }
}

// The inverse-distance weights against NumPy's evaluation of the same law.
TEST(XYPadCorners, InverseDistanceWeightsMatchNumPyAndSumToOne) {
  for (const CornerWeightCase& c : CornerWeightCases) {
    double w[12] = {};
    ComputeCornerWeights(c.Corners, {c.X, c.Y}, w, nullptr, c.Exponent);
    for (int i = 0; i < c.Corners; ++i) {
      EXPECT_NEAR(w[i], c.Weights[i], 1e-13 + 1e-12 * c.Weights[i])
          << c.Corners << " corners at " << c.X << "," << c.Y << " e " << c.Exponent << " corner " << i;
    }
    EXPECT_NEAR(std::accumulate(w, w + c.Corners, 0.0), 1.0, 1e-14);
  }
}

TEST(XYPadCorners, APointOnACornerGivesThatCornerNearlyAllWeight) {
  double w[5];
  YCornerPoint positions[5];
  ComputeCornerPositions(5, positions);
  ComputeCornerWeights(5, positions[2], w, nullptr, 2.0);
  EXPECT_GT(w[2], 1.0 - 1e-9);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(std::isfinite(w[i]));
}

}  // namespace
