// Selection of one item of an owner's name table: names typed and stored,
// positions, steps and the empty table.

#include "params/YSelectionValue.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/YCharFilter.h"
#include "params/ValueTestText.h"

namespace {

const char* const Bands[] = {"Low", "Mid", "High"};
const char* const Accented[] = {"Caf\xE9", "Th\xE9"};  // Latin-1 names

class YSelectionValueTest : public ::testing::Test {
 protected:
  const char* const* Table = Bands;
  YSelectionValue Value{YValueStore::Own<int32_t>(0), 3, &Table, 0};
};

TEST_F(YSelectionValueTest, ReadsNamesWithoutCase) {
  EXPECT_TRUE(Value.FromDisplayText(YString("mid")));
  EXPECT_EQ(Value.GetIndex(), 1);
  EXPECT_EQ(Utf8(Value.ToDisplayText()), "Mid");
  EXPECT_EQ(Utf8(Value.ToString()), "Mid");
  EXPECT_FALSE(Value.FromDisplayText(YString("MID")));  // same item: no change

  Value.GetStore().ClearChanged();
  EXPECT_FALSE(Value.FromDisplayText(YString("Treble")));  // refused
  EXPECT_EQ(Value.GetIndex(), 1);
  EXPECT_FALSE(Value.GetStore().IsChanged());
  EXPECT_EQ(Value.TextToNormalized(YString("Treble")), 0.0);
  EXPECT_DOUBLE_EQ(Value.TextToNormalized(YString("HIGH")), 1.0);

  Value.FromString(YString("low"));
  EXPECT_EQ(Value.GetIndex(), 0);
  EXPECT_EQ(&Value.GetCharacterFilter(), &YCharFilter::Any);
}

TEST_F(YSelectionValueTest, AccentsAreIgnored) {
  Table = Accented;
  Value.SetCount(2);
  EXPECT_TRUE(Value.FromDisplayText(YString("THE")));
  EXPECT_EQ(Value.GetIndex(), 1);
  const char16_t cafe[] = u"CAF\u00C9";
  EXPECT_TRUE(Value.FromDisplayText(YTextView(cafe, 4)));
  EXPECT_EQ(Value.GetIndex(), 0);
}

TEST_F(YSelectionValueTest, Positions) {
  struct Case {
    double x;
    int32_t index;
  } const cases[] = {{0, 0},       {0.5, 1},     {1, 2},
                     {1.0 / 3, 0}, {2.0 / 3, 2}, {0.34, 1},
                     {-1, 0},      {2, 2},       {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const Case& c : cases) {
    Value.SetNormalized(c.x);
    EXPECT_EQ(Value.GetIndex(), c.index) << c.x;
    EXPECT_EQ(Utf8(Value.NormalizedToText(c.x)), Bands[c.index]) << c.x;
  }
  Value.SetIndex(2);
  EXPECT_DOUBLE_EQ(Value.GetNormalized(), 1.0);
  EXPECT_EQ(Value.GetStepCount(), 3);
  EXPECT_EQ(Utf8(Value.IndexToText(1)), "Mid");
}

TEST_F(YSelectionValueTest, FourItemsAtTheBoundaries) {
  static const char* const four[] = {"A", "B", "C", "D"};
  Table = four;
  Value.SetCount(4);
  struct Case {
    double x;
    int32_t index;
  } const cases[] = {{0.25, 0}, {0.26, 1}, {0.5, 2} /* 1.5 to even */, {0.75, 2}, {1.0, 3}};
  for (const Case& c : cases) {
    Value.SetNormalized(c.x);
    EXPECT_EQ(Value.GetIndex(), c.index) << c.x;
  }
  Value.SetIndex(1);
  EXPECT_DOUBLE_EQ(Value.GetNormalized(), 1.0 / 3);
}

TEST_F(YSelectionValueTest, Steps) {
  Value.SetIndex(2);
  EXPECT_TRUE(Value.Step(-40));
  EXPECT_EQ(Value.GetIndex(), 0);
  EXPECT_FALSE(Value.Step(-1));
  EXPECT_TRUE(Value.Step(7));
  EXPECT_EQ(Value.GetIndex(), 1);
  EXPECT_FALSE(Value.Step(0));
  EXPECT_TRUE(Value.StepCoarse(5, 3));
  EXPECT_EQ(Value.GetIndex(), 2);
  EXPECT_TRUE(Value.StepCoarse(-2147483647 - 1, 0));
  EXPECT_EQ(Value.GetIndex(), 0);
}

TEST_F(YSelectionValueTest, DefaultAndClamp) {
  Value.SetIndex(2);
  EXPECT_FALSE(Value.IsDefault());
  EXPECT_TRUE(Value.ResetToDefault());
  EXPECT_TRUE(Value.IsDefault());
  Value.GetStore().Get<int32_t>() = 9;
  Value.Clamp();
  EXPECT_EQ(Value.GetIndex(), 2);
  Value.GetStore().Get<int32_t>() = -4;
  Value.Clamp();
  EXPECT_EQ(Value.GetIndex(), 0);
}

TEST(YSelectionValueEmptyTest, NoItems) {
  const char* const* table = nullptr;
  YSelectionValue value(YValueStore::Own<int32_t>(3), 0, &table, 0);
  value.GetStore().ClearChanged();
  value.Clamp();
  EXPECT_EQ(value.GetIndex(), 0);
  EXPECT_TRUE(value.GetStore().IsChanged());
  EXPECT_EQ(Utf8(value.ToDisplayText()), "");
  EXPECT_EQ(value.GetNormalized(), 0.0);
  EXPECT_EQ(Utf8(value.NormalizedToText(0.5)), "");
}

TEST(YSelectionValueSwapTest, OwnerSwapsTheTable) {
  static const char* const first[] = {"One", "Two"};
  static const char* const second[] = {"Uno", "Dos"};
  const char* const* table = first;
  YSelectionValue value(YValueStore::Own<int32_t>(1), 2, &table, 0);
  EXPECT_EQ(Utf8(value.ToDisplayText()), "Two");
  table = second;
  EXPECT_EQ(Utf8(value.ToDisplayText()), "Dos");
}

}  // namespace
