// The spectral dynamics display's level scales: the transfer graphs' 80 dB
// axis over square-root-domain values (against 20 log10 of the amplitude
// computed here) and the threshold markers held within 0.01..1.

#include <gtest/gtest.h>

#include <cmath>

#include "core/YString.h"
#include "modules/YSpectralDynamicsScales.h"
#include "params/YValueFormat.h"

namespace {

TEST(SpectralDynamicsScales, TheTransferScalePutsZeroDbAtTheTopAndMinus80AtTheBottom) {
  // v is the square root of the amplitude; 20 log10 (v^2) / 80 + 1.
  for (double v : {1.0, 0.5, 0.1, 0.031622776601683794, 0.01, 2.0}) {
    const double expected = 20.0 * std::log10(v * v) / 80.0 + 1.0;
    EXPECT_NEAR(YTransferScale::ToPosition(v), expected, 1e-12) << v;
    EXPECT_NEAR(YTransferScale::FromPosition(expected), v, 1e-12) << v;
  }
  EXPECT_DOUBLE_EQ(YTransferScale::ToPosition(1.0), 1.0);
  EXPECT_NEAR(YTransferScale::ToPosition(0.01), 0.0, 1e-12);
  EXPECT_TRUE(YTransferScale::Format(0.5) == FormatDecibels(0.25));
}

YString Fixed(double) { return YString("threshold"); }

TEST(SpectralDynamicsScales, ThresholdMarkersHoldValueAndPositionWithinTheRange) {
  YThresholdMarkerGraph marker;
  const double rows[][2] = {{0.5, 0.5}, {0.001, 0.01}, {0.0, 0.01}, {1.0, 1.0}, {3.0, 1.0}, {-1.0, 0.01}};
  for (const auto& r : rows) {
    EXPECT_EQ(marker.ValueToAxis(r[0]), r[1]) << r[0];
    EXPECT_EQ(marker.AxisToValue(r[0]), r[1]) << r[0];
  }
  EXPECT_FALSE(marker.IsVertical());
  YString text;
  marker.FormatValue(text, nullptr, 0.5);
  EXPECT_TRUE(text == FormatDecibels(0.25));
  marker.LabelFormatter = Fixed;
  marker.FormatValue(text, nullptr, 0.5);
  EXPECT_TRUE(text == YString("threshold"));
}

}  // namespace
