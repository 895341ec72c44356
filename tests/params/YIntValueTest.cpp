// Integer, byte and power-of-two values: step sizes from the range, fine and
// coarse steps, positions, storage and display texts with and without a
// format pattern.

#include "params/YIntValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/YCharFilter.h"
#include "params/ValueTestText.h"

namespace yintvalue_test {

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(YIntValueTest, UnrangedValueStartsAtZeroToOne) {
  YIntValue value;
  EXPECT_EQ(value.GetMin(), 0);
  EXPECT_EQ(value.GetMax(), 1);
  EXPECT_EQ(value.GetInc(), 1);
  EXPECT_EQ(value.GetMaxInc(), 10);
  EXPECT_EQ(value.GetNumber(), 0);
  EXPECT_EQ(Utf8(value.GetName()), "value");
  EXPECT_TRUE(value.GetStore().IsChanged());
  EXPECT_TRUE(value.GetStore().UsesOwnSlot());
  EXPECT_EQ(&value.GetCharacterFilter(), &YCharFilter::Integer);
}

TEST(YIntValueTest, StepSizesFollowTheRange) {
  struct Case {
    int32_t min, max, inc, maxinc;
  } const cases[] = {
      {0, 100, 1, 10},     {0, 7999, 1, 10}, {0, 8000, 2, 20}, {0, 39999, 9, 90},
      {0, 40000, 10, 100}, {5, 5, 1, 10},    {10, 0, 1, 10},   {-2147483647 - 1, 2147483647, 1073741, 10737410},
  };
  for (const Case& c : cases) {
    YIntValue value(YValueStore::Own<int32_t>(0), c.min, c.max);
    EXPECT_EQ(value.GetInc(), c.inc) << c.min << ".." << c.max;
    EXPECT_EQ(value.GetMaxInc(), c.maxinc) << c.min << ".." << c.max;
  }
}

TEST(YIntValueTest, ConstructionTakesTheStoresNumberAsDefaultAndClamps) {
  int32_t variable = 150;
  YIntValue value(YValueStore::Bind(variable), 0, 100);
  EXPECT_EQ(value.GetDefault(), 150);  // the default keeps the number as given
  EXPECT_EQ(variable, 100);            // the number is clamped in the owner's variable
  EXPECT_TRUE(value.GetStore().IsChanged());
  value.SetNumber(42);
  EXPECT_EQ(variable, 42);
}

TEST(YIntValueTest, FineSteps) {
  struct Case {
    int32_t start, delta, expected;
    bool changed;
  } const cases[] = {
      {50, 1, 51, true},    {50, 7, 51, true},  {50, 8, 52, true},           {50, 9, 52, true},
      {50, 40, 60, true},   {50, -3, 49, true}, {50, -12, 47, true},         {50, 0, 50, false},
      {100, 1, 100, false}, {0, -1, 0, false},  {50, 2147483647, 100, true}, {50, -2147483647 - 1, 0, true},
  };
  for (const Case& c : cases) {
    YIntValue value(YValueStore::Own<int32_t>(c.start), 0, 100);
    value.GetStore().ClearChanged();
    EXPECT_EQ(value.Step(c.delta), c.changed) << c.start << " step " << c.delta;
    EXPECT_EQ(value.GetNumber(), c.expected) << c.start << " step " << c.delta;
    EXPECT_TRUE(value.GetStore().IsChanged());
  }
}

TEST(YIntValueTest, CoarseSteps) {
  struct Case {
    int32_t count, shift, expected;
  } const cases[] = {
      {1, 0, 51},
      {1, 3, 58},
      {1, 4, 60},
      {-2, 3, 34},
      {0, 3, 50},
      {1, 35, 58} /* shift modulo 32 */,
      {1, 31, 60} /* a huge shift is limited by maxinc, never wraps */,
  };
  for (const Case& c : cases) {
    YIntValue value(YValueStore::Own<int32_t>(50), 0, 100);
    value.StepCoarse(c.count, c.shift);
    EXPECT_EQ(value.GetNumber(), c.expected) << c.count << " << " << c.shift;
  }
}

TEST(YIntValueTest, NormalisedPositions) {
  YIntValue value(YValueStore::Own<int32_t>(0), 0, 10);
  struct Case {
    double x;
    int32_t number;
  } const cases[] = {{0, 0},     {1, 10},   {0.5, 5}, {0.44, 4}, {0.45, 5} /* 4.5 + 0.5 truncated */,
                     {0.96, 10}, {1.5, 10}, {-1, 0},  {NaN, 0}};
  for (const Case& c : cases) {
    value.SetNormalized(c.x);
    EXPECT_EQ(value.GetNumber(), c.number) << c.x;
  }
  value.SetNumber(3);
  EXPECT_DOUBLE_EQ(value.GetNormalized(), 0.3);
  EXPECT_DOUBLE_EQ(value.GetNormalizedQuantised(), 0.3);
  EXPECT_DOUBLE_EQ(value.ToNormalized(20), 1.0);
  EXPECT_DOUBLE_EQ(value.ToNormalized(-5), 0.0);
  EXPECT_EQ(value.GetStepCount(), 11);

  YIntValue single(YValueStore::Own<int32_t>(4), 4, 4);
  EXPECT_DOUBLE_EQ(single.GetNormalized(), 0.0);
  EXPECT_EQ(single.GetStepCount(), 1);
}

TEST(YIntValueTest, SetNormalizedReportsChangeAndMarksTheStore) {
  YIntValue value(YValueStore::Own<int32_t>(5), 0, 10);
  value.GetStore().ClearChanged();
  EXPECT_FALSE(value.SetNormalized(0.5));
  EXPECT_TRUE(value.GetStore().IsChanged());
  EXPECT_TRUE(value.SetNormalized(0.6));
  EXPECT_EQ(value.GetNumber(), 6);
}

TEST(YIntValueTest, StorageText) {
  struct Case {
    const char* text;
    int32_t number;
  } const cases[] = {
      {"12", 12}, {"-12abc", -12}, {"", 0}, {"abc", 0}, {"+5", 0}, {" 7", 0}, {"99999", 1000}, {"-99999", -1000},
  };
  for (const Case& c : cases) {
    YIntValue value(YValueStore::Own<int32_t>(1), -1000, 1000);
    value.FromString(YString::FromCString(c.text));
    EXPECT_EQ(value.GetNumber(), c.number) << c.text;
    value.FromString(YTextView(c.text, int32_t(std::char_traits<char>::length(c.text))));
    EXPECT_EQ(value.GetNumber(), c.number) << c.text << " (8-bit)";
  }
  YIntValue value(YValueStore::Own<int32_t>(-42), -100, 100);
  EXPECT_EQ(Utf8(value.ToString()), "-42");
}

TEST(YIntValueTest, DisplayTextWithAndWithoutFormat) {
  YIntValue value(YValueStore::Own<int32_t>(7), -100, 100);
  EXPECT_EQ(Utf8(value.ToDisplayText()), "7");
  EXPECT_EQ(Utf8(value.GetText()), "7");
  EXPECT_EQ(Utf8(value.NormalizedToText(0.0)), "-100");
  EXPECT_TRUE(value.FromDisplayText(YString("12x")));
  EXPECT_EQ(value.GetNumber(), 12);

  value.SetFormat(YString("{0} bpm"));
  EXPECT_EQ(Utf8(value.ToDisplayText()), "12 bpm");
  EXPECT_EQ(Utf8(value.NormalizedToText(1.0)), "100 bpm");
  EXPECT_TRUE(value.FromDisplayText(YString("30 bpm")));
  EXPECT_EQ(value.GetNumber(), 30);
  EXPECT_DOUBLE_EQ(value.TextToNormalized(YString("50 bpm")), 0.75);

  // A text without a number is refused and leaves number and flag alone.
  value.GetStore().ClearChanged();
  EXPECT_FALSE(value.FromDisplayText(YString("fast")));
  EXPECT_EQ(value.GetNumber(), 30);
  EXPECT_FALSE(value.GetStore().IsChanged());
  EXPECT_DOUBLE_EQ(value.TextToNormalized(YString("fast")), 0.0);

  // A broken pattern never raises: the plain number shows, typing is refused.
  value.SetFormat(YString("{0"));
  EXPECT_EQ(Utf8(value.ToDisplayText()), "30");
  EXPECT_FALSE(value.FromDisplayText(YString("40")));
}

TEST(YIntValueTest, IndexTexts) {
  YIntValue value(YValueStore::Own<int32_t>(0), 0, 9);
  EXPECT_EQ(Utf8(value.IndexToText(3)), "3");
  EXPECT_TRUE(value.SetIndex(7));
  EXPECT_EQ(value.GetNumber(), 7);

  YIntValue single(YValueStore::Own<int32_t>(5), 5, 5);
  EXPECT_EQ(Utf8(single.IndexToText(0)), "5");
  EXPECT_EQ(Utf8(single.IndexToText(3)), "5");  // every index is position 0
}

TEST(YIntValueTest, ArrayFormsGiveUnroundedNumbers) {
  YIntValue value(YValueStore::Own<int32_t>(0), -10, 30);
  double doubles[] = {0.0, 0.25, 0.3, 1.0};
  value.FromNormalizedArray(doubles, 4);
  EXPECT_DOUBLE_EQ(doubles[0], -10.0);
  EXPECT_DOUBLE_EQ(doubles[1], 0.0);
  EXPECT_DOUBLE_EQ(doubles[2], 2.0);
  EXPECT_DOUBLE_EQ(doubles[3], 30.0);
  float floats[] = {0.0f, 0.25f, 0.3f, 1.0f};
  value.FromNormalizedArray(floats, 4);
  EXPECT_FLOAT_EQ(floats[1], 0.0f);
  EXPECT_FLOAT_EQ(floats[2], 2.0f);
  EXPECT_FLOAT_EQ(floats[3], 30.0f);
}

TEST(YBoolValueTest, TruthOfStoredTexts) {
  struct Case {
    const char* text;
    int8_t number;
  } const cases[] = {{"1", 1}, {"0", 0}, {"false", 1}, {"", 0}, {"07", 0}, {"yes", 1}};
  for (const Case& c : cases) {
    YBoolValue value;
    value.FromString(YString::FromCString(c.text));
    EXPECT_EQ(value.GetNumber(), c.number) << c.text;
  }
}

TEST(YBoolValueTest, DefaultComparesTruth) {
  YBoolValue value(YValueStore::Own<int8_t>(1), 0, 1);
  EXPECT_TRUE(value.IsDefault());
  value.SetNumber(0);
  EXPECT_FALSE(value.IsDefault());
  EXPECT_EQ(Utf8(value.ToString()), "0");
  EXPECT_TRUE(value.ResetToDefault());
  EXPECT_EQ(value.GetNumber(), 1);
  EXPECT_EQ(value.GetStepCount(), 2);
  EXPECT_DOUBLE_EQ(value.GetNormalized(), 1.0);
}

TEST(YPowerOfTwoValueTest, ShowsAndReadsPowers) {
  YPowerOfTwoValue value(YValueStore::Own<int32_t>(10), 0, 16);
  EXPECT_EQ(Utf8(value.ToDisplayText()), "1024");
  struct Case {
    const char* text;
    int32_t exponent;
  } const cases[] = {{"1000", 9}, {"1", 0}, {"0", 0}, {"-8", 0}, {"3", 1}, {"1024", 10}, {"1500", 10}, {"2", 1}};
  for (const Case& c : cases)
    EXPECT_EQ(YPowerOfTwoValue::ExponentOf(YString::FromCString(c.text)), c.exponent) << c.text;
  EXPECT_TRUE(value.FromDisplayText(YString("1000")));
  EXPECT_EQ(value.GetNumber(), 9);
  EXPECT_EQ(Utf8(value.NormalizedToText(0.5)), "256");  // exponent 8
  EXPECT_DOUBLE_EQ(value.TextToNormalized(YString("65536")), 1.0);

  YPowerOfTwoValue wide(YValueStore::Own<int32_t>(31), 0, 31);
  EXPECT_EQ(Utf8(wide.ToDisplayText()), "2147483648");
  wide.SetFormat(YString("{0} samples"));
  EXPECT_EQ(Utf8(wide.NormalizedToText(0.0)), "1 samples");
}

}  // namespace

}  // namespace yintvalue_test
