// The 64-bit and 16-bit integer values: what the width changes.

#include "params/YInt64Value.h"

#include <gtest/gtest.h>

#include "core/YVariant.h"
#include "params/ValueTestText.h"
#include "params/YInt16Value.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace {

TEST(YInt64ValueTest, WideRangesStayExact) {
  YXmlNode node(YString("value"));
  node.SetAttribute(YHashedName::FromAscii("min"), YVariant(int64_t(-5000000000)));
  node.SetAttribute(YHashedName::FromAscii("max"), YVariant(YString("5000000000")));
  YInt64Value value;
  value.LoadDefinition(node);
  EXPECT_EQ(value.GetMin(), -5000000000);
  EXPECT_EQ(value.GetMax(), 5000000000);
  EXPECT_EQ(value.GetInc(), 2500000);
  EXPECT_EQ(value.GetMaxInc(), 25000000);
  value.SetNormalized(1.0);
  EXPECT_EQ(value.GetNumber(), 5000000000);
  value.SetNormalized(0.5);
  EXPECT_EQ(value.GetNumber(), 0);
  EXPECT_TRUE(value.Step(4));
  EXPECT_EQ(value.GetNumber(), 2500000);
}

TEST(YInt64ValueTest, FullWidthText) {
  int64_t variable = 0;
  YInt64Value value(YValueStore::Bind(variable), INT64_MIN, INT64_MAX);
  value.FromString(YString("9223372036854775807"));
  EXPECT_EQ(variable, INT64_MAX);
  EXPECT_EQ(Utf8(value.ToString()), "9223372036854775807");
  value.FromString(YString("-9223372036854775808"));
  EXPECT_EQ(variable, INT64_MIN);
  EXPECT_EQ(value.GetStepCount(), 0);  // 2^64 cut to 32 bits
  // Steps never wrap around at the ends of the type.
  EXPECT_FALSE(value.Step(-400));
  EXPECT_EQ(variable, INT64_MIN);
  variable = INT64_MAX - 1;
  value.StepCoarse(1000, 31);
  EXPECT_EQ(variable, INT64_MAX);

  value.SetFormat(YString("{0} samples"));
  variable = 123456789012;
  EXPECT_EQ(Utf8(value.ToDisplayText()), "123456789012 samples");
  EXPECT_TRUE(value.FromDisplayText(YString("-42 samples")));
  EXPECT_EQ(variable, -42);
}

TEST(YInt16ValueTest, SixteenBits) {
  YInt16Value full(YValueStore::Own<int16_t>(0), -32768, 32767);
  EXPECT_EQ(full.GetInc(), 16);
  EXPECT_EQ(full.GetMaxInc(), 160);
  EXPECT_EQ(full.GetStepCount(), 65536);

  YXmlNode node(YString("value"));
  node.SetAttribute(YHashedName::FromAscii("max"), YVariant(int32_t(100)));
  node.SetAttribute(YHashedName::FromAscii("value"), YVariant(int32_t(150)));
  YInt16Value value;
  value.LoadDefinition(node);
  EXPECT_EQ(value.GetNumber(), 100);
  EXPECT_EQ(value.GetDefault(), 150);

  int16_t variable = -7;
  YInt16Value bound(YValueStore::Bind(variable), -100, 100);
  EXPECT_EQ(Utf8(bound.ToDisplayText()), "-7");
  bound.SetFormat(YString("{0} bpm"));
  EXPECT_EQ(Utf8(bound.ToDisplayText()), "-7 bpm");

  // Texts are read in 32 bits and cut to 16: 65541 is 5.
  full.FromString(YString("65541"));
  EXPECT_EQ(full.GetNumber(), 5);
  EXPECT_TRUE(full.Step(-2147483647 - 1));
  EXPECT_EQ(full.GetNumber(), -32768);
}

}  // namespace
