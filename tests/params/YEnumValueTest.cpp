// Enumerated values: the sixteen descriptions, name lookup, definitions,
// positions and steps.

#include "params/YEnumValue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "core/YVariant.h"
#include "params/ValueTestText.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace {

using Cursor = YEnumValue<YEnumerations::StdCursor>;
using Priority = YEnumValue<YEnumerations::ThreadPriority>;
using PitchMode = YEnumValue<YEnumerations::PitchDetectionMode>;
using Detection = YEnumValue<YEnumerations::DetectionMode>;
using Checkbox = YEnumValue<YEnumerations::CheckboxState>;
using Language = YEnumValue<YEnumerations::Language>;

TEST(YEnumerationTest, Descriptions) {
  struct Case {
    const YEnumeration* enumeration;
    const char* first;
    const char* defaultName;
    const char* last;
  } const cases[] = {
      {&YEnumerations::PitchDetectionMode, "Robust", "Robust", "Loudest frequency"},
      {&YEnumerations::DetectionMode, "Quick", "Accurate by pitch", "Accurate by pitch"},
      {&YEnumerations::ThreadPriority, "Idle", "Normal", "Critical"},
      {&YEnumerations::StdIcon, "left", "left", "stepsequencer"},
      {&YEnumerations::StdBitmap, "yes", "yes", "exclamation"},
      {&YEnumerations::StdCursor, "arrow", "arrow", ""},
      {&YEnumerations::StdFont, "normal", "normal", "large4"},
      {&YEnumerations::StdColor, "text", "shape", "blue"},
      {&YEnumerations::HorizontalObjectLayout, "Left", "Center", "Right"},
      {&YEnumerations::VerticalObjectLayout, "Top", "Center", "Bottom"},
      {&YEnumerations::Language, "Default", "English", "Nynorsk"},
      {&YEnumerations::Country, "Default", "Default", "Zimbabwe"},
      {&YEnumerations::ControlType, "empty", "window", "menubar"},
      {&YEnumerations::CaptionType, "none", "none", "large"},
      {&YEnumerations::ModalValue, "none", "none", "no"},
      {&YEnumerations::CheckboxState, "off", "off", "grayed"},
  };
  ASSERT_EQ(std::size(YEnumerations::All), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const YEnumeration& e = *cases[i].enumeration;
    EXPECT_EQ(YEnumerations::All[i], &e);
    EXPECT_STREQ(e.GetName(0), cases[i].first) << e.Identifier;
    EXPECT_STREQ(e.GetName(e.Default), cases[i].defaultName) << e.Identifier;
    EXPECT_STREQ(e.GetName(e.Count - 1), cases[i].last) << e.Identifier;
    // Every named item is found by its own name.
    for (int32_t item = 0; item < e.Count; ++item) {
      const char* name = e.GetName(item);
      if (*name == 0) continue;
      EXPECT_EQ(e.Lookup(YTextView(name, int32_t(std::strlen(name)))), item) << e.Identifier << " " << name;
    }
  }
  EXPECT_EQ(YEnumerations::StdIcon.Count, 138);
  EXPECT_EQ(YEnumerations::Language.Count, 142);
  EXPECT_EQ(YEnumerations::Country.Count, 241);
  EXPECT_STREQ(YEnumerations::Language.GetName(31), "English");
}

TEST(YEnumerationTest, Lookup) {
  const YEnumeration& cursor = YEnumerations::StdCursor;
  EXPECT_EQ(cursor.Lookup(YString("WAIT")), 1);
  EXPECT_EQ(cursor.Lookup(YString("wait")), 1);
  EXPECT_EQ(cursor.Lookup(YString("wai")), 0);
  EXPECT_EQ(cursor.Lookup(YString("")), 0);
  EXPECT_EQ(YEnumerations::DetectionMode.Lookup(YString("2")), 2);  // a number is a name: the default
  EXPECT_EQ(YEnumerations::ThreadPriority.Lookup(YString("2")), 3);
  // The unnamed cursor items are never selected by a name.
  EXPECT_STREQ(cursor.GetName(14), "");
  EXPECT_STREQ(cursor.GetName(15), "");
}

TEST(YEnumValueTest, RegistryFormAndDefinitions) {
  Priority registry;
  EXPECT_EQ(Utf8(registry.ToDisplayText()), "Idle");
  EXPECT_FALSE(registry.IsDefault());
  EXPECT_TRUE(registry.GetStore().IsChanged());
  EXPECT_TRUE(registry.ResetToDefault());
  EXPECT_EQ(Utf8(registry.GetText()), "Normal");

  struct Case {
    const char* defaultText;
    const char* valueText;
    const char* shown;
    int32_t defaultIndex;
  } const cases[] = {
      {nullptr, "High", "High", 4},    {"Low", nullptr, "Low", 2},  {"Low", "Highest", "Highest", 2},
      {"bogus", nullptr, "Normal", 3}, {"2", nullptr, "Normal", 3}, {nullptr, nullptr, "Idle", 3},
  };
  for (const Case& c : cases) {
    YXmlNode node(YString("value"));
    if (c.defaultText)
      node.SetAttribute(YHashedName::FromAscii("default"), YVariant(YString::FromCString(c.defaultText)));
    if (c.valueText) node.SetAttribute(YHashedName::FromAscii("value"), YVariant(YString::FromCString(c.valueText)));
    Priority value;
    value.LoadDefinition(node);
    EXPECT_EQ(Utf8(value.ToDisplayText()), c.shown);
    EXPECT_EQ(value.GetDefaultIndex(), c.defaultIndex);
  }

  YXmlNode node(YString("value"));
  node.SetAttribute(YHashedName::FromAscii("default"), YVariant(YString("Klingon")));
  Language language;
  language.LoadDefinition(node);
  EXPECT_EQ(Utf8(language.ToDisplayText()), "English");
}

TEST(YEnumValueTest, BoundToAnOwnersInt) {
  int32_t setting = 7;  // out of range: clamped at once
  PitchMode value(setting);
  EXPECT_EQ(setting, 2);
  EXPECT_TRUE(value.GetStore().IsChanged());
  value.FromDisplayText(YString("spectrum"));
  EXPECT_EQ(setting, 1);
  EXPECT_EQ(value.GetDefaultIndex(), 0);

  int32_t negative = -3;
  Detection detection(negative);
  EXPECT_EQ(negative, 0);
}

TEST(YEnumValueTest, TextEntry) {
  Detection value;
  EXPECT_TRUE(value.FromDisplayText(YString("")));  // empty selects the default 2
  EXPECT_EQ(value.GetIndex(), 2);
  value.GetStore().ClearChanged();
  EXPECT_FALSE(value.FromDisplayText(YString("nonsense")));
  EXPECT_TRUE(value.GetStore().IsChanged());
  EXPECT_DOUBLE_EQ(value.TextToNormalized(YString("nonsense")), 1.0);
  EXPECT_DOUBLE_EQ(PitchMode().TextToNormalized(YString("Spectrum")), 0.5);
}

TEST(YEnumValueTest, Positions) {
  PitchMode value;
  struct Case {
    double x;
    int32_t index;
  } const cases[] = {{0, 0},       {0.5, 1},     {1, 2},
                     {1.0 / 3, 0}, {2.0 / 3, 2}, {0.34, 1},
                     {-5, 0},      {5, 2},       {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const Case& c : cases) {
    value.SetNormalized(c.x);
    EXPECT_EQ(value.GetIndex(), c.index) << c.x;
    EXPECT_EQ(Utf8(value.NormalizedToText(c.x)), YEnumerations::PitchDetectionMode.GetName(c.index)) << c.x;
    // Every item's own position selects it again.
    value.SetNormalized(value.GetNormalized());
    EXPECT_EQ(value.GetIndex(), c.index) << c.x;
  }
  EXPECT_EQ(value.GetStepCount(), 3);
  EXPECT_EQ(Utf8(value.IndexToText(1)), "Spectrum");
}

TEST(YEnumValueTest, Steps) {
  Language value;
  struct Case {
    int32_t delta;
    int32_t moved;
  } const cases[] = {{1, 1}, {7, 1}, {8, 2}, {-12, -3}};
  for (const Case& c : cases) {
    value.SetIndex(50);
    EXPECT_TRUE(value.Step(c.delta));
    EXPECT_EQ(value.GetIndex(), 50 + c.moved) << c.delta;
  }
  value.SetIndex(50);
  EXPECT_FALSE(value.Step(0));
  value.SetIndex(0);
  EXPECT_FALSE(value.Step(-1));
  value.SetIndex(141);
  EXPECT_FALSE(value.Step(1));
  EXPECT_TRUE(value.Step(-2147483647 - 1));
  EXPECT_EQ(value.GetIndex(), 0);

  Checkbox box;
  EXPECT_TRUE(box.StepCoarse(5, 7));
  EXPECT_EQ(Utf8(box.ToDisplayText()), "grayed");
}

TEST(YEnumValueTest, ClampOnlyMarksCorrections) {
  Cursor value;
  value.GetStore().ClearChanged();
  value.Clamp();
  EXPECT_FALSE(value.GetStore().IsChanged());
  value.GetStore().Get<int32_t>() = 99;
  value.Clamp();
  EXPECT_EQ(value.GetIndex(), 15);
  EXPECT_TRUE(value.GetStore().IsChanged());
  EXPECT_EQ(Utf8(value.ToDisplayText()), "");  // an item without a name
}

}  // namespace
