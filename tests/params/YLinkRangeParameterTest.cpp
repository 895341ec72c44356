#include <gtest/gtest.h>

#include <string>

#include "LinkTestOwner.h"
#include "ValueTestText.h"
#include "params/YParameterLink.h"

namespace {

TEST(LinkRangeParameterTest, WithoutTargetTheValueShowsAndReadsPercent) {
  LinkTestOwner owner;
  YParameterLink link(&owner);
  struct Case {
    double Position;
    const char* Text;
  };
  for (const Case& c : {Case{0.5, "50.0%"}, Case{0.005, "0.50%"}, Case{1.0, "100.0%"}}) {
    EXPECT_EQ(Utf8(link.Value.NormalizedToText(c.Position)), c.Text);
    link.Value.SetNormalized(c.Position);
    EXPECT_EQ(Utf8(link.Value.GetValueText()), c.Text);
    EXPECT_EQ(Utf8(link.Value.GetValue()->ToDisplayText()), c.Text);
  }
  EXPECT_DOUBLE_EQ(link.Value.TextToNormalized(YTextView("25")), 0.25);
  EXPECT_TRUE(link.MaxValue.GetValue()->FromDisplayText(YTextView("25")));
  EXPECT_DOUBLE_EQ(link.MaxValue.GetNumber(), 0.25);
}

TEST(LinkRangeParameterTest, WithATargetTheValueShowsAndReadsTheTargetsUnits) {
  LinkTestOwner owner;
  YParameterLink link(&owner);
  link.SetTargetName(YString("Gain"));
  ASSERT_TRUE(link.ResolveTarget());
  link.Value.SetNormalized(0.25);
  // A quarter of -24..24 dB.
  EXPECT_EQ(Utf8(link.Value.GetValueText()), Utf8(owner.Gain.NormalizedToText(0.25)));
  EXPECT_NE(Utf8(link.Value.GetValueText()).find("-12"), std::string::npos);
  EXPECT_EQ(Utf8(link.Value.GetValue()->NormalizedToText(0.75)), Utf8(owner.Gain.NormalizedToText(0.75)));
  EXPECT_DOUBLE_EQ(link.MaxValue.TextToNormalized(YTextView("6")), owner.Gain.TextToNormalized(YTextView("6")));
  EXPECT_TRUE(link.MaxValue.GetValue()->FromDisplayText(YTextView("12")));
  EXPECT_DOUBLE_EQ(link.MaxValue.GetNumber(), 0.75);
  // The target goes away with the index: percent again.
  link.SetTargetIndex(3);
  EXPECT_EQ(Utf8(link.Value.GetValueText()), "25.0%");
}

TEST(LinkRangeParameterTest, ALinkAimedAtItsOwnValueShowsItsOwnText) {
  LinkTestOwner owner;
  YParameterLink link(&owner);
  owner.Targets.push_back(&link.Value);
  link.SetTargetIndex(3);
  link.Value.SetNormalized(0.4);
  EXPECT_EQ(link.Value.GetTargetParameter(), &link.Value);
  EXPECT_EQ(Utf8(link.Value.GetValueText()), "40.0%");
  EXPECT_EQ(Utf8(link.Value.GetValue()->ToDisplayText()), "40.0%");
  // MaxValue aimed at the same parameter shows it through that parameter.
  link.MaxValue.SetNormalized(0.1);
  EXPECT_EQ(Utf8(link.MaxValue.GetValueText()), "10.0%");
}

// A target whose text is built from the link's own value: asking for it from
// inside that value comes back to the value on the same thread.
class EchoParameter : public YDoubleParameter {
 public:
  EchoParameter() : YDoubleParameter(YValueStore::Own<double>(0.0), 0.0, 1.0) {}
  YString NormalizedToText(double x) const override {
    YString text("[");
    text.Append(Source->NormalizedToText(x).View());
    text.Append(u']');
    return text;
  }
  YValue* Source = nullptr;
};

TEST(LinkRangeParameterTest, ATextThatComesBackIntoTheValueIsEmpty) {
  LinkTestOwner owner;
  EchoParameter echo;
  owner.Targets.push_back(&echo);
  YParameterLink link(&owner);
  echo.Source = link.Value.GetValue();
  link.SetTargetIndex(3);
  EXPECT_EQ(Utf8(link.Value.GetValue()->NormalizedToText(0.5)), "[]");
}

TEST(LinkRangeParameterTest, RangeIsAPlainPercentParameter) {
  LinkTestOwner owner;
  YParameterLink link(&owner);
  link.SetTargetName(YString("Gain"));
  link.ResolveTarget();
  EXPECT_EQ(Utf8(link.Range.GetValueText()), "100.0%");
}

}  // namespace
