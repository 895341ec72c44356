// The ratio value and parameter, and the square-curve time and quartic gain
// values of the dynamics panels: texts, typed input and control curves.

#include "params/YRatioParameter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "params/ValueTestText.h"

namespace {

YValueStore Own(double number) { return YValueStore::Own<double>(number); }

TEST(YRatioValueTest, TextsOfRatios) {
  struct Case {
    double ratio;
    const char* text;
  } const cases[] = {
      {5.0, "Infinity"},  {1.0, "1.00 : 1"}, {1.5, "1.50 : 1"},         {4.0, "4.00 : 1"},
      {0.75, "1 : 1.25"}, {0.5, "1 : 1.50"}, {1.0 - 5e-11, "1.00 : 1"},
  };
  YRatioParameter parameter(Own(1.5), 0.5, 5.0);
  for (const Case& c : cases) {
    parameter.GetDoubleValue().SetNumber(c.ratio);
    EXPECT_EQ(Utf8(parameter.GetValueText()), c.text) << c.ratio;
  }
}

TEST(YRatioValueTest, TypedTexts) {
  struct Case {
    const char* text;
    double ratio;
  } const cases[] = {{"1 : 1.2", 0.8}, {"3", 3.0}, {"2.5 : 1", 2.5}};
  for (const Case& c : cases) {
    YRatioValue value(Own(1.5), 0.5, 5.0);
    value.FromDisplayText(YString::FromCString(c.text).View());
    EXPECT_NEAR(value.GetNumber(), c.ratio, 1e-12) << c.text;
  }
}

TEST(YRatioValueTest, SquareCurve) {
  YRatioParameter parameter(Own(1.5), 0.5, 5.0);
  YDoubleValue& value = parameter.GetDoubleValue();
  EXPECT_DOUBLE_EQ(value.FromNormalized(0.5), 1.625);
  // 1.625 rounds half to even.
  EXPECT_EQ(Utf8(parameter.NormalizedToText(0.5)), "1.62 : 1");
  EXPECT_EQ(Utf8(parameter.NormalizedToText(1.0)), "Infinity");
  // 1 : 1 lies at the square root of a ninth of the range.
  EXPECT_NEAR(value.ToNormalized(1.0), std::sqrt(1.0 / 9.0), 1e-15);
  EXPECT_NEAR(parameter.TextToNormalized(YString("1 : 1.5").View()), 0.0, 1e-15);
  double positions[] = {0.0, 0.25, 1.0};
  value.FromNormalizedArray(positions, 3);
  EXPECT_DOUBLE_EQ(positions[0], 0.5);
  EXPECT_DOUBLE_EQ(positions[1], 0.5 + 4.5 / 16.0);
  EXPECT_DOUBLE_EQ(positions[2], 5.0);
}

TEST(YTimeSquareValueTest, SquareCurveAndTimeTexts) {
  YTimeSquareValue value(Own(0.01), 0.001, 0.05);
  EXPECT_DOUBLE_EQ(value.FromNormalized(0.5), 0.001 + 0.049 * 0.25);
  EXPECT_NEAR(value.ToNormalized(0.001 + 0.049 * 0.25), 0.5, 1e-15);
  EXPECT_EQ(Utf8(value.ToDisplayText()), "10 ms");
  EXPECT_TRUE(value.FromDisplayText(YString("20").View()));
  EXPECT_DOUBLE_EQ(value.GetNumber(), 0.02);
  float positions[] = {0.5f};
  value.FromNormalizedArray(positions, 1);
  EXPECT_FLOAT_EQ(positions[0], float(0.001 + 0.049 * 0.25));
}

TEST(YQuadraticGainValueTest, QuarticCurveAndDecibelTexts) {
  YQuadraticGainValue value(Own(0.1), 0.01, 1.0);
  EXPECT_EQ(Utf8(value.ToDisplayText()), "-40.0 dB");
  // A stored threshold of a product's chain.
  value.SetNumber(0.0111835937925);
  EXPECT_EQ(Utf8(value.ToDisplayText()), "-78.1 dB");
  EXPECT_DOUBLE_EQ(value.FromNormalized(0.5), 0.01 + 0.99 / 16.0);
  EXPECT_NEAR(value.ToNormalized(0.01 + 0.99 / 16.0), 0.5, 1e-15);
  EXPECT_TRUE(value.FromDisplayText(YString("-20").View()));
  EXPECT_NEAR(value.GetNumber(), std::sqrt(0.1), 1e-12);
}

TEST(YQuadraticGainValueTest, ParameterRampsOverTheSquaredValue) {
  YQuadraticGainParameterOf<YQuadraticGainValue> parameter(Own(0.5), 0.0, 1.0);
  parameter.GetProcessingStore().Get<double>() = 0.5;
  double start = 1.0, step = 0.0;
  ASSERT_TRUE(parameter.GetRamp(10, start, step, 2.0));
  EXPECT_DOUBLE_EQ(start, 0.0);
  EXPECT_DOUBLE_EQ(step, 0.05);
  EXPECT_FALSE(parameter.GetRamp(10, start, step, 2.0));
  EXPECT_DOUBLE_EQ(start, 0.5);
}

}  // namespace
