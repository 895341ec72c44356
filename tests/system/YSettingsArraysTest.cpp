#include "system/YSettingsArrays.h"

#include <gtest/gtest.h>

#include "system/SettingsTestSupport.h"
#include "system/StreamTestSupport.h"

namespace ysettingsarrays_test {

using SettingsTest::Attributes;
using SettingsTest::AttributesOf;
using SettingsTest::Loading;
using SettingsTest::SetText;
using SettingsTest::Storing;

TEST(YSettingsArrays, WritesOnlyEntriesOffTheirDefaultUnderNumberedKeys) {
  YXmlNode node(YString("Step"));
  double values[4] = {1.0, -1.0, 1.0 + 1e-11, 0.5};
  StoreDoubleArray(Storing(node), values, 4, YString("Item"), 0, 1.0);
  int32_t types[3] = {0, 7, -2};
  StoreIntArray(Storing(node), types, 3, YString("Types"), 10, 0);
  EXPECT_EQ(AttributesOf(node), (Attributes{{"Item1", "-1"}, {"Item3", "0.5"}, {"Types11", "7"}, {"Types12", "-2"}}));
}

TEST(YSettingsArrays, ReadsTextNumbersAndTheOlderSubItemForm) {
  YXmlNode node(YString("Step"));
  SetText(node, "Item0", "0,5");
  SetText(node, "Item1", "-2.25");
  SetText(node, "Item3", "9");
  // The older form wins over the attribute.
  SetText(node.AddSubItem(YString("Item3")), "value", "0,75");
  double values[5] = {7.0, 7.0, 7.0, 7.0, 7.0};
  StoreDoubleArray(Loading(node), values, 4, YString("Item"), 0, 1.0);
  EXPECT_EQ(values[0], 0.5);
  EXPECT_EQ(values[1], -2.25);
  EXPECT_EQ(values[2], 1.0);  // missing: the default
  EXPECT_EQ(values[3], 0.75);
  EXPECT_EQ(values[4], 7.0);  // beyond the count: untouched
}

TEST(YSettingsArrays, IntegersStopAtTheFirstOtherCharacter) {
  struct Case {
    const char* Text;
    int32_t Value;
  };
  const Case cases[] = {{"12", 12}, {"-12abc", -12}, {"3.9", 3}, {"x5", 0}, {"", 0}};
  for (const Case& c : cases) {
    YXmlNode node(YString("Step"));
    SetText(node, "Types0", c.Text);
    int32_t value = 99;
    StoreIntArray(Loading(node), &value, 1, YString("Types"), 0, 4);
    EXPECT_EQ(value, c.Value) << c.Text;
  }
  // A number stored as a number reads the same way.
  YXmlNode node(YString("Step"));
  node.SetAttribute(YHashedName::FromAscii("Types0"), YVariant(int32_t(-36)));
  int32_t value = 0;
  StoreIntArray(Loading(node), &value, 1, YString("Types"), 0, 4);
  EXPECT_EQ(value, -36);
}

TEST(YSettingsArrays, FloatArraysReadMissingEntriesAsZero) {
  YXmlNode node(YString("Harmonics"));
  SetText(node, "X0", "1");
  SetText(node, "Y0", "0,25");
  float magnitudes[2] = {5.0f, 5.0f};
  float phases[2] = {5.0f, 5.0f};
  StoreFloatArray(Loading(node), magnitudes, 2, YString("X"), 0);
  StoreFloatArray(Loading(node), phases, 2, YString("Y"), 0);
  EXPECT_EQ(magnitudes[0], 1.0f);
  EXPECT_EQ(magnitudes[1], 0.0f);
  EXPECT_EQ(phases[0], 0.25f);
  EXPECT_EQ(phases[1], 0.0f);
}

TEST(YSettingsArrays, AnOlderEntryWithoutValueRaises) {
  YXmlNode node(YString("Step"));
  node.AddSubItem(YString("Item1"));
  double values[2] = {0.0, 0.0};
  EXPECT_EQ(StreamTest::RaisedMessage([&] { StoreDoubleArray(Loading(node), values, 2, YString("Item"), 0, 1.0); }),
            "Could not find required attribute (value).");
  EXPECT_EQ(values[0], 1.0);
}

}  // namespace ysettingsarrays_test
