#include "params/YModelParameters.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/YVariant.h"
#include "envelope/YEnvelope.h"
#include "params/ValueTestText.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

constexpr uint8_t StoreCurrent = YSettingsArchive::Storing | YSettingsArchive::CurrentNaming;
constexpr uint8_t LoadCurrent = YSettingsArchive::CurrentNaming;

// A model that counts what its parameters ask of it, with an editor
// listening to its change event.
struct Model : YBoundParameterModel {
  void CommitParameters() override { ++Commits; }
  void RenderHarmonics() override { ++Renders; }
  YString GetShapeName(int32_t index) const override {
    static const char* const names[] = {"Sine", "Triangle", "Saw"};
    return index < 3 ? YString::FromCString(names[index]) : YString("Shape");
  }
  int Commits = 0;
  int Renders = 0;
};

struct Editor : YEventReceiver {
  void OnChange(YEventArgs*) { ++Changes; }
  int Changes = 0;
};

class YModelParametersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    YEventQueue::GetGlobal().ExecuteAll();
    model.ChangeEvent.AddHandler(&editor, &Editor::OnChange);
  }
  void TearDown() override { YEventQueue::GetGlobal().ExecuteAll(); }

  Model model;
  Editor editor;
};

TEST_F(YModelParametersTest, BipolarSquareLaw) {
  YBipolarSquareValue value(YValueStore::Own<double>(0.5), 0.0, 1.0);
  struct Case {
    double Position;
    double Curve;
  } cases[] = {{0.5, 0.5}, {0.0, 0.0}, {1.0, 1.0}, {0.75, 0.625}, {0.25, 0.375}, {0.9, 0.82}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(value.CurveFromNormalized(c.Position), c.Curve) << c.Position;
    EXPECT_NEAR(value.CurveToNormalized(c.Curve), c.Position, 1e-12) << c.Position;
  }
  double doubles[] = {0.75, 0.25};
  float floats[] = {0.75f, 0.25f};
  value.CurveFromNormalizedArray(doubles, 2);
  value.CurveFromNormalizedArray(floats, 2);
  EXPECT_EQ(doubles[0], 0.625);
  EXPECT_EQ(floats[1], 0.375f);
}

TEST_F(YModelParametersTest, TwoSetsInOneBlockPostOneModelEvent) {
  double field = 0.0;
  YModelDoubleParameter harmonic(&field, &model, 0.0, 2.0);
  harmonic.SetNormalized(0.25);
  harmonic.SetProcessingNormalized(0.25);
  harmonic.SetNormalized(0.75);
  harmonic.SetProcessingNormalized(0.75);
  EXPECT_EQ(field, 1.5) << "the field in its own width";
  EXPECT_TRUE(harmonic.IsTargetWritten());
  EXPECT_EQ(model.EditedChanged, 1);
  EXPECT_EQ(model.RebuildNeeded, 1);
  EXPECT_EQ(model.Renders, 2);
  EXPECT_EQ(editor.Changes, 0) << "posted, not run";
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(editor.Changes, 1);
}

TEST_F(YModelParametersTest, FloatFieldAndCommit) {
  float field = -1.0f;
  YModelFloatParameter step(&field, &model);
  step.Init(nullptr, YString("Value 1"), YString("Value 1"), YString());
  EXPECT_EQ(field, 0.0f);
  EXPECT_EQ((step.GetFlagsA() & YParameterBase::FlagHostHidden), 0);
  step.SetNormalized(0.5);
  step.SetProcessingNormalized(0.5);
  EXPECT_EQ(field, 0.5f);
  EXPECT_EQ(model.RebuildNeeded, 0);
  EXPECT_EQ(Utf8(step.GetValueText()), "50.0%");
  EXPECT_DOUBLE_EQ(step.TextToNormalized(YString("25")), 0.25);
  step.SetNormalized(0.75);
  step.CommitProcessingValue();
  EXPECT_EQ(field, 0.75f);
  EXPECT_EQ(step.GetLastCommitted(), 0.75f);
  EXPECT_EQ(model.Commits, 1);

  YXmlNode node(YString("settings"));
  step.Serialize(YSettingsArchive(StoreCurrent, node), false);
  step.SetNormalized(0.0);
  node.SetAttribute(YHashedName(YString("#Value 1")), YVariant(3.0));
  step.Serialize(YSettingsArchive(LoadCurrent, node), false);
  EXPECT_EQ(field, 1.0f) << "clamped";
}

TEST_F(YModelParametersTest, ModelAndNotifyParameters) {
  YModelParameter plain;
  plain.SetModel(&model);
  plain.SetNormalized(0.3);
  EXPECT_EQ(model.EditedChanged, 1);
  plain.CommitProcessingValue();
  EXPECT_EQ(model.Commits, 1);
  YModelNotifyParameter notify;
  notify.SetModel(&model);
  model.EditedChanged = 0;
  notify.SetNormalized(0.3);
  EXPECT_EQ(model.EditedChanged, 0);
  notify.SetProcessingNormalized(0.3);
  EXPECT_EQ(model.EditedChanged, 1);
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(editor.Changes, 1);
}

TEST_F(YModelParametersTest, BoundDoubleStoresAndClamps) {
  double field = 0.0;
  YBoundDoubleParameter amount(&field, 0.0, 1.0);
  amount.Init(nullptr, YString("Amount"), YString("amount"), YString());
  EXPECT_TRUE(amount.SetNormalized(0.75));
  EXPECT_DOUBLE_EQ(amount.GetNumber(), 0.625) << "bipolar square position 0.75";
  EXPECT_FALSE(amount.SetNormalized(0.75));
  amount.SetProcessingNormalized(0.75);
  EXPECT_DOUBLE_EQ(field, 0.625);

  const YHashedName name(YString("depth"));
  struct Case {
    const char* Name;
    bool Present;
    double Stored;
    double Expected;
  } cases[] = {{"inside", true, 0.4, 0.4},
               {"above", true, 9.0, 1.0},
               {"below", true, -9.0, 0.0},
               {"missing", false, 0.0, 0.5}};
  for (const Case& c : cases) {
    YXmlNode node(YString("settings"));
    if (c.Present) node.SetAttribute(name, YVariant(c.Stored));
    amount.SerializeNamed(YSettingsArchive(LoadCurrent, node), YString("depth"), 0.5);
    EXPECT_EQ(amount.GetNumber(), c.Expected) << c.Name;
    EXPECT_EQ(field, c.Expected) << c.Name;
  }
  YXmlNode node(YString("settings"));
  amount.SerializeNamed(YSettingsArchive(StoreCurrent, node), YString("depth"), 0.5);
  EXPECT_EQ(node.GetAttributeCount(), 0) << "at the reference";
}

TEST_F(YModelParametersTest, DepthTextAndTyping) {
  YParameterModulationBlock block;
  EXPECT_EQ(Utf8(block.Depth.NormalizedToText(0.5)), "0.00%");
  EXPECT_DOUBLE_EQ(block.Depth.TextToNormalized(YString("-100")), 0.0);
  EXPECT_DOUBLE_EQ(block.Depth.TextToNormalized(YString("50")), 0.75);
  EXPECT_DOUBLE_EQ(block.Depth.GetDoubleValue().GetInc(), 0.0005);
  YPercentParameter target(YValueStore::Own<double>(0.5), 0.0, 1.0);
  block.Depth.SetModulated(&target, false);
  EXPECT_EQ(Utf8(block.Depth.NormalizedToText(0.75)), "50.00% , max 100.0%");
  block.Depth.SetModulated(&target, true);
  EXPECT_EQ(Utf8(block.Depth.NormalizedToText(0.75)), "50.00% , max 0.00%") << "wraps around";
}

TEST_F(YModelParametersTest, ShapeMorphValue) {
  double cell = 20.0;
  YShapeMorphValue morph(YValueStore::Bind(cell), &model);
  EXPECT_EQ(cell, 15.0) << "clamped into 0..15";
  EXPECT_EQ(morph.GetInc(), 0.01);
  EXPECT_EQ(morph.GetMaxInc(), 0.1);
  cell = 0.25;
  EXPECT_EQ(Utf8(morph.ToDisplayText()), "75% Sine, 25% Triangle");
  EXPECT_EQ(Utf8(morph.NormalizedToText(1.5 / 15.0)), "50% Triangle, 50% Saw");
}

TEST_F(YModelParametersTest, ResetSourceTakesTheAmountMaximum) {
  auto block = std::make_unique<YParameterModulationBlock>();
  for (int32_t i = 0; i < YParameterModulationBlock::SourceCount; ++i) {
    EXPECT_EQ(block->GetSource(i).SourceIndex, -1);
    EXPECT_EQ(block->GetSource(i).Amount.GetDoubleValue().GetInc(), 0.00025);
  }
  struct Case {
    double Max;
    double Expected;
  } cases[] = {{4.0, 1.0}, {0.5, 0.5}, {1.0, 1.0}};
  for (const Case& c : cases) {
    YParameterModulationBlock::Source& source = block->GetSource(3);
    source.SourceIndex = 2;
    source.Operation = 5;
    source.Amount.GetDoubleValue().SetRange(0.0, c.Max);
    source.Amount.GetDoubleValue().SetNumber(0.1);
    source.Transformation = std::make_unique<YEnvelope>();
    YParameterModulationBlock::ResetSource(source);
    EXPECT_EQ(source.SourceIndex, -1);
    EXPECT_EQ(source.Operation, 0);
    EXPECT_EQ(source.Amount.GetNumber(), c.Expected) << c.Max;
    EXPECT_EQ(source.AmountTarget, c.Expected) << c.Max;
    EXPECT_EQ(source.Transformation, nullptr);
  }
  block->GetSource(15).Transformation = std::make_unique<YEnvelope>();
  // Teardown of the whole block under the sanitizers.
  block.reset();
}

TEST_F(YModelParametersTest, ShapeMorphParameter) {
  double position = 0.0;
  double mirror = 0.0;
  YShapeMorphParameter morph(YValueStore::Bind(position), YValueStore::Bind(mirror), &model, true);
  EXPECT_EQ(Utf8(morph.NormalizedToText(0.25 / 15.0)), "75% Sine, 25% Triangle");
  morph.SetNormalized(0.5);
  morph.SetProcessingNormalized(0.5);
  EXPECT_EQ(mirror, 0.5);
  EXPECT_EQ(model.EditedChanged, 1);
  morph.CommitProcessingValue();
  EXPECT_EQ(morph.GetLastCommitted(), 0.5);
  EXPECT_EQ(model.Commits, 1);
  struct Case {
    double Number;
    double Steps;
    double Size;
    double Expected;
    bool Limited;
  } cases[] = {{0.34, 15.0, 1.0 / 15.0, 5.0 / 15.0, false},
               {0.99, 4.0, 0.5, 1.0, true},
               {0.2, 4.0, 0.25, 0.25, false}};
  for (const Case& c : cases) {
    position = c.Number;
    morph.GetDoubleValue().GetStore().ClearChanged();
    morph.Quantize(c.Steps, c.Size);
    EXPECT_DOUBLE_EQ(position, c.Expected) << c.Number;
    EXPECT_EQ(morph.GetDoubleValue().GetStore().IsChanged(), c.Limited) << c.Number;
  }
  YShapeMorphParameter quiet(YValueStore::Own<double>(0.0), YValueStore::Own<double>(0.0), &model, false);
  model.EditedChanged = 0;
  quiet.SetProcessingNormalized(0.2);
  EXPECT_EQ(model.EditedChanged, 0);

  double percent = 0.0;
  double percentMirror = 0.0;
  YGeneratorPercentParameter share(YValueStore::Bind(percent), YValueStore::Bind(percentMirror), &model);
  share.SetNormalized(0.4);
  share.SetProcessingNormalized(0.4);
  EXPECT_EQ(percentMirror, 0.4);
  EXPECT_EQ(model.EditedChanged, 1);
  EXPECT_EQ(Utf8(share.GetValueText()), "40.0%");
  share.CommitProcessingValue();
  EXPECT_EQ(model.Commits, 2);
}

// A keyed owner that records what its delegated parameters ask.
struct KeyedOwner : YKeyedValueOwner {
  int32_t GetParameterType(int64_t) const override { return 1; }
  void SetRealtimeValue(int64_t key, double x) override { Realtime[key] = x; }
  bool SetValue(int64_t key, double x) override {
    Values[key] = x;
    return true;
  }
  double GetRealtimeValue(int64_t key) const override { return Realtime[key]; }
  double GetValue(int64_t key) const override { return Values[key]; }
  void RefreshCachedPoints(int64_t key) override { Realtime[key] = Values[key]; }
  void RememberValue(int64_t) override {}
  YString GetParameterName(int64_t key) const override { return key == 1 ? YString("One") : YString("Other"); }
  YString GetValueText(int64_t) const override { return YString("text"); }
  YString ValueToText(int64_t, double) const override { return YString("at"); }
  double TextToValue(int64_t, YTextView) const override { return 0.25; }
  double Realtime[2] = {};
  double Values[2] = {};
};

TEST_F(YModelParametersTest, DelegatedParameterForwardsByKey) {
  KeyedOwner owner;
  YDelegatedParameter parameter;
  EXPECT_EQ(parameter.GetNormalized(), 0.0);
  EXPECT_FALSE(parameter.SetNormalized(0.5));
  parameter.SetOwner(&owner, 1);
  EXPECT_TRUE(parameter.SetNormalized(0.5));
  EXPECT_EQ(owner.Values[1], 0.5);
  EXPECT_EQ(parameter.GetProcessingNormalized(), 0.0);
  parameter.CommitProcessingValue();
  EXPECT_EQ(parameter.GetProcessingNormalized(), 0.5);
  parameter.SetProcessingNormalized(0.2);
  EXPECT_EQ(owner.Realtime[1], 0.2);
  EXPECT_EQ(Utf8(parameter.GetDisplayName(false)), "One");
  EXPECT_EQ(parameter.TextToNormalized(YString("x")), 0.25);
}

}  // namespace
