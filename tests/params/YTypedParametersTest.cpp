#include "params/YTypedParameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/YRandom.h"
#include "core/YVariant.h"
#include "params/ValueTestText.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace ytypedparameters_test {

namespace {

constexpr uint8_t StoreCurrent = YSettingsArchive::Storing | YSettingsArchive::CurrentNaming;
constexpr uint8_t LoadCurrent = YSettingsArchive::CurrentNaming;
constexpr uint8_t LoadOld = 0;

const YVariant* Attribute(const YXmlNode& node, const char* name) {
  const YXmlAttribute* attribute = node.FindAttribute(YHashedName(YString::FromCString(name)));
  return attribute ? &attribute->GetValue() : nullptr;
}

class YTypedParametersTest : public ::testing::Test {
 protected:
  void SetUp() override { YEventQueue::GetGlobal().ExecuteAll(); }
  void TearDown() override { YEventQueue::GetGlobal().ExecuteAll(); }
};

// ---- integer ----

TEST_F(YTypedParametersTest, IntegerPositions) {
  YIntParameter parameter(YValueStore::Own<int32_t>(0), 0, 10);
  struct Case {
    double Position;
    int32_t Expected;
  };
  const Case cases[] = {{0.45, 4}, {0.55, 6}, {0.5, 5}, {-1.0, 0}, {2.0, 10}, {NAN, 10}, {0.0, 0}};
  for (const Case& c : cases) {
    parameter.SetNormalized(c.Position);
    EXPECT_EQ(parameter.GetIntValue().GetNumber(), c.Expected) << c.Position;
  }
  EXPECT_FALSE(parameter.SetNormalized(0.01));
  EXPECT_TRUE(parameter.SetNormalized(0.3));
  EXPECT_DOUBLE_EQ(parameter.GetNormalized(), 0.3);
  EXPECT_EQ(parameter.GetStepCount(), 11);
  EXPECT_EQ(parameter.GetType(), 2);

  YIntParameter single(YValueStore::Own<int32_t>(3), 3, 3);
  EXPECT_EQ(single.GetNormalized(), 1.0);
}

TEST_F(YTypedParametersTest, IntegerRandomizeFollowsTheSharedGenerator) {
  YIntParameter parameter(YValueStore::Own<int32_t>(0), 5, 9);
  YRandom::SetState(0x1234ABCDull);
  parameter.Randomize();
  EXPECT_EQ(parameter.GetIntValue().GetNumber(), 5) << "not randomisable";
  EXPECT_EQ(YRandom::GetState(), 0x1234ABCDull);
  parameter.SetOptions(YIntParameter::Randomisable);
  const uint64_t next = YRandom::Step(0x1234ABCDull);
  parameter.Randomize();
  EXPECT_EQ(parameter.GetIntValue().GetNumber(), int32_t(5 + uint32_t(next >> 16) % 5));
}

TEST_F(YTypedParametersTest, IntegerStoreRoundTrip) {
  YIntParameter parameter(YValueStore::Own<int32_t>(2), 0, 10);
  parameter.Init(nullptr, YString("Steps"), YString(), YString());
  YXmlNode node(YString("settings"));
  parameter.Serialize(YSettingsArchive(StoreCurrent, node), false);
  EXPECT_EQ(node.GetAttributeCount(), 0);
  parameter.GetIntValue().SetNumber(7);
  parameter.Serialize(YSettingsArchive(StoreCurrent, node), false);
  const YVariant* stored = Attribute(node, "#Steps");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetType(), YVariant::TypeInt32);
  parameter.GetIntValue().SetNumber(1);
  parameter.Serialize(YSettingsArchive(LoadCurrent, node), false);
  EXPECT_EQ(parameter.GetIntValue().GetNumber(), 7);
  node.SetAttribute(YHashedName(YString("#Steps")), YVariant(int32_t(50)));
  parameter.Serialize(YSettingsArchive(LoadCurrent, node), false);
  EXPECT_EQ(parameter.GetIntValue().GetNumber(), 10);
}

// ---- switches ----

TEST_F(YTypedParametersTest, SwitchTexts) {
  YSwitchParameter parameter;
  parameter.Init(nullptr, YString("Enable"), YString(), YString(), true, 3, true);
  EXPECT_EQ(Utf8(parameter.NormalizedToText(0.5)), "On");
  EXPECT_EQ(Utf8(parameter.NormalizedToText(0.4999)), "Off");
  EXPECT_EQ(parameter.TextToNormalized(YTextView("Off")), 1.0);
  EXPECT_EQ(parameter.TextToNormalized(YTextView("0")), 0.0);
  EXPECT_EQ(Utf8(parameter.GetValueText()), "On");
  EXPECT_EQ(parameter.GetStepCount(), 2);
  EXPECT_EQ(parameter.GetType(), 4);
}

TEST_F(YTypedParametersTest, SwitchInitialisers) {
  YSwitchParameter on;
  on.Init(nullptr, YString("A"), YString(), YString(), true, 3, true);
  EXPECT_TRUE(on.IsOn());
  EXPECT_EQ(on.GetDefaultNormalized(), 1.0);
  EXPECT_NE(on.GetFlagsA() & YParameter::FlagImmediate, 0);
  EXPECT_EQ(on.GetOptions(), 0x09);
  EXPECT_EQ(on.GetNumber(), 3);
  YSwitchParameter off;
  off.Init(nullptr, YString("B"), YString(), YString(), false, 0, false);
  EXPECT_EQ(off.GetOptions(), 0x0c);

  YPanelSwitchParameter panel;
  panel.Init(nullptr, YString("Band"), YString(), YString(), true, true);
  EXPECT_EQ(panel.GetType(), 7);
  EXPECT_EQ(panel.GetPanelOption1(), 0x50);
  EXPECT_EQ(panel.GetPanelOption2(), 0x30);
  EXPECT_EQ(panel.GetFlagsC() & YParameter::FlagPanelC1, 0);
  EXPECT_EQ(panel.GetPresentation().Byte0, 2);
  EXPECT_TRUE(panel.IsOn());

  YPanelSwitchParameter header;
  header.InitPanel(nullptr, YString("Header"), YString(), YString(), false);
  EXPECT_EQ(header.GetPanelOption2(), 0x00);
  EXPECT_NE(header.GetFlagsA() & YParameter::FlagHostHidden, 0);
  EXPECT_FALSE(header.IsOn());
}

TEST_F(YTypedParametersTest, SwitchNotifiesPanelSwitchDoesNot) {
  struct Counter : YEventReceiver {
    void On(YEventArgs*) { ++Count; }
    int Count = 0;
  };
  YSwitchParameter toggle;
  toggle.Init(nullptr, YString("A"), YString(), YString(), false, 0, false);
  YPanelSwitchParameter panel;
  panel.Init(nullptr, YString("B"), YString(), YString(), false, false);
  Counter a, b;
  toggle.NotifyEvent.AddHandler(&a, &Counter::On);
  panel.NotifyEvent.AddHandler(&b, &Counter::On);
  EXPECT_TRUE(toggle.SetNormalized(1.0));
  EXPECT_TRUE(panel.SetNormalized(1.0));
  EXPECT_FALSE(toggle.SetNormalized(0.7));
  EXPECT_EQ(a.Count, 1);
  EXPECT_EQ(b.Count, 0);
}

TEST_F(YTypedParametersTest, SwitchStoresAByte) {
  YSwitchParameter parameter;
  parameter.Init(nullptr, YString("Enable"), YString(), YString(), false, 0, false);
  YXmlNode node(YString("settings"));
  parameter.Serialize(YSettingsArchive(StoreCurrent, node), false);
  EXPECT_EQ(node.GetAttributeCount(), 0);
  parameter.SetNormalized(1.0);
  parameter.Serialize(YSettingsArchive(StoreCurrent, node), false);
  const YVariant* stored = Attribute(node, "#Enable");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetType(), YVariant::TypeInt8);
  node.SetAttribute(YHashedName(YString("parameterEnable")), YVariant(int32_t(-5)));
  parameter.SetNormalized(0.0);
  parameter.Serialize(YSettingsArchive(LoadOld, node), false);
  EXPECT_TRUE(parameter.IsOn());
}

// ---- selection ----

const char* const Four[] = {"Low", "Mid", "High", "Air"};
const char* const One[] = {"Only"};

class SelectionTest : public YTypedParametersTest {
 protected:
  const char* const* Table = Four;
  YSelectionParameter Parameter{YValueStore::Own<int32_t>(0), 4, &Table};
  void SetUp() override {
    YTypedParametersTest::SetUp();
    Parameter.Init(nullptr, YString("Band"), YString(), YString(), 2);
  }
};

TEST_F(SelectionTest, Positions) {
  EXPECT_EQ(Parameter.GetIndex(), 2);
  struct Case {
    double Position;
    int32_t Expected;
  };
  const Case cases[] = {{0.25, 0}, {0.26, 1}, {1.0, 3}, {0.0, 0}, {0.5, 2}, {0.74, 2}};
  for (const Case& c : cases) {
    Parameter.SetNormalized(c.Position);
    EXPECT_EQ(Parameter.GetIndex(), c.Expected) << c.Position;
  }
  Parameter.SetNormalized(0.3);
  EXPECT_DOUBLE_EQ(Parameter.GetNormalized(), 1.0 / 3.0);
  EXPECT_EQ(Utf8(Parameter.NormalizedToText(1.0)), "Air");
  EXPECT_NE(Parameter.GetFlagsA() & YParameter::FlagImmediate, 0);
  EXPECT_EQ(Parameter.GetSelectionValue().GetFlags(), 0x15);

  const char* const* table = One;
  YSelectionParameter single(YValueStore::Own<int32_t>(0), 1, &table);
  EXPECT_EQ(single.GetNormalized(), 0.0);
}

TEST_F(SelectionTest, StoresByName) {
  YXmlNode node(YString("settings"));
  Parameter.Serialize(YSettingsArchive(StoreCurrent, node), false);
  EXPECT_EQ(node.GetAttributeCount(), 0);
  Parameter.SetNormalized(1.0);
  Parameter.Serialize(YSettingsArchive(StoreCurrent, node), false);
  const YVariant* stored = Attribute(node, "#Band");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(Utf8(stored->ToString()), "Air");

  Parameter.SetNormalized(0.0);
  Parameter.Serialize(YSettingsArchive(LoadCurrent, node), false);
  EXPECT_EQ(Parameter.GetIndex(), 3);

  struct Case {
    uint8_t Flags;
    const char* Name;
    YVariant Value;
    int32_t Expected;
  };
  const Case cases[] = {
      {LoadCurrent, "#Band", YVariant(YString("mid")), 1},
      {LoadCurrent, "#Band", YVariant(YString("Gone")), 0},
      {LoadCurrent, "#Other", YVariant(YString("Mid")), 2},
      {LoadOld, "parameterBandEnum", YVariant(YString("High")), 2},
      {LoadOld, "parameterBand", YVariant(int32_t(1)), 1},
      {LoadOld, "parameterBand", YVariant(int32_t(9)), 3},
  };
  for (const Case& c : cases) {
    YXmlNode load(YString("settings"));
    load.SetAttribute(YHashedName(YString::FromCString(c.Name)), c.Value);
    Parameter.SetNormalized(0.5);
    Parameter.Serialize(YSettingsArchive(c.Flags, load), false);
    EXPECT_EQ(Parameter.GetIndex(), c.Expected) << c.Name;
  }
}

// ---- continuous ----

TEST_F(YTypedParametersTest, GainRampFromMinus6To0) {
  YGainParameter gain(YValueStore::Own<double>(-6.0));
  gain.Init(nullptr, YString("Gain"), YString(), YString());
  EXPECT_EQ(gain.GetProcessingNumber(), -6.0);
  double start = -1, step = -1;
  EXPECT_FALSE(gain.GetRamp(64, start, step, 1.0));
  EXPECT_NEAR(start, 0.501187, 1e-6);

  gain.SetProcessingNormalized(0.5);  // 0 dB
  EXPECT_NEAR(gain.GetProcessingNumber(), 0.0, 1e-12);
  ASSERT_TRUE(gain.GetRamp(64, start, step, 1.0));
  EXPECT_NEAR(start, 0.501187, 1e-6);
  EXPECT_NEAR(step, 0.00779395, 1e-8);
  EXPECT_NEAR(start + 64 * step, 1.0, 1e-12);
  EXPECT_FALSE(gain.GetRamp(64, start, step, 1.0));
  EXPECT_NEAR(start, 1.0, 1e-12);
  EXPECT_EQ(step, 0.0);
}

// The gain of each block's number is exp(dB x ln 10 / 20), the same bits
// whether the number is new, repeated, or one the ramp left earlier.
TEST_F(YTypedParametersTest, DecibelRampGainsOfEveryNumberSequence) {
  constexpr double toExponent = 0.11512925464970228;
  YGainParameter gain(YValueStore::Own<double>(0.0));
  gain.Init(nullptr, YString("Gain"), YString(), YString());
  const double numbers[] = {0.0, 0.0, -6.0, -6.0, 3.5, 0.0, -6.0, -24.0, -24.0, 24.0, -6.0};
  double previous = 0.0;
  for (const double number : numbers) {
    gain.SetProcessingNormalized((number + 24.0) / 48.0);
    const double p = gain.GetProcessingNumber();
    double start = -1, step = -1;
    const bool ramp = gain.GetRamp(32, start, step, 0.5);
    EXPECT_EQ(ramp, p != previous) << number;
    const double from = std::exp((ramp ? previous : p) * toExponent) * 0.5;
    EXPECT_EQ(start, from) << number;
    EXPECT_EQ(step, ramp ? (std::exp(p * toExponent) * 0.5 - from) / 32 : 0.0) << number;
    previous = p;
  }
}

TEST_F(YTypedParametersTest, SquaredRamp) {
  YQuadraticGainParameter gain(YValueStore::Own<double>(0.5), 0.0, 2.0);
  gain.Init(nullptr, YString("Level"), YString(), YString());
  gain.SetProcessingNormalized(0.5);  // root 1
  double start = 0, step = 0;
  ASSERT_TRUE(gain.GetRamp(4, start, step, 2.0));
  EXPECT_DOUBLE_EQ(start, 0.5);
  EXPECT_DOUBLE_EQ(step, (2.0 - 0.5) / 4);
  EXPECT_FALSE(gain.GetRamp(4, start, step, 2.0));
  EXPECT_DOUBLE_EQ(start, 2.0);
}

TEST_F(YTypedParametersTest, ApplyGainFactor) {
  YGainParameter gain(YValueStore::Own<double>(-6.0));
  gain.Init(nullptr, YString("Gain"), YString(), YString());
  EXPECT_TRUE(gain.ApplyGainFactor(2.0));
  EXPECT_NEAR(gain.GetNumber(), 20 * std::log10(2.0) - 6.0, 1e-12);
  EXPECT_EQ(gain.GetProcessingNumber(), gain.GetNumber());
  gain.GetDoubleValue().SetNumber(23.0);
  gain.ApplyGainFactor(2.0);
  EXPECT_EQ(gain.GetNumber(), 24.0);

  YQuadraticGainParameter root(YValueStore::Own<double>(0.5), 0.0, 2.0);
  root.Init(nullptr, YString("Level"), YString(), YString());
  EXPECT_TRUE(root.ApplyGainFactor(4.0));
  EXPECT_DOUBLE_EQ(root.GetNumber(), 1.0);

  YDoubleParameter plain(YValueStore::Own<double>(0.5), 0.0, 1.0);
  EXPECT_FALSE(plain.ApplyGainFactor(2.0));
}

TEST_F(YTypedParametersTest, LoadRampsCommitJumps) {
  YGainParameter gain(YValueStore::Own<double>(0.0));
  gain.Init(nullptr, YString("Gain"), YString(), YString());
  YXmlNode node(YString("settings"));
  node.SetAttribute(YHashedName(YString("#Gain")), YVariant(-6.0));
  gain.Serialize(YSettingsArchive(LoadCurrent, node), false);
  double start = 0, step = 0;
  EXPECT_TRUE(gain.GetRamp(64, start, step, 1.0));
  EXPECT_NEAR(start, 1.0, 1e-12);

  gain.GetDoubleValue().SetNumber(6.0);
  gain.CommitProcessingValue();
  EXPECT_FALSE(gain.GetRamp(64, start, step, 1.0));
  EXPECT_NEAR(start, std::pow(10.0, 6.0 / 20), 1e-12);
}

// A mark watching a continuous parameter moves on every write of the
// processing number or of the ramp start, and stays while a block only reads
// a steady parameter (GetRamp without a ramp): a kept result may then stand.
TEST_F(YTypedParametersTest, AWatchingMarkMovesOnEveryProcessingOrRampStartWrite) {
  struct Case {
    const char* Name;
    void (*Act)(YGainParameter&);
    bool Moves;
  };
  const Case cases[] = {
      {"processing side set", [](YGainParameter& g) { g.SetProcessingNormalized(0.25); }, true},
      {"commit", [](YGainParameter& g) { g.CommitProcessingValue(); }, true},
      {"reset to the default", [](YGainParameter& g) { g.ResetToDefault(); }, true},
      {"gain factor", [](YGainParameter& g) { g.ApplyGainFactor(2.0); }, true},
      {"load",
       [](YGainParameter& g) {
         YXmlNode node(YString("settings"));
         node.SetAttribute(YHashedName(YString("#Gain")), YVariant(-3.0));
         g.Serialize(YSettingsArchive(LoadCurrent, node), false);
       },
       true},
      {"section load",
       [](YGainParameter& g) {
         YXmlNode node(YString("settings"));
         g.SerializeValue(YSettingsArchive(LoadCurrent, node), YString("Gain"), 1.0);
       },
       true},
      {"clean start", [](YGainParameter& g) { g.SnapRampStart(); }, true},
      {"remember value", [](YGainParameter& g) { g.RememberValue(); }, true},
      {"ramp of a moved number",
       [](YGainParameter& g) {
         double start = 0, step = 0;
         g.GetRamp(16, start, step, 1.0);
       },
       true},
      {"ramp of a steady number",
       [](YGainParameter& g) {
         double start = 0, step = 0;
         g.GetRamp(16, start, step, 1.0);
       },
       false},
      {"reads", [](YGainParameter& g) { static_cast<void>(g.GetProcessingNumber() + g.GetNormalized()); }, false},
      {"value set alone", [](YGainParameter& g) { g.GetDoubleValue().SetNumber(5.0); }, false},
  };
  YGainParameter gain(YValueStore::Own<double>(0.0));
  gain.Init(nullptr, YString("Gain"), YString(), YString());
  YChangeMark mark;
  gain.WatchWith(&mark);
  for (const Case& c : cases) {
    if (std::string(c.Name) == "ramp of a moved number") gain.SetProcessingNormalized(0.75);
    const uint32_t before = mark.Read();
    c.Act(gain);
    EXPECT_EQ(mark.Read() != before, c.Moves) << c.Name;
  }
}

TEST_F(YTypedParametersTest, ContinuousPositions) {
  YDoubleParameter parameter(YValueStore::Own<double>(2.0), 0.0, 10.0);
  parameter.Init(nullptr, YString("Amount"), YString(), YString());
  EXPECT_EQ(parameter.GetFlagsA() & YParameter::FlagImmediate, 0);
  EXPECT_DOUBLE_EQ(parameter.GetDefaultNormalized(), 0.2);
  EXPECT_TRUE(parameter.SetNormalized(0.5));
  EXPECT_DOUBLE_EQ(parameter.GetNumber(), 5.0);
  // The processing side moves only through SetProcessingNormalized.
  EXPECT_DOUBLE_EQ(parameter.GetProcessingNumber(), 2.0);
  parameter.SetProcessingNormalized(0.75);
  EXPECT_DOUBLE_EQ(parameter.GetProcessingNumber(), 7.5);
  EXPECT_DOUBLE_EQ(parameter.GetProcessingNormalized(), 0.75);
  EXPECT_FALSE(parameter.SetNormalized(0.5));

  YDoubleParameter flat(YValueStore::Own<double>(1.0), 1.0, 1.0);
  EXPECT_EQ(flat.GetNormalized(), 0.0);
}

// A typed parameter maps its positions on its own value member: it must
// answer as the value's own mapping does, curves and logarithmic scales
// included, at the ends and for an empty range too.
TEST_F(YTypedParametersTest, ContinuousPositionsFollowTheValueClass) {
  YDoubleParameter plain(YValueStore::Own<double>(2.0), 0.0, 10.0);
  YPercentParameter percent(YValueStore::Own<double>(0.0), -1.0, 1.0);
  YTimeOffSquareParameter squared(YValueStore::Own<double>(0.0), 0.0, 4.0);
  YFrequencyOffParameter logarithmic(YValueStore::Own<double>(20.0), 20.0, 20000.0, true);
  YQuadraticGainParameter quadratic(YValueStore::Own<double>(0.0), 0.0, 2.0);
  YDoubleParameter flat(YValueStore::Own<double>(1.0), 1.0, 1.0);
  YContinuousParameter* const parameters[] = {&plain, &percent, &squared, &logarithmic, &quadratic, &flat};
  constexpr double Tolerance = 1e-12;
  for (YContinuousParameter* parameter : parameters) {
    const YDoubleValue& value = parameter->GetDoubleValue();
    const double span = std::max(1.0, value.GetMax() - value.GetMin());
    for (const double x : {0.0, 0.3, 0.5, 1.0}) {
      SCOPED_TRACE(testing::Message() << "range " << value.GetMin() << ".." << value.GetMax() << ", x " << x);
      parameter->SetNormalized(x);
      const double expected = std::clamp(value.FromNormalized(x), value.GetMin(), value.GetMax());
      EXPECT_NEAR(parameter->GetNumber(), expected, Tolerance * span);
      EXPECT_NEAR(parameter->GetNormalized(), value.GetNormalized(), Tolerance);
    }
  }
}

TEST_F(YTypedParametersTest, TimeOffSquareShowsPeak) {
  YTimeOffSquareParameter release(YValueStore::Own<double>(0.0), 0.0, 1.0);
  EXPECT_EQ(Utf8(release.NormalizedToText(0.0)), "Peak");
}

// ---- frequencies ----

TEST_F(YTypedParametersTest, LogStoredFrequency) {
  YFrequencyOffParameter cutoff(YValueStore::Own<double>(20.0), 20.0, 20000.0, true);
  cutoff.Init(nullptr, YString("Cutoff"), YString(), YString());
  cutoff.GetDoubleValue().SetNumber(1000.0);
  YXmlNode node(YString("settings"));
  cutoff.Serialize(YSettingsArchive(StoreCurrent, node), false);
  const YVariant* stored = Attribute(node, "#Cutoff");
  ASSERT_NE(stored, nullptr);
  EXPECT_DOUBLE_EQ(stored->GetDouble(), 3.0);

  struct Case {
    double Stored;
    double Expected;
  };
  const Case cases[] = {{4.30103, 20000.0}, {1.30103, 20.0}, {3.0, 1000.0}, {9.0, 20000.0}, {NAN, 20.0}};
  for (const Case& c : cases) {
    node.SetAttribute(YHashedName(YString("#Cutoff")), YVariant(c.Stored));
    cutoff.Serialize(YSettingsArchive(LoadCurrent, node), false);
    EXPECT_NEAR(cutoff.GetNumber(), c.Expected, 1e-9) << c.Stored;
  }
  // 10^4.30103 lies above 20000: it snaps to exactly the maximum.
  node.SetAttribute(YHashedName(YString("#Cutoff")), YVariant(4.30103));
  cutoff.Serialize(YSettingsArchive(LoadCurrent, node), false);
  EXPECT_EQ(cutoff.GetNumber(), 20000.0);

  YFrequencyOffMaxParameter linear(YValueStore::Own<double>(20.0), 20.0, 20000.0, false);
  linear.Init(nullptr, YString("Top"), YString(), YString());
  linear.GetDoubleValue().SetNumber(1000.0);
  YXmlNode plain(YString("settings"));
  linear.Serialize(YSettingsArchive(StoreCurrent, plain), false);
  EXPECT_DOUBLE_EQ(Attribute(plain, "#Top")->GetDouble(), 1000.0);
}

TEST_F(YTypedParametersTest, FrequencyProcessingIsLogarithmic) {
  YFrequencyOffParameter cutoff(YValueStore::Own<double>(20.0), 20.0, 20000.0, true);
  cutoff.Init(nullptr, YString("Cutoff"), YString(), YString());
  cutoff.SetProcessingNormalized(0.5);
  EXPECT_NEAR(cutoff.GetProcessingNumber(), std::sqrt(20.0 * 20000.0), 1e-9);
  EXPECT_NEAR(cutoff.GetProcessingNormalized(), 0.5, 1e-12);
}

TEST_F(YTypedParametersTest, StoreValueUsesThePlainName) {
  YDoubleParameter rate(YValueStore::Own<double>(1.0), 0.0, 10.0);
  rate.Init(nullptr, YString("Rate"), YString(), YString());
  rate.GetDoubleValue().SetNumber(4.0);
  YXmlNode node(YString("lfo"));
  rate.StoreValue(YSettingsArchive(StoreCurrent, node));
  ASSERT_NE(Attribute(node, "Rate"), nullptr);
  rate.GetDoubleValue().SetNumber(1.0);
  rate.StoreValue(YSettingsArchive(LoadCurrent, node));
  EXPECT_EQ(rate.GetNumber(), 4.0);
  EXPECT_EQ(rate.GetProcessingNumber(), 4.0);
}

}  // namespace

}  // namespace ytypedparameters_test
