// Double values and the classes on them: steps and clamping, the curves and
// their array forms, and the display and typed texts of percentages, times,
// frequencies, gains and the off variants.

#include "params/YDoubleValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "core/YCharFilter.h"
#include "params/ValueTestText.h"

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

YValueStore Own(double number) { return YValueStore::Own<double>(number); }

TEST(YDoubleValueTest, UnrangedValue) {
  YDoubleValue value;
  EXPECT_EQ(value.GetMin(), 0.0);
  EXPECT_EQ(value.GetMax(), 1.0);
  EXPECT_DOUBLE_EQ(value.GetInc(), 0.00025);
  EXPECT_DOUBLE_EQ(value.GetMaxInc(), 0.0025);
  EXPECT_EQ(value.GetNumber(), 0.0);
  EXPECT_EQ(value.GetStepCount(), 0);
  EXPECT_EQ(&value.GetCharacterFilter(), &YCharFilter::Float);
}

TEST(YDoubleValueTest, StepSizesFollowTheRange) {
  struct Case {
    double min, max, inc, maxinc;
  } const cases[] = {
      {0, 1, 0.00025, 0.0025}, {0, 100, 0.025, 0.25}, {3, 3, 1, 10}, {5, 1, 1, 10}, {-24, 24, 0.012, 0.12}};
  for (const Case& c : cases) {
    YDoubleValue value(Own(0), c.min, c.max);
    EXPECT_DOUBLE_EQ(value.GetInc(), c.inc) << c.min << ".." << c.max;
    EXPECT_DOUBLE_EQ(value.GetMaxInc(), c.maxinc) << c.min << ".." << c.max;
  }
}

TEST(YDoubleValueTest, ClampAndSteps) {
  YDoubleValue value(Own(0.5), 0, 1);
  value.SetNumber(NaN);
  value.Clamp();
  EXPECT_EQ(value.GetNumber(), 0.0);
  value.SetNumber(2);
  value.Clamp();
  EXPECT_EQ(value.GetNumber(), 1.0);

  value.SetNumber(0.5);
  EXPECT_TRUE(value.Step(4));
  EXPECT_DOUBLE_EQ(value.GetNumber(), 0.501);
  value.SetNumber(0.5);
  value.StepCoarse(1, 3);  // 8 fine steps
  EXPECT_DOUBLE_EQ(value.GetNumber(), 0.502);
  value.SetNumber(0.5);
  value.StepCoarse(-1, 4);  // 16 fine steps exceed the coarse limit
  EXPECT_DOUBLE_EQ(value.GetNumber(), 0.4975);
  value.SetNumber(1);
  EXPECT_FALSE(value.Step(1));
}

TEST(YDoubleValueTest, DefaultWithinTolerance) {
  YDoubleValue value(Own(1), 0, 2);
  value.SetNumber(1.00000000001);
  EXPECT_TRUE(value.IsDefault());
  value.SetNumber(1.0000001);
  EXPECT_FALSE(value.IsDefault());
  value.GetStore().ClearChanged();
  EXPECT_TRUE(value.ResetToDefault());
  EXPECT_EQ(value.GetNumber(), 1.0);
  EXPECT_TRUE(value.GetStore().IsChanged());
  EXPECT_FALSE(value.ResetToDefault());
}

TEST(YDoubleValueTest, QuantisedPositions) {
  YDoubleValue value(Own(0.3), 0, 1);
  EXPECT_DOUBLE_EQ(value.GetNormalizedQuantised(), 0.3);
  value.SetQuantisationSteps(5);
  EXPECT_DOUBLE_EQ(value.GetNormalizedQuantised(), 0.25);
  value.SetNumber(0.9);
  EXPECT_DOUBLE_EQ(value.GetNormalizedQuantised(), 1.0);
  value.SetQuantisationSteps(1);
  EXPECT_DOUBLE_EQ(value.GetNormalizedQuantised(), 0.9);
}

TEST(YDoubleValueTest, TextsAndStorage) {
  YDoubleValue value(Own(0.123456789012), -10, 10);
  EXPECT_EQ(Utf8(value.ToDisplayText()), "0.1235");
  EXPECT_EQ(Utf8(value.ToString()), "0.123456789");
  value.FromString(YString("2,5"));
  EXPECT_EQ(value.GetNumber(), 2.5);
  value.FromString(YString("1e3"));
  EXPECT_EQ(value.GetNumber(), 10.0);
  value.SetNumber(0.0000001);
  EXPECT_EQ(Utf8(value.ToDisplayText()), "0.0000");
}

TEST(YDoubleValueTest, DecibelFormat) {
  YDoubleValue value;
  value.InitDecibels(Own(3), -24, 24);
  EXPECT_EQ(value.GetDefault(), 3.0);
  EXPECT_DOUBLE_EQ(value.GetInc(), 0.012);
  EXPECT_EQ(Utf8(value.GetFormat()), "{+0.2} dB");
  EXPECT_EQ(Utf8(value.ToDisplayText()), "+3.00 dB");
  EXPECT_EQ(Utf8(value.NormalizedToText(0.0)), "-24.00 dB");
  EXPECT_EQ(Utf8(value.NormalizedToText(0.5)), "0.00 dB");

  EXPECT_TRUE(value.FromDisplayText(YString("-6.50 dB")));
  EXPECT_EQ(value.GetNumber(), -6.5);
  EXPECT_DOUBLE_EQ(value.TextToNormalized(YString("+12.00 dB")), 0.75);
  EXPECT_TRUE(value.FromDisplayText(YString("40 dB")));
  EXPECT_EQ(value.GetNumber(), 24.0);  // clamped

  // A text without a number is refused.
  value.GetStore().ClearChanged();
  EXPECT_EQ(value.TextToNormalized(YString("loud")), 0.0);
  EXPECT_FALSE(value.FromDisplayText(YString("loud")));
  EXPECT_EQ(value.GetNumber(), 24.0);
  EXPECT_FALSE(value.GetStore().IsChanged());

  // The number clamps into the new range.
  YDoubleValue outside;
  outside.InitDecibels(Own(30), -24, 24);
  EXPECT_EQ(outside.GetNumber(), 24.0);
  EXPECT_EQ(outside.GetDefault(), 30.0);
}

TEST(YPercentValueTest, ShowsAndReadsPercent) {
  YPercentValue value(Own(0.5), 0, 1);
  EXPECT_EQ(Utf8(value.ToDisplayText()), "50.0%");
  EXPECT_EQ(Utf8(value.NormalizedToText(0.005)), "0.50%");
  EXPECT_TRUE(value.FromDisplayText(YString("25")));
  EXPECT_DOUBLE_EQ(value.GetNumber(), 0.25);
  EXPECT_DOUBLE_EQ(value.TextToNormalized(YString("75%")), 0.75);
  // A decimal comma reads as a point.
  EXPECT_TRUE(value.FromDisplayText(YString("12,5")));
  EXPECT_DOUBLE_EQ(value.GetNumber(), 0.125);
  EXPECT_EQ(Utf8(value.ToDisplayText()), "12.5%");
  EXPECT_EQ(Utf8(value.NormalizedToText(0.25)), "25.0%");
}

TEST(YTimeValueTest, QuarticCurveAndMilliseconds) {
  YTimeValue value(Own(1), 0, 10);
  EXPECT_TRUE(value.SetNormalized(0.5));
  EXPECT_DOUBLE_EQ(value.GetNumber(), 0.625);
  EXPECT_NEAR(value.ToNormalized(2.5), 0.70710678, 1e-8);  // a quarter of the range
  EXPECT_EQ(Utf8(value.ToDisplayText()), "625 ms");
  EXPECT_EQ(Utf8(value.NormalizedToText(1.0)), "10000 ms");
  EXPECT_TRUE(value.FromDisplayText(YString("250")));
  EXPECT_DOUBLE_EQ(value.GetNumber(), 0.25);
  EXPECT_DOUBLE_EQ(value.TextToNormalized(YString("10000 ms")), 1.0);

  EXPECT_TRUE(value.SetFromPeriod(2.0));
  EXPECT_EQ(value.GetNumber(), 2.0);
  EXPECT_TRUE(value.SetFromPeriod(20.0));
  EXPECT_EQ(value.GetNumber(), 10.0);
}

TEST(YTimeValueTest, StepsMoveAlongThePosition) {
  YTimeValue value(Own(0), 0, 10);
  EXPECT_TRUE(value.Step(2000));  // half the travel
  EXPECT_DOUBLE_EQ(value.GetNumber(), 0.625);
  EXPECT_TRUE(value.Step(4000));
  EXPECT_EQ(value.GetNumber(), 10.0);
  EXPECT_FALSE(value.Step(1));
  EXPECT_TRUE(value.Step(-4000));
  EXPECT_EQ(value.GetNumber(), 0.0);
}

TEST(YTimeOffValueTest, OffTextAtTheMinimum) {
  YTimeOffValue value(Own(0), 0, 1);
  struct Case {
    double number;
    const char* text;
  } const cases[] = {{0, "Off"}, {1e-11, "Off"}, {0.001, "1.0 ms"}, {0.5, "500 ms"}};
  for (const Case& c : cases) {
    value.SetNumber(c.number);
    EXPECT_EQ(Utf8(value.ToDisplayText()), c.text) << c.number;
  }
  EXPECT_EQ(Utf8(value.NormalizedToText(0)), "Off");
  EXPECT_EQ(Utf8(value.NormalizedToText(1e-11)), "Off");
  EXPECT_EQ(Utf8(value.NormalizedToText(0.5)), "62 ms");  // 62.5 to even
  value.SetOffText(YString("Auto"));
  value.SetNumber(0);
  EXPECT_EQ(Utf8(value.GetText()), "Auto");
  EXPECT_TRUE(value.FromDisplayText(YString("Off")) == false);  // "Off" reads as 0 ms: no change
  EXPECT_EQ(value.GetNumber(), 0.0);
}

TEST(YTimeOffSquareValueTest, SquareCurve) {
  YTimeOffSquareValue value(Own(0), 0, 10);
  value.SetNormalized(0.5);
  EXPECT_DOUBLE_EQ(value.GetNumber(), 2.5);
  EXPECT_DOUBLE_EQ(value.GetNormalized(), 0.5);
  EXPECT_EQ(Utf8(value.NormalizedToText(0)), "Off");
  EXPECT_EQ(Utf8(value.ToDisplayText()), "2500 ms");
}

TEST(YScaledDoubleValueTest, ConstructorSteps) {
  YScaledDoubleValue wide(Own(0), 0, 1000);
  EXPECT_EQ(wide.GetInc(), 1.0);
  EXPECT_EQ(wide.GetMaxInc(), 100.0);
  YScaledDoubleValue narrow(Own(0), 0, 50);
  EXPECT_DOUBLE_EQ(narrow.GetInc(), 0.5);
  EXPECT_DOUBLE_EQ(narrow.GetMaxInc(), 5.0);
  narrow.SetRange(0, 40);  // a range change uses the double rule
  EXPECT_DOUBLE_EQ(narrow.GetInc(), 0.01);
  EXPECT_TRUE(wide.Step(400));
  EXPECT_DOUBLE_EQ(wide.GetNumber(), 100.0);
}

TEST(YFrequencyValueTest, LogarithmicMapping) {
  YFrequencyValue value(Own(1000), 20, 20000);
  EXPECT_DOUBLE_EQ(value.GetDefault(), 1000.0);
  EXPECT_DOUBLE_EQ(value.GetInc(), 4.995);
  EXPECT_DOUBLE_EQ(value.GetMaxInc(), 49.95);
  EXPECT_TRUE(value.SetNormalized(0.5));
  EXPECT_NEAR(value.GetNumber(), 632.455532, 1e-6);
  EXPECT_EQ(Utf8(value.ToDisplayText()), "632.5 Hz");
  EXPECT_DOUBLE_EQ(value.ToNormalized(20000), 1.0);
  EXPECT_DOUBLE_EQ(value.ToNormalized(20), 0.0);
  EXPECT_DOUBLE_EQ(value.ToNormalized(10), 0.0);  // below min counts as min
  EXPECT_GT(value.ToNormalized(40000), 1.0);      // not limited above
  EXPECT_NEAR(value.FromNormalized(1.0 / 3.0), 200.0, 1e-9);
}

TEST(YFrequencyValueTest, TypedTextsAndPeriods) {
  YFrequencyValue value(Own(1000), 20, 20000);
  EXPECT_TRUE(value.FromDisplayText(YString("1.5 kHz")));
  EXPECT_DOUBLE_EQ(value.GetNumber(), 1500.0);
  EXPECT_DOUBLE_EQ(value.TextToNormalized(YString("20 kHz")), 1.0);
  EXPECT_EQ(Utf8(value.NormalizedToText(1.0)), "20.0 kHz");

  EXPECT_TRUE(value.SetFromPeriod(0.001));
  EXPECT_DOUBLE_EQ(value.GetNumber(), 1000.0);
  value.GetStore().ClearChanged();
  EXPECT_FALSE(value.SetFromPeriod(0.0));
  EXPECT_FALSE(value.SetFromPeriod(-1.0));
  EXPECT_DOUBLE_EQ(value.GetNumber(), 1000.0);
  EXPECT_FALSE(value.GetStore().IsChanged());

  EXPECT_TRUE(value.HasNotePanel());
  YFrequencyValue low(Own(5), 1, 20);
  EXPECT_FALSE(low.HasNotePanel());
}

TEST(YFrequencyValueTest, StepsCoverTheRangeIn4000) {
  YFrequencyValue value(Own(20), 20, 20000);
  EXPECT_TRUE(value.Step(2000));
  EXPECT_NEAR(value.GetNumber(), 632.455532, 1e-6);
  EXPECT_TRUE(value.Step(-4000));
  EXPECT_DOUBLE_EQ(value.GetNumber(), 20.0);
}

TEST(YFrequencyValueTest, OffVariants) {
  YFrequencyOffMaxValue atMax(Own(20000), 20, 20000);
  EXPECT_EQ(Utf8(atMax.ToDisplayText()), "Off");
  atMax.SetNumber(20000 - 1e-9);
  EXPECT_EQ(Utf8(atMax.ToDisplayText()), "20.0 kHz");
  EXPECT_EQ(Utf8(atMax.NormalizedToText(1.0)), "Off");
  EXPECT_EQ(Utf8(atMax.NormalizedToText(1.0 - 1e-11)), "Off");
  EXPECT_EQ(Utf8(atMax.NormalizedToText(0.0)), "20.00 Hz");

  YFrequencyOffValue atMin(Own(20), 20, 20000);
  EXPECT_EQ(Utf8(atMin.ToDisplayText()), "Off");
  EXPECT_EQ(Utf8(atMin.NormalizedToText(0.0)), "Off");
  EXPECT_EQ(Utf8(atMin.NormalizedToText(1.0)), "20.0 kHz");
  atMin.SetNumber(440);
  EXPECT_EQ(Utf8(atMin.ToDisplayText()), "440.0 Hz");
}

TEST(YGainValueTest, DecibelsOfTheSquare) {
  YGainValue value(Own(0.5), 0, 2);
  EXPECT_EQ(Utf8(value.ToDisplayText()), "-12.0 dB");
  EXPECT_TRUE(value.FromDisplayText(YString("0")));
  EXPECT_DOUBLE_EQ(value.GetNumber(), 1.0);
  EXPECT_TRUE(value.FromDisplayText(YString("-6.0206")));
  EXPECT_NEAR(value.GetNumber(), std::sqrt(0.5), 1e-5);
  EXPECT_EQ(Utf8(value.NormalizedToText(0.0)), "silence");
  EXPECT_EQ(Utf8(value.NormalizedToText(1.0)), "12.0 dB");
}

TEST(YDoubleOffMaxValueTest, OffAtTheMaximumWithQuarticCurve) {
  YDoubleOffMaxValue value(Own(1), 0, 1);
  EXPECT_EQ(Utf8(value.ToDisplayText()), "Off");
  value.SetNormalized(0.5);
  EXPECT_DOUBLE_EQ(value.GetNumber(), 0.0625);
  EXPECT_EQ(Utf8(value.ToDisplayText()), "0.0625");
  value.SetFormat(YString("{0.1} x"));
  EXPECT_EQ(Utf8(value.ToDisplayText()), "0.1 x");
  EXPECT_EQ(Utf8(value.NormalizedToText(1.0)), "Off");
  EXPECT_TRUE(value.Step(4000));
  EXPECT_EQ(value.GetNumber(), 1.0);
}

// The array forms give what FromNormalized gives for each element.
TEST(YDoubleValueTest, ArrayFormsMatchTheScalarMapping) {
  std::vector<std::unique_ptr<YDoubleValue>> values;
  values.push_back(std::make_unique<YDoubleValue>(Own(0), -3, 5));
  values.push_back(std::make_unique<YTimeValue>(Own(0), 0, 10));
  values.push_back(std::make_unique<YTimeOffSquareValue>(Own(0), 0.001, 2));
  values.push_back(std::make_unique<YFrequencyValue>(Own(20), 20, 20000));
  values.push_back(std::make_unique<YDoubleOffMaxValue>(Own(0), 0, 4));
  values.push_back(std::make_unique<YGainValue>(Own(1), 0, 2));
  constexpr int32_t Count = 37;  // not a multiple of any vector width
  for (const auto& value : values) {
    std::vector<double> doubles(Count);
    std::vector<float> floats(Count);
    for (int32_t i = 0; i < Count; ++i) doubles[i] = floats[i] = float(i) / (Count - 1);
    value->FromNormalizedArray(doubles.data(), Count);
    value->FromNormalizedArray(floats.data(), Count);
    for (int32_t i = 0; i < Count; ++i) {
      const double expected = value->FromNormalized(double(float(i) / (Count - 1)));
      EXPECT_NEAR(doubles[i], expected, 1e-12 * (1 + std::fabs(expected))) << i;
      EXPECT_NEAR(floats[i], expected, 1e-5 * (1 + std::fabs(expected))) << i;
    }
  }
}

}  // namespace
