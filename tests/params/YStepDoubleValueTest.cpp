// The stepped double value: every change snaps the number to the step grid
// (halves up, through the stored reciprocal) and then into the range; and
// the two linear description values, which keep their namesakes' texts.

#include <gtest/gtest.h>

#include <limits>

#include "ValueTestText.h"
#include "params/YDescriptionValues.h"
#include "params/YStepDoubleValue.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace YStepDoubleValueTest {

struct SnapRow {
  const char* Name;
  double Min;
  double Max;
  double Step;
  double Asked;
  double Expected;
};

TEST(YStepDoubleValueTest, ChangesSnapToTheGridThenIntoTheRange) {
  const SnapRow rows[] = {
      {"a quarter step rounds 0.3 down", 0.0, 1.0, 0.25, 0.3, 0.25},
      {"a quarter step rounds 0.6 down to a half", 0.0, 1.0, 0.25, 0.6, 0.5},
      {"a hundredth: 0.125 rounds up", 0.0, 1.0, 0.01, 0.125, 0.13},
      {"a hundredth: 0.124 rounds down", 0.0, 1.0, 0.01, 0.124, 0.12},
      {"a negative half step goes up to 0", -1.0, 1.0, 0.01, -0.005, 0.0},
      {"a step that does not divide the range: 0.95", 0.0, 1.0, 0.3, 0.95, 0.9},
      {"the maximum itself snaps below it", 0.0, 1.0, 0.3, 1.0, 0.9},
      {"a snap above the maximum is held there", 0.0, 1.0, 0.3, 1.3, 1.0},
      {"a snap below the minimum is held there", 0.1, 1.0, 0.25, 0.11, 0.1},
  };
  for (const SnapRow& row : rows) {
    YStepDoubleValue value;
    value.SetRange(row.Min, row.Max);
    value.SetStep(row.Step);
    value.SetNumber(row.Asked);
    value.Clamp();
    EXPECT_DOUBLE_EQ(value.GetNumber(), row.Expected) << row.Name;
  }
}

TEST(YStepDoubleValueTest, LoadingReadsTheStepWithoutSnappingAgain) {
  YXmlNode node(YString("value"));
  node.SetAttribute(YHashedName(YString("step")), YVariant(0.25));
  node.SetAttribute(YHashedName(YString("value")), YVariant(0.3));
  YStepDoubleValue value;
  value.LoadDefinition(node);
  EXPECT_DOUBLE_EQ(value.GetStep(), 0.25);
  // The load clamped on the old grid of hundredths; the new step waits for
  // the next change.
  EXPECT_DOUBLE_EQ(value.GetNumber(), 0.3);
  value.SetNormalized(0.3);
  EXPECT_DOUBLE_EQ(value.GetNumber(), 0.25);
}

TEST(YStepDoubleValueTest, EveryClampMarksTheValueChanged) {
  YStepDoubleValue value;
  value.GetStore().ClearChanged();
  value.Clamp();
  EXPECT_TRUE(value.GetStore().IsChanged());
  EXPECT_DOUBLE_EQ(value.GetNumber(), 0.0);
}

TEST(YStepDoubleValueTest, NotANumberGoesToTheMinimum) {
  YStepDoubleValue value;
  value.SetRange(0.5, 1.0);
  value.SetNumber(std::numeric_limits<double>::quiet_NaN());
  value.Clamp();
  EXPECT_DOUBLE_EQ(value.GetNumber(), 0.5);
}

TEST(YDescriptionValuesTest, LinearValuesKeepTheirTextsAndMoveEvenly) {
  YLinearFrequencyValue frequency;
  EXPECT_DOUBLE_EQ(frequency.GetNumber(), 1000.0);
  EXPECT_DOUBLE_EQ(frequency.GetInc(), 1.0);
  EXPECT_DOUBLE_EQ(frequency.GetMaxInc(), 100.0);
  EXPECT_DOUBLE_EQ(frequency.ToNormalized(10010.0), 0.5);
  EXPECT_DOUBLE_EQ(frequency.FromNormalized(0.25), 5015.0);
  // A step is a 4000th of the travel.
  frequency.Step(4);
  EXPECT_DOUBLE_EQ(frequency.GetNumber(), 1019.98);
  YFrequencyValue logarithmic(YValueStore::Own<double>(1019.98), 20.0, 20000.0);
  EXPECT_EQ(Utf8(frequency.ToDisplayText()), Utf8(logarithmic.ToDisplayText()));
  EXPECT_TRUE(frequency.FromDisplayText(YString("2 kHz")));
  EXPECT_DOUBLE_EQ(frequency.GetNumber(), 2000.0);

  YLinearTimeValue time;
  EXPECT_DOUBLE_EQ(time.GetNumber(), 1.0);
  EXPECT_DOUBLE_EQ(time.GetDefault(), 1.0);
  EXPECT_DOUBLE_EQ(time.ToNormalized(0.25), 0.25);
  EXPECT_TRUE(time.FromDisplayText(YString("250")));
  EXPECT_DOUBLE_EQ(time.GetNumber(), 0.25);
  YTimeValue quartic(YValueStore::Own<double>(0.25), 0.0, 1.0);
  EXPECT_EQ(Utf8(time.ToDisplayText()), Utf8(quartic.ToDisplayText()));
  double positions[] = {0.0, 0.5, 1.0};
  time.FromNormalizedArray(positions, 3);
  EXPECT_DOUBLE_EQ(positions[1], 0.5);
}

}  // namespace YStepDoubleValueTest
