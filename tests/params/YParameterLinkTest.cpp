#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "LinkTestOwner.h"
#include "ValueTestText.h"
#include "core/YVariant.h"
#include "params/YLinkArray.h"
#include "params/YParameterLink.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace yparameterlink_test {

namespace {

YSettingsArchive Storing(YXmlNode& node) { return YSettingsArchive(YSettingsArchive::Storing, node); }
YSettingsArchive Loading(YXmlNode& node) { return YSettingsArchive(YSettingsArchive::CurrentNaming, node); }

bool Has(const YXmlNode& node, const char* name) { return node.HasAttribute(YHashedName(YString::FromCString(name))); }

std::string Text(const YXmlNode& node, const char* name) {
  const YHashedName key(YString::FromCString(name));
  return node.HasAttribute(key) ? Utf8(node.GetAttribute().ToString()) : std::string("<missing>");
}

void Set(YXmlNode& node, const char* name, const char* text) {
  node.SetAttribute(YHashedName(YString::FromCString(name)), YVariant(YString::FromCString(text)));
}

void SetRanges(YParameterLink& link, int32_t mode, double value, double range, double maxValue) {
  link.RangeMode = mode;
  link.Value.GetDoubleValue().SetNumber(value);
  link.Range.GetDoubleValue().SetNumber(range);
  link.MaxValue.GetDoubleValue().SetNumber(maxValue);
}

// ---- range modes, against tools/link_expectations.py ----

struct RangeCase {
  int32_t Mode;
  double Value;
  double Range;
  double MaxValue;
  bool Invert;
  double Expected[4];  // at s = 0, 0.25, 0.5, 1
};

const RangeCase RangeCases[] = {
    {0, 0.9, 1.0, 1.0, false, {0.8, 0.8500000000000001, 0.9, 1.0}},
    {0, 0.5, 0.4, 1.0, false, {0.3, 0.4, 0.5, 0.7}},
    {0, 0.2, 1.0, 1.0, true, {0.4, 0.30000000000000004, 0.2, 0.0}},
    {1, 0.9, 0.4, 1.0, false, {0.6000000000000001, 0.7000000000000001, 0.8, 1.0}},
    {1, 0.1, 0.5, 1.0, true, {0.5, 0.375, 0.25, 0.0}},
    {1, 0.5, 1.0, 1.0, false, {0.0, 0.25, 0.5, 1.0}},
    {2, 0.3, 0.5, 1.0, false, {0.3, 0.425, 0.55, 0.8}},
    {2, 0.7, 0.5, 1.0, true, {1.0, 0.925, 0.85, 0.7}},
    {3, 0.3, 0.5, 1.0, false, {0.3, 0.22499999999999998, 0.15, 0.0}},
    {3, 0.8, 0.25, 1.0, true, {0.55, 0.6125, 0.675, 0.8}},
    {4, 0.8, 1.0, 0.2, false, {0.8, 0.65, 0.5, 0.19999999999999996}},
    {4, 0.25, 1.0, 0.75, true, {0.75, 0.625, 0.5, 0.25}},
    {4, 0.0, 1.0, 1.0, false, {0.0, 0.25, 0.5, 1.0}},
    {7, 0.6, 1.0, 0.1, false, {0.6, 0.6, 0.6, 0.6}},
    {-1, 0.35, 1.0, 0.9, true, {0.35, 0.35, 0.35, 0.35}},
};

class RangeModeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RangeModeTest, MapsLikeTheModel) {
  const RangeCase& c = GetParam();
  LinkTestOwner owner;
  YParameterLink link(&owner);
  SetRanges(link, c.Mode, c.Value, c.Range, c.MaxValue);
  link.Invert = c.Invert;
  const double inputs[4] = {0.0, 0.25, 0.5, 1.0};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(link.Map(inputs[i], link), c.Expected[i], 1e-12) << "s = " << inputs[i];
  }
}

INSTANTIATE_TEST_SUITE_P(Table, RangeModeTest, ::testing::ValuesIn(RangeCases));

TEST(ParameterLinkTest, MappingIsClampedToTheUnitRange) {
  // Mode 4 with MaxValue above what the values allow cannot leave 0..1, nor
  // can mode 1 with a range wider than the whole travel.
  EXPECT_EQ(YParameterLink::MapRange(1.0, 1, 0.5, 1.0, 1.0, false), 1.0);
  EXPECT_EQ(YParameterLink::MapRange(0.0, 1, 0.5, 1.0, 1.0, false), 0.0);
  EXPECT_EQ(YParameterLink::MapRange(2.0, 4, 0.0, 1.0, 1.0, false), 1.0);
  EXPECT_EQ(YParameterLink::MapRange(-1.0, 2, 0.5, 1.0, 1.0, false), 0.0);
}

// ---- construction and pipeline ----

TEST(ParameterLinkTest, NewLinkPassesItsInputThroughToTheRangeFromValueToMaxValue) {
  LinkTestOwner owner;
  YParameterLink link(&owner);
  EXPECT_EQ(link.RangeMode, YParameterLink::ModeValueToMaxValue);
  EXPECT_EQ(link.Value.GetNumber(), 0.0);
  EXPECT_EQ(link.MaxValue.GetNumber(), 1.0);
  EXPECT_EQ(link.Range.GetNumber(), 1.0);
  EXPECT_TRUE(link.ParameterEnabled);
  EXPECT_EQ(Utf8(link.ExpressionText), "x");
  EXPECT_EQ(link.ValueBackup, -1.0);
  EXPECT_EQ(link.GetTargetIndex(), YParameterLink::NoTarget);
  YLinkArray links;
  for (double s : {0.0, 0.3, 0.75, 1.0}) {
    double y = -1.0;
    link.ShapeEnabled = true;  // the shape starts as the line from (0, 0) to (1, 1)
    ASSERT_TRUE(link.ComputeValue(s, links, y));
    EXPECT_NEAR(y, s, 1e-12);
  }
}

TEST(ParameterLinkTest, LaterLinksTakeTheFirstLinksRangesButKeepTheirOwnInversion) {
  LinkTestOwner owner;
  YLinkArray links;
  links.Add(new YParameterLink(&owner));
  links.Add(new YParameterLink(&owner));
  YParameterLink& first = *links[0];
  YParameterLink& second = *links[1];
  SetRanges(first, YParameterLink::ModeCentredShrinking, 0.9, 1.0, 1.0);
  first.ParameterEnabled = false;  // lends its ranges all the same
  SetRanges(second, YParameterLink::ModeValueToMaxValue, 0.1, 1.0, 0.2);
  double y = 0.0;
  ASSERT_TRUE(second.ComputeValue(0.0, links, y));
  EXPECT_NEAR(y, 0.1, 1e-12);  // its own ranges while the switch is off
  second.UseFirstRange = true;
  ASSERT_TRUE(second.ComputeValue(0.0, links, y));
  EXPECT_NEAR(y, 0.8, 1e-12);
  second.Invert = true;
  ASSERT_TRUE(second.ComputeValue(0.0, links, y));
  EXPECT_NEAR(y, 1.0, 1e-12);
  // The first link never borrows from itself.
  first.UseFirstRange = true;
  SetRanges(second, 7, 0.0, 0.0, 0.0);
  ASSERT_TRUE(first.ComputeValue(0.0, links, y));
  EXPECT_NEAR(y, 0.8, 1e-12);
}

TEST(ParameterLinkTest, ExpressionRunsBeforeOrAfterTheRangeAndEachStepIsClamped) {
  LinkTestOwner owner;
  YLinkArray links;
  YParameterLink& link = AddLink(links, owner);
  SetRanges(link, YParameterLink::ModeValueToMaxValue, 0.2, 1.0, 0.6);
  link.ExpressionEnabled = true;
  link.ExpressionText = YString("x*3");
  link.CompileExpression(false);
  double y = 0.0;
  // Before the range: 0.5 * 3 is limited to 1, then mapped to 0.6.
  ASSERT_TRUE(link.ComputeValue(0.5, links, y));
  EXPECT_NEAR(y, 0.6, 1e-12);
  ASSERT_TRUE(link.ComputeValue(0.1, links, y));
  EXPECT_NEAR(y, 0.2 + 0.3 * 0.4, 1e-12);
  // After the range: 0.1 maps to 0.24, times 3 gives 0.72.
  link.ExpressionPostProcess = true;
  ASSERT_TRUE(link.ComputeValue(0.1, links, y));
  EXPECT_NEAR(y, 0.72, 1e-12);
  ASSERT_TRUE(link.ComputeValue(1.0, links, y));
  EXPECT_EQ(y, 1.0);
  // A disabled expression is not used even when it compiled.
  link.ExpressionEnabled = false;
  ASSERT_TRUE(link.ComputeValue(0.1, links, y));
  EXPECT_NEAR(y, 0.24, 1e-12);
}

struct NotifyCounter : YEventReceiver {
  void OnNotify(YEventArgs*) { ++Count; }
  int32_t Count = 0;
};

TEST(ParameterLinkTest, ApplyingSetsTheTargetAndNotifiesOnlyOnAChange) {
  LinkTestOwner owner;
  NotifyCounter counter;
  owner.Mix.NotifyEvent.AddHandler(&counter, &NotifyCounter::OnNotify);
  YLinkArray links;
  YParameterLink& link = AddLink(links, owner, "Mix");
  ASSERT_EQ(link.GetTargetIndex(), 1);
  SetRanges(link, YParameterLink::ModeUpward, 0.25, 0.5, 1.0);
  EXPECT_TRUE(link.ApplyValue(0.5, links));
  EXPECT_NEAR(owner.MixNumber, 0.5, 1e-12);
  EXPECT_NEAR(owner.Mix.GetProcessingNumber(), 0.5, 1e-12);
  EXPECT_EQ(counter.Count, 1);
  EXPECT_FALSE(link.ApplyValue(0.5, links));
  EXPECT_EQ(counter.Count, 1);
  // A target index outside the owner's list skips the link.
  link.SetTargetIndex(17);
  EXPECT_FALSE(link.ApplyValue(1.0, links));
  link.SetTargetIndex(YParameterLink::NoTarget);
  EXPECT_FALSE(link.ApplyValue(1.0, links));
  EXPECT_NEAR(owner.MixNumber, 0.5, 1e-12);
}

TEST(ParameterLinkTest, ResolvingAnEmptyNameLeavesTheLinkDisabledWithoutTarget) {
  LinkTestOwner owner;
  YParameterLink link(&owner);
  link.SetTargetName(YString("Depth"));
  EXPECT_TRUE(link.ResolveTarget());
  EXPECT_EQ(link.GetTargetIndex(), 2);
  link.SetTargetName(YString("Nothing"));
  EXPECT_TRUE(link.ResolveTarget());
  EXPECT_EQ(link.GetTargetIndex(), -1);
  link.SetTargetName(YString());
  EXPECT_FALSE(link.ResolveTarget());
  EXPECT_FALSE(link.ParameterEnabled);
  // Not 0: that is a real parameter the link would drive when enabled again.
  EXPECT_EQ(link.GetTargetIndex(), YParameterLink::NoTarget);
  EXPECT_EQ(link.GetTargetParameter(), nullptr);
}

// ---- settings ----

TEST(ParameterLinkTest, ANewLinkWritesOnlyWhatDiffersFromTheStoredDefaults) {
  LinkTestOwner owner;
  YParameterLink link(&owner);
  link.SetTargetName(YString("Mix"));
  YXmlNode node;
  link.Serialize(Storing(node));
  EXPECT_EQ(Text(node, "ParameterName"), "Mix");
  EXPECT_EQ(Text(node, "#Value"), "0");  // 0 differs from the stored default 0.5
  EXPECT_EQ(Text(node, "FullRange"), "4");
  for (const char* key :
       {"ParameterEnabled", "Name", "#MaxValue", "#Range", "Invert", "UseFirstRange", "ParameterExpressionEnabled",
        "ParameterExpressionPostProcess", "ParameterExpression", "ShapeEnabled"}) {
    EXPECT_FALSE(Has(node, key)) << key;
  }
  EXPECT_FALSE(node.HasSubItem(YString("Shape")));
}

TEST(ParameterLinkTest, SettingsRoundTrip) {
  LinkTestOwner owner;
  YParameterLink link(&owner);
  link.SetTargetName(YString("Depth"));
  link.DisplayName = YString("Wobble");
  link.ParameterEnabled = false;
  SetRanges(link, YParameterLink::ModeDownward, 0.7, 0.3, 0.4);
  link.Invert = true;
  link.UseFirstRange = true;
  link.ExpressionEnabled = true;
  link.ExpressionPostProcess = true;
  link.ExpressionText = YString("sqr(x)");
  link.ShapeEnabled = true;
  link.GetShape().Reset(1.0, 0.0);

  YXmlNode node;
  link.Serialize(Storing(node));
  EXPECT_EQ(Text(node, "ParameterEnabled"), "0");
  EXPECT_TRUE(node.HasSubItem(YString("Shape")));

  YParameterLink loaded(&owner);
  loaded.Serialize(Loading(node));
  EXPECT_FALSE(loaded.ParameterEnabled);
  EXPECT_EQ(Utf8(loaded.GetTargetName()), "Depth");
  EXPECT_EQ(loaded.GetTargetIndex(), 2);
  EXPECT_EQ(Utf8(loaded.DisplayName), "Wobble");
  EXPECT_NEAR(loaded.Value.GetNumber(), 0.7, 1e-12);
  EXPECT_NEAR(loaded.Range.GetNumber(), 0.3, 1e-12);
  EXPECT_NEAR(loaded.MaxValue.GetNumber(), 0.4, 1e-12);
  EXPECT_EQ(loaded.RangeMode, YParameterLink::ModeDownward);
  EXPECT_TRUE(loaded.Invert);
  EXPECT_TRUE(loaded.UseFirstRange);
  EXPECT_TRUE(loaded.ExpressionEnabled);
  EXPECT_TRUE(loaded.ExpressionPostProcess);
  EXPECT_EQ(Utf8(loaded.ExpressionText), "sqr(x)");
  ASSERT_NE(loaded.GetExpression(), nullptr);
  EXPECT_TRUE(loaded.GetExpression()->IsValid());
  EXPECT_TRUE(loaded.ShapeEnabled);
  // Falling shape, then mode 3 inverted, then x squared.
  YLinkArray none;
  double y = 0.0;
  ASSERT_TRUE(loaded.ComputeValue(0.25, none, y));
  const double mapped = YParameterLink::MapRange(0.75, YParameterLink::ModeDownward, 0.7, 0.3, 0.4, true);
  EXPECT_NEAR(y, mapped * mapped, 1e-12);
}

TEST(ParameterLinkTest, MissingKeysLoadTheStoredDefaultsNotTheNewLinksOnes) {
  LinkTestOwner owner;
  YXmlNode node;
  Set(node, "ParameterName", "Mix");
  YParameterLink link(&owner);
  link.Invert = true;
  link.ExpressionText = YString("x*2");
  link.ShapeEnabled = true;
  link.Serialize(Loading(node));
  EXPECT_EQ(link.RangeMode, YParameterLink::ModeCentredShrinking);
  EXPECT_EQ(link.Value.GetNumber(), 0.5);
  EXPECT_EQ(link.MaxValue.GetNumber(), 1.0);
  EXPECT_EQ(link.Range.GetNumber(), 1.0);
  EXPECT_TRUE(link.ParameterEnabled);
  EXPECT_FALSE(link.Invert);
  EXPECT_EQ(Utf8(link.ExpressionText), "x");
  // Without a "Shape" element the shape switch keeps its value.
  EXPECT_TRUE(link.ShapeEnabled);
  EXPECT_EQ(link.GetTargetIndex(), 1);
}

TEST(ParameterLinkTest, StoredNumbersAreLimitedToTheRange) {
  LinkTestOwner owner;
  YXmlNode node;
  Set(node, "ParameterName", "Mix");
  Set(node, "#Value", "1.7");
  Set(node, "#MaxValue", "-3");
  Set(node, "#Range", "0,25");  // a comma is read as the decimal mark
  YParameterLink link(&owner);
  link.Serialize(Loading(node));
  EXPECT_EQ(link.Value.GetNumber(), 1.0);
  EXPECT_EQ(link.MaxValue.GetNumber(), 0.0);
  EXPECT_EQ(link.Range.GetNumber(), 0.25);
}

TEST(ParameterLinkTest, AShapeElementWithoutItsSwitchTurnsTheShapeOff) {
  LinkTestOwner owner;
  YXmlNode node;
  Set(node, "ParameterName", "Mix");
  node.AddSubItem(YString("Shape"));
  YParameterLink link(&owner);
  link.ShapeEnabled = true;
  link.Serialize(Loading(node));
  EXPECT_FALSE(link.ShapeEnabled);
}

// ---- the shape made when first used ----

// A link's shape is made only where a shape is used: loading a link whose
// shape is off, or storing it, makes none; loading one whose shape is on
// makes it, and the loaded shape is what the link then evaluates.
TEST(ParameterLinkTest, TheShapeIsMadeOnlyByALinkThatSwitchesItOn) {
  LinkTestOwner owner;
  YParameterLink plain(&owner);
  plain.SetTargetName(YString("Mix"));
  EXPECT_FALSE(plain.ShapeCurve.IsMade());
  YXmlNode stored;
  plain.Serialize(Storing(stored));
  EXPECT_FALSE(plain.ShapeCurve.IsMade());
  YParameterLink loadedPlain(&owner);
  loadedPlain.Serialize(Loading(stored));
  EXPECT_FALSE(loadedPlain.ShapeCurve.IsMade());

  YParameterLink shaped(&owner);
  shaped.SetTargetName(YString("Mix"));
  shaped.ShapeEnabled = true;
  shaped.GetShape().Reset(1.0, 0.0);
  YXmlNode node;
  shaped.Serialize(Storing(node));
  YParameterLink loaded(&owner);
  loaded.Serialize(Loading(node));
  EXPECT_TRUE(loaded.ShapeEnabled);
  EXPECT_TRUE(loaded.ShapeCurve.IsMade());
  for (double s : {0.0, 0.25, 1.0}) EXPECT_NEAR(loaded.ShapeCurve.GetValue(s), 1.0 - s, 1e-12) << s;
}

// Until a link's shape is made it evaluates the line every shape starts
// with: the same numbers as a made curve of that line, whatever the made
// curve's lookup last found, at and beyond the ends, at infinities and NaN.
TEST(ParameterLinkTest, AnUnmadeShapeEvaluatesAsAMadeLine) {
  LinkTestOwner owner;
  YParameterLink made(&owner);
  made.GetShape();
  YParameterLink unmade(&owner);
  const double inf = HUGE_VAL;
  for (double x : {0.5, 0.0, 1.0, 0.25, -0.5, 1.5, 0.999999, -inf, inf, 0.75, std::nan(""), 0.1}) {
    const double expected = made.ShapeCurve.GetValue(x);
    const double value = unmade.ShapeCurve.GetValue(x);
    if (std::isnan(expected)) {
      EXPECT_TRUE(std::isnan(value)) << x;
    } else {
      EXPECT_DOUBLE_EQ(value, expected) << x;
    }
  }
  EXPECT_FALSE(unmade.ShapeCurve.IsMade());
}

TEST(ParameterLinkTest, AnEmptyTargetNameLoadsDisabledAndIgnoresEveryOtherKey) {
  LinkTestOwner owner;
  YXmlNode node;
  Set(node, "ParameterName", "");
  Set(node, "#Value", "0.9");
  Set(node, "FullRange", "2");
  Set(node, "Invert", "1");
  YParameterLink link(&owner);
  link.Serialize(Loading(node));
  EXPECT_FALSE(link.ParameterEnabled);
  EXPECT_EQ(link.GetTargetIndex(), YParameterLink::NoTarget);
  EXPECT_EQ(link.Value.GetNumber(), 0.0);
  EXPECT_EQ(link.RangeMode, YParameterLink::ModeValueToMaxValue);
  EXPECT_FALSE(link.Invert);
  EXPECT_EQ(owner.Resolutions, 0);
}

TEST(ParameterLinkTest, ValueBackupIsWrittenOnlyWhenRecorded) {
  LinkTestOwner owner;
  YParameterLink link(&owner);
  link.SetTargetName(YString("Mix"));
  YXmlNode none;
  link.SerializeWithBackup(Storing(none));
  EXPECT_FALSE(Has(none, "ValueBackup"));
  link.ValueBackup = 0.625;
  YXmlNode some;
  link.SerializeWithBackup(Storing(some));
  YParameterLink loaded(&owner);
  loaded.SerializeWithBackup(Loading(some));
  EXPECT_EQ(loaded.ValueBackup, 0.625);
  loaded.SerializeWithBackup(Loading(none));
  EXPECT_EQ(loaded.ValueBackup, -1.0);
}

TEST(ParameterLinkTest, MultiParameterLinkStartsWithEveryBankAtTheMiddle) {
  LinkTestOwner owner;
  YMultiParameterLink link(&owner);
  for (double value : link.BankValues) EXPECT_EQ(value, 0.5);
  EXPECT_EQ(std::size(link.BankValues), size_t(129));
  EXPECT_TRUE(link.Interpolate);
}

}  // namespace

}  // namespace yparameterlink_test
