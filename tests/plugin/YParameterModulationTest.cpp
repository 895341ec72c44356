#include "plugin/YParameterModulation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "PluginTestFixture.h"
#include "ReportCapture.h"
#include "XmlAttributes.h"
#include "core/YLocker.h"
#include "core/YRandom.h"
#include "modulation/YVoiceModulationContext.h"
#include "core/YNoWaitScope.h"
#include "plugin/YGlobalModulationOptions.h"
#include "plugin/YModulationSourceList.h"
#include "plugin/YParameterList.h"
#include "plugin/data/ModulationReference.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

// A source whose output never changes.
class ConstantSource : public YModulationSourceEntry {
 public:
  ConstantSource(const char* name, double value) : YModulationSourceEntry(YString::FromCString(name)), Value(value) {}
  bool IsOn() const override { return On; }
  bool IsConstant(YVoiceModulationContext&, void*, int32_t) override { return true; }
  double GetValue(YVoiceModulationContext&, void*, const YParameter*, int32_t) override { return Value; }
  void RenderBlock(YVoiceModulationContext&, void*, const YParameter*, float* out, int32_t n) override {
    ++Renders;
    for (int32_t i = 0; i < n; ++i) out[i] = float(Value);
  }
  double Value;
  bool On = true;
  int32_t Renders = 0;
};

// A source that moves every sample: 0.5 + 0.45 sin(0.37 i + phase).
class WaveSource : public YModulationSourceEntry {
 public:
  WaveSource(const char* name, double phase) : YModulationSourceEntry(YString::FromCString(name)), Phase(phase) {}
  bool IsConstant(YVoiceModulationContext&, void*, int32_t) override { return false; }
  double GetValue(YVoiceModulationContext&, void*, const YParameter*, int32_t i) override { return At(i); }
  bool NeedsNewRender() const override { return AlwaysRender; }
  void RenderBlock(YVoiceModulationContext&, void* state, const YParameter*, float* out, int32_t n) override {
    ++Renders;
    LastState = state;
    for (int32_t i = 0; i < n; ++i) out[i] = float(At(i));
  }
  double At(int32_t i) const { return float(0.5 + 0.45 * std::sin(0.37 * i + Phase)); }
  double Phase;
  bool AlwaysRender = false;
  int32_t Renders = 0;
  void* LastState = nullptr;
};

constexpr int32_t Constant = 0;  // "Env 1", value 0.3
constexpr int32_t Wave = 1;      // "Velocity"
constexpr int32_t Wave2 = 2;     // "Key"
constexpr int32_t Block = 37;

class YParameterModulationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto constant = std::make_unique<ConstantSource>("Env 1", 0.3);
    auto wave = std::make_unique<WaveSource>("Velocity", 0.0);
    auto wave2 = std::make_unique<WaveSource>("Key", 1.1);
    ConstantEntry = constant.get();
    WaveEntry = wave.get();
    Options.Sources.Add(std::move(constant));
    Options.Sources.Add(std::move(wave));
    Options.Sources.Add(std::move(wave2));
    Options.SampleRate = 48000.0;
    for (int32_t i = 0; i < 3; ++i) Voice.SetSourceActive(i, true);
    ASSERT_TRUE(Plugin.Mix.EnableModulation(Options.Sources));
    Modulation = static_cast<YParameterModulation*>(Plugin.Mix.GetModulation());
  }

  void SetSlot(int32_t chain, int32_t slot, int32_t source, double amount, int32_t operation = 0) {
    YParameterModulation::Slot& s = Modulation->GetSlot(chain, slot);
    s.SourceIndex = source;
    s.Operation = operation;
    s.Amount.GetDoubleValue().SetNumber(amount);
    s.AmountTarget = amount;
    Modulation->SourceCounts[size_t(chain)] = std::max(Modulation->SourceCounts[size_t(chain)], slot + 1);
    Modulation->ChainCount = std::max(Modulation->ChainCount, chain + 1);
  }
  void SetDepth(double depth) {
    Modulation->GetBlock().Depth.GetDoubleValue().SetNumber(depth);
    Modulation->GetBlock().DepthTarget = depth;
  }
  void SetDrift(double drift) {
    Modulation->SetDefaultAnalogDrift(drift);
    Options.Enabled = true;
  }
  std::vector<float> RenderBlock(int32_t n) {
    Voice.BeginBlock();
    std::vector<float> out(size_t(n), -7.0f);
    Modulation->GetModulationBlock(&Voice, out.data(), n);
    return out;
  }

  FixturePlugin Plugin;
  YGlobalModulationOptions Options;
  YVoiceModulationContext Voice{0x1234ABCDull};
  ConstantSource* ConstantEntry = nullptr;
  WaveSource* WaveEntry = nullptr;
  YParameterModulation* Modulation = nullptr;
};

// ---- the object and its parameters ----

TEST_F(YParameterModulationTest, EnablingTwiceKeepsTheFirstObject) {
  const int32_t parameters = Plugin.GetParameters().GetCount();
  const uint8_t flags = Plugin.Mix.GetFlagsC();
  EXPECT_NE(flags & YParameter::FlagModulatable, 0);
  EXPECT_TRUE(Plugin.Mix.EnableModulation(Options.Sources));
  EXPECT_EQ(Plugin.Mix.GetModulation(), Modulation);
  EXPECT_EQ(Plugin.Mix.GetFlagsC(), flags);
  EXPECT_EQ(Plugin.GetParameters().GetCount(), parameters);
  EXPECT_FALSE(Plugin.Bypass.EnableModulation(Options.Sources)) << "switches hold no modulation";
}

TEST_F(YParameterModulationTest, EighteenParametersJoinTheOwner) {
  // Gain, Mix, Bypass, Output, Level, then the modulation's eighteen.
  const auto& parameters = Plugin.GetParameters();
  ASSERT_EQ(parameters.GetCount(), 5 + 18);
  YParameterModulationBlock& block = Modulation->GetBlock();
  EXPECT_EQ(parameters[5], &block.Depth);
  EXPECT_EQ(parameters[6], &block.Drift);
  EXPECT_EQ(Utf8Of(block.Depth.GetDisplayName(false)), "Mix mod  - Depth");
  EXPECT_EQ(Utf8Of(block.Depth.GetUnprefixedName()), "Depth");
  EXPECT_EQ(Utf8Of(block.Drift.GetDisplayName(false)), "Mix mod  - Analog drift");
  const char* letters = "ABCD";
  for (int32_t c = 0; c < 4; ++c) {
    for (int32_t j = 0; j < 4; ++j) {
      YParameterModulation::Slot& slot = Modulation->GetSlot(c, j);
      EXPECT_EQ(parameters[7 + 4 * c + j], &slot.Amount);
      const std::string name = std::string("Mix mod  - ") + letters[c] + char('1' + j);
      EXPECT_EQ(Utf8Of(slot.Amount.GetDisplayName(false)), name);
      EXPECT_EQ(slot.Amount.GetDoubleValue().GetMin(), j == 0 ? -1.0 : 0.0) << name;
      EXPECT_EQ(slot.Amount.GetDoubleValue().GetMax(), 1.0);
      EXPECT_EQ(slot.Amount.GetNumber(), 1.0);
      EXPECT_EQ(Utf8Of(slot.Amount.GetValueText()), "100.0%");
      EXPECT_EQ(Utf8Of(slot.Amount.NormalizedToText(0.0)), j == 0 ? "-100.0%" : "0.00%");
      EXPECT_EQ(slot.Amount.GetDoubleValue().GetInc(), j == 0 ? 0.0005 : 0.00025);
    }
  }
  for (int32_t i = 5; i < parameters.GetCount(); ++i) {
    EXPECT_EQ(parameters[i]->GetFlagsA() & YParameter::FlagAutomatable, 0) << i;
    EXPECT_FALSE(parameters[i]->IsStored()) << i;
  }
  EXPECT_EQ(block.Depth.GetDescription().GetLength(), 198);
  EXPECT_EQ(block.Drift.GetDescription().GetLength(), 431);
  EXPECT_EQ(Utf8Of(block.Drift.GetDescription().Mid(0, 85)),
            "<name>Analog drift</name> controls the analog drift amount applied to this parameter.");
  // Square law: a quarter of the drift range sits at half the travel.
  block.Drift.SetNormalized(0.5);
  EXPECT_DOUBLE_EQ(block.Drift.GetNumber(), 0.25);
  EXPECT_EQ(Utf8Of(block.Drift.GetValueText()), "25.0%");
}

TEST_F(YParameterModulationTest, ANewModulationIsNeutral) {
  EXPECT_TRUE(Modulation->Enabled);
  EXPECT_FALSE(Modulation->IsCircular());
  EXPECT_EQ(Modulation->ChainCount, 0);
  EXPECT_EQ(Modulation->GetDepth(), 0.0);
  EXPECT_EQ(Modulation->GetAnalogDrift(), 0.0);
  ASSERT_EQ(Modulation->OutputCurve.GetPointCount(), 2);
  EXPECT_EQ(Modulation->OutputCurve.GetPoint(0).y, 0.0);
  EXPECT_EQ(Modulation->OutputCurve.GetPoint(1).y, 1.0);
  EXPECT_EQ(Modulation->OutputCurve.MinY, -1.0);
  EXPECT_EQ(Modulation->OutputCurve.GetLock(), &Modulation->Lock);
  Options.Enabled = true;
  EXPECT_EQ(Modulation->GetModulation(&Voice, 0), 0.0);
  EXPECT_DOUBLE_EQ(Modulation->ApplyToValue(1.5, &Voice, 0), 1.0) << "clamped";
  EXPECT_TRUE(Modulation->AllSourcesIdle());
}

TEST_F(YParameterModulationTest, DepthShowsTheReachOfTheTarget) {
  Plugin.Mix.SetNormalized(0.7);
  YModulationDepthParameter& depth = Modulation->GetBlock().Depth;
  EXPECT_EQ(Utf8Of(depth.NormalizedToText(0.75)), "50.00% , max " + Utf8Of(Plugin.Mix.NormalizedToText(1.0)));
  Modulation->SetCircular(true);
  EXPECT_EQ(Utf8Of(depth.NormalizedToText(0.75)), "50.00% , max " + Utf8Of(Plugin.Mix.NormalizedToText(0.2)));
}

TEST_F(YParameterModulationTest, ListGetsNineteenEntriesUnderTheGroup) {
  YParameterList list(&Plugin);
  Plugin.Mix.AddToParameterList(list, YString("Mixer"));
  ASSERT_EQ(list.GetCount(), 19);
  EXPECT_EQ(Utf8Of(list.GetEntryName(0)), "Mixer - Mix");
  EXPECT_EQ(Utf8Of(list.GetEntryName(1)), "Mixer - Mix mod  - Depth");
  EXPECT_EQ(Utf8Of(list.GetEntryName(2)), "Mixer - Mix mod  - Analog drift");
  EXPECT_EQ(Utf8Of(list.GetEntryName(3)), "Mixer - Mix mod  - A1");
  EXPECT_EQ(Utf8Of(list.GetEntryName(7)), "Mixer - Mix mod  - B1");
  EXPECT_EQ(Utf8Of(list.GetEntryName(18)), "Mixer - Mix mod  - D4");
  YParameterList plain(&Plugin);
  Plugin.Gain.AddToParameterList(plain, YString("Mixer"));
  EXPECT_EQ(plain.GetCount(), 1);
}

// ---- evaluation ----

// Two chains: chain 0 starts with the constant source and combines the wave
// source, chain 1 starts with the wave source and combines the constant one,
// both by the case's operation, amount, inversion and transformation.
struct ChainCase {
  int32_t Operation;
  double Amount;
  bool Bipolar;
  bool Invert;
  bool Transform;
};

class ChainTableTest : public YParameterModulationTest, public ::testing::WithParamInterface<ChainCase> {};

// The slot transformation used by the table: the line from -0.5 to 1.
double Transformed(double v, bool invert, bool transform) {
  if (invert) v = 1.0 - v;
  return transform ? -0.5 + 1.5 * v : v;
}

double Combine(int32_t operation, double o, double s, double a) {
  switch (operation) {
    case 0:
      return o + a * (s * o - o);
    case 1:
      return o + a * s;
    case 2:
      return o - a * s;
    case 3:
      return o + a * (std::max(s, o) - o);
    case 4:
      return o + a * (std::min(s, o) - o);
  }
  return o;
}

TEST_P(ChainTableTest, BothFormsFollowTheChainRules) {
  const ChainCase& c = GetParam();
  SetSlot(0, 0, Constant, 0.8);
  SetSlot(0, 1, Wave, c.Amount, c.Operation);
  SetSlot(1, 0, Wave2, -0.6);
  SetSlot(1, 1, Constant, c.Amount, c.Operation);
  Modulation->GetBlock().UpAndDown[0] = c.Bipolar;
  Modulation->GetBlock().UpAndDown[1] = c.Bipolar;
  for (auto [chain, slot] : {std::pair{0, 1}, std::pair{1, 1}}) {
    YParameterModulation::Slot& s = Modulation->GetSlot(chain, slot);
    s.Invert = c.Invert;
    s.TransformationEnabled = c.Transform;
    s.EnsureCurve();
    s.Transformation->Reset(-0.5, 1.0);
  }
  SetDepth(0.7);

  const auto* wave2 = static_cast<WaveSource*>(Options.Sources.Get(Wave2));
  const std::vector<float> block = RenderBlock(Block);
  for (int32_t i = 0; i < Block; ++i) {
    const double first0 = c.Bipolar ? 2 * 0.3 - 1 : 0.3;
    const double o0 =
        Combine(c.Operation, first0 * 0.8, Transformed(WaveEntry->At(i), c.Invert, c.Transform), c.Amount);
    const double first1 = c.Bipolar ? 2 * wave2->At(i) - 1 : wave2->At(i);
    const double o1 = Combine(c.Operation, first1 * -0.6, Transformed(0.3, c.Invert, c.Transform), c.Amount);
    const double expected = (o0 + o1) * 0.7;
    EXPECT_NEAR(Modulation->GetModulation(&Voice, i), expected, 1e-12) << i;
    EXPECT_NEAR(block[size_t(i)], expected, 2e-6) << i;
  }
}

std::vector<ChainCase> AllChainCases() {
  std::vector<ChainCase> cases;
  for (int32_t op = 0; op <= 5; ++op) {
    for (double amount : {0.0, 0.35, 1.0}) {
      for (bool bipolar : {false, true}) {
        for (bool invert : {false, true}) {
          for (bool transform : {false, true}) cases.push_back({op, amount, bipolar, invert, transform});
        }
      }
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(OperationsAmountsBipolarInvertTransform, ChainTableTest,
                         ::testing::ValuesIn(AllChainCases()));

TEST_F(YParameterModulationTest, OutputCurveAndDepthApplyToTheSum) {
  SetSlot(0, 0, Wave, 1.0);
  SetSlot(1, 0, Constant, 0.1);
  SetDepth(-0.5);
  Modulation->TransformationEnabled = true;
  {
    YLocker lock(&Modulation->Lock);
    Modulation->OutputCurve.Reset(0.25, 0.75);
  }
  const std::vector<float> block = RenderBlock(Block);
  for (int32_t i = 0; i < Block; ++i) {
    const double sum = WaveEntry->At(i) + 0.03;
    const double expected = (0.25 + 0.5 * sum) * -0.5;
    EXPECT_NEAR(Modulation->GetModulation(&Voice, i), expected, 1e-12) << i;
    EXPECT_NEAR(block[size_t(i)], expected, 2e-6) << i;
  }
}

TEST_F(YParameterModulationTest, MissingAndSwitchedOffSources) {
  SetDepth(1.0);
  // A first slot without a source: no offset at all, in both forms.
  SetSlot(0, 0, Wave, 1.0);
  SetSlot(1, 0, -1, 1.0);
  EXPECT_EQ(Modulation->GetModulation(&Voice, 3), 0.0);
  for (float v : RenderBlock(8)) EXPECT_EQ(v, 0.0f);
  // A switched-off first source: its chain adds nothing.
  SetSlot(1, 0, Constant, 1.0);
  ConstantEntry->On = false;
  EXPECT_NEAR(Modulation->GetModulation(&Voice, 3), WaveEntry->At(3), 1e-12);
  std::vector<float> block = RenderBlock(8);
  EXPECT_NEAR(block[3], WaveEntry->At(3), 1e-6);
  // ... also as the first chain, which leaves zeros the others add to.
  SetSlot(0, 0, Constant, 1.0);
  SetSlot(1, 0, Wave, 1.0);
  block = RenderBlock(8);
  EXPECT_NEAR(block[5], WaveEntry->At(5), 1e-6);
  // A switched-off further source is skipped.
  SetSlot(1, 1, Constant, 1.0, YParameterModulation::OperationAdd);
  EXPECT_NEAR(Modulation->GetModulation(&Voice, 2), WaveEntry->At(2), 1e-12);
  // A further slot without a source: the per-sample form gives 0, the block
  // form ends that chain only.
  ConstantEntry->On = true;
  SetSlot(1, 1, -1, 1.0);
  EXPECT_EQ(Modulation->GetModulation(&Voice, 2), 0.0);
  block = RenderBlock(8);
  EXPECT_NEAR(block[2], 0.3 + WaveEntry->At(2), 1e-6);
}

TEST_F(YParameterModulationTest, SourceRulesOfTheChainFromTheSpecimens) {
  SetDepth(0.5);
  SetSlot(0, 0, Constant, 1.0);
  EXPECT_NEAR(Modulation->GetModulation(&Voice, 0), 0.15, 1e-12) << "half the source value";
  ConstantEntry->Value = 0.5;
  Modulation->GetBlock().UpAndDown[0] = true;
  EXPECT_NEAR(Modulation->GetModulation(&Voice, 0), 0.0, 1e-12) << "bipolar centre";
}

TEST_F(YParameterModulationTest, StatusQueries) {
  EXPECT_FALSE(Modulation->IsDriftActive());
  SetDrift(0.2);
  EXPECT_TRUE(Modulation->IsDriftActive());
  EXPECT_FALSE(Modulation->AllSourcesIdle());
  Options.DriftSuspended = true;
  EXPECT_FALSE(Modulation->IsDriftActive());
  EXPECT_TRUE(Modulation->AllSourcesIdle());
  SetSlot(0, 0, Constant, 1.0);
  SetSlot(0, 1, Wave, 1.0);
  EXPECT_FALSE(Modulation->AllSourcesIdle());
  WaveEntry->SetIdle(true);
  EXPECT_FALSE(Modulation->AllSourcesIdle()) << "the constant source still runs";
  ConstantEntry->On = false;
  EXPECT_TRUE(Modulation->AllSourcesIdle()) << "idle or switched off";
  SetSlot(0, 2, -1, 1.0);
  EXPECT_FALSE(Modulation->AllSourcesIdle()) << "a slot without a source";
}

TEST_F(YParameterModulationTest, BusyCurveLockSkipsTheTransformationWithoutWaiting) {
  SetSlot(0, 0, Constant, 1.0);
  SetDepth(1.0);
  YParameterModulation::Slot& slot = Modulation->GetSlot(0, 0);
  slot.EnsureCurve();
  slot.Transformation->Reset(1.0, 0.0);
  slot.TransformationEnabled = true;
  EXPECT_NEAR(Modulation->GetModulation(&Voice, 0), 0.7, 1e-12);
  std::atomic<bool> held{false}, release{false};
  std::thread editor([&] {
    YLocker lock(&slot.Lock);
    held = true;
    while (!release) std::this_thread::yield();
  });
  while (!held) std::this_thread::yield();
  {
    YNoWaitScope noWait;
    EXPECT_NEAR(Modulation->GetModulation(&Voice, 0), 0.3, 1e-12) << "untransformed while the editor holds the curve";
    const std::vector<float> block = RenderBlock(4);
    EXPECT_NEAR(block[0], 0.3, 1e-6);
  }
  release = true;
  editor.join();
  EXPECT_NEAR(RenderBlock(4)[0], 0.7, 1e-6);
}

// ---- applying the offset ----

TEST_F(YParameterModulationTest, LinearFrequencyAndCircularAgainstTheReference) {
  SetSlot(0, 0, Constant, 1.0);
  SetDepth(1.0);
  for (const ModulationReferenceCase& c : ModulationReference) {
    Modulation->Domain = c.LinearFrequency ? YParameterModulation::DomainLinearFrequency : 0;
    Modulation->SetCircular(c.Circular);
    ConstantEntry->Value = c.M;
    EXPECT_NEAR(Modulation->ApplyToValue(c.X, &Voice, 0), c.Expected, 1e-12) << c.X << " " << c.M;
    float values[5] = {float(c.X), float(c.X), float(c.X), float(c.X), float(c.X)};
    Voice.BeginBlock();
    Modulation->ApplyToBuffer(&Voice, values, 5);
    for (float v : values) EXPECT_NEAR(v, c.Expected, 2e-6) << c.X << " " << c.M;
  }
}

TEST_F(YParameterModulationTest, BufferIsLeftAloneWithoutSourcesOrDrift) {
  float values[3] = {1.5f, -0.25f, 0.5f};
  Modulation->SetCircular(true);
  Modulation->ApplyToBuffer(&Voice, values, 3);
  EXPECT_EQ(values[0], 1.5f);
  EXPECT_EQ(values[1], -0.25f);
  SetSlot(0, 0, Constant, 1.0);
  Modulation->Enabled = false;
  Modulation->ApplyToBuffer(&Voice, values, 3);
  EXPECT_EQ(values[0], 1.5f);
}

TEST_F(YParameterModulationTest, DisabledModulationMovesNothingNotEvenDrift) {
  SetDrift(1.0);
  SetSlot(0, 0, Constant, 1.0);
  SetDepth(1.0);
  Modulation->Enabled = false;
  EXPECT_EQ(Modulation->GetModulation(&Voice, 0), 0.0);
  for (float v : RenderBlock(16)) EXPECT_EQ(v, 0.0f);
  EXPECT_EQ(Voice.GetDriftStateCount(), 0);
  EXPECT_DOUBLE_EQ(Modulation->ApplyToValue(0.4, &Voice, 0), 0.4);
}

TEST_F(YParameterModulationTest, RenderBlockRampsAndModulatesInTheRange) {
  // Mix 0..100: the block ramps from 20 to 60 without modulation.
  Plugin.Mix.GetDoubleValue().SetNumber(20.0);
  Plugin.Mix.CommitProcessingValue();
  Plugin.Mix.SetProcessingNormalized(0.6);
  Plugin.Mix.SetModulationOn(false);
  float out[4];
  Plugin.Mix.RenderBlock(&Voice, 4, out);
  EXPECT_NEAR(out[0], 20.0f, 1e-4);
  EXPECT_NEAR(out[2], 40.0f, 1e-4);
  // With modulation: +0.3 of the range at every sample, limited to the range.
  Plugin.Mix.SetModulationOn(true);
  SetSlot(0, 0, Constant, 1.0);
  SetDepth(1.0);
  Voice.BeginBlock();
  Plugin.Mix.RenderBlock(&Voice, 4, out);
  EXPECT_NEAR(out[0], 50.0f, 1e-4);
  EXPECT_NEAR(out[3], 80.0f, 1e-4);
  Plugin.Mix.SetRampOn(false);
  Voice.BeginBlock();
  Plugin.Mix.RenderBlock(&Voice, 4, out);
  EXPECT_NEAR(out[3], 50.0f, 1e-4) << "no ramp: the start value throughout";
  EXPECT_NEAR(Plugin.Mix.GetModulatedValue(&Voice, 0), 50.0, 1e-9);
}

// ---- voices: drift states and source blocks ----

TEST_F(YParameterModulationTest, SourceRendersOncePerBlockAndVoice) {
  Voice.BeginBlock();
  int marker = 0;
  Voice.SetVoiceState(Wave, &marker);
  const float* first = Options.Sources.GetSourceBlock(Voice, &Plugin.Mix, Wave, 16);
  const float* second = Options.Sources.GetSourceBlock(Voice, &Plugin.Mix, Wave, 16);
  EXPECT_EQ(first, second);
  EXPECT_EQ(WaveEntry->Renders, 1);
  EXPECT_EQ(WaveEntry->LastState, &marker);
  EXPECT_FLOAT_EQ(first[3], float(WaveEntry->At(3)));
  WaveEntry->AlwaysRender = true;
  Options.Sources.GetSourceBlock(Voice, &Plugin.Mix, Wave, 16);
  EXPECT_EQ(WaveEntry->Renders, 2) << "the source asks for a new render";
  Voice.BeginBlock();
  Voice.SetSourceActive(Wave, false);
  const float* masked = Options.Sources.GetSourceBlock(Voice, &Plugin.Mix, Wave, 16);
  for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(masked[i], 0.0f);
  EXPECT_EQ(WaveEntry->Renders, 2);
}

TEST_F(YParameterModulationTest, DriftStatesFollowTheCursor) {
  unsigned short seed[3] = {0xABCD, 0x1234, 0x0000};  // the voice's state, low word first
  // A state pointer holds until the next call (the array may grow).
  const YDriftState a = *Voice.NextDriftState();
  const YDriftState b = *Voice.NextDriftState();
  EXPECT_EQ(Voice.GetDriftStateCount(), 2);
  for (const YDriftState* state : {&a, &b}) {
    EXPECT_EQ(state->Phase, 0.0);
    for (float p : state->P) {
      const uint32_t u = uint32_t(jrand48(seed));
      EXPECT_EQ(p, u == 0xFFFFFFFFu ? 0.0f : float(double(u) / 4294967296.0));
    }
  }
  Voice.BeginBlock();
  Voice.NextDriftState()->Phase = 0.5;
  Voice.BeginBlock();
  EXPECT_EQ(Voice.NextDriftState()->Phase, 0.5) << "the first state again";
  EXPECT_EQ(Voice.GetDriftStateCount(), 2);
  uint64_t state = 0;
  for (int32_t i = 2; i >= 0; --i) state = (state << 16) | seed[i];
  EXPECT_EQ(Voice.GetDriftGenerator(), state);
}

TEST_F(YParameterModulationTest, DriftIsDeterministicBoundedAndSteppedBySpeed) {
  SetDrift(0.8);
  Options.DriftAmount = 0.5;
  const double u = 0.8 * 0.5;
  // Speed 0 at 48 kHz: a new point every 48000 samples.
  YVoiceModulationContext twin(0x1234ABCDull);
  std::vector<float> second(4800);
  std::vector<int32_t> draws;
  for (int32_t block = 0; block < 25; ++block) {
    const uint64_t before = Voice.GetDriftGenerator();
    std::vector<float> out = RenderBlock(4800);
    if (Voice.GetDriftGenerator() != before) draws.push_back(block);
    for (float v : out) {
      EXPECT_LE(std::fabs(v), u + 1e-6);
    }
    twin.BeginBlock();
    Modulation->GetModulationBlock(&twin, second.data(), 4800);
    EXPECT_EQ(out, second) << "same seed, same drift";
  }
  // Block 0 draws the four start points; the phase reaches 1 at samples
  // 48000 and 96000 (blocks 10 and 20).
  EXPECT_EQ(draws, (std::vector<int32_t>{0, 10, 20}));
  EXPECT_EQ(Voice.GetDriftStateCount(), 1);
}

TEST_F(YParameterModulationTest, DriftFollowsTheCatmullRomSpline) {
  SetDrift(1.0);
  Options.DriftAmount = 1.0;
  Options.DriftSpeed = 1.0;    // 16 points per second
  Options.SampleRate = 128.0;  // a point every 8 samples
  Voice.BeginBlock();
  YDriftState start = *Voice.NextDriftState();
  Voice.BeginBlock();
  Voice.NextDriftState()->Phase = 0.0;
  uint64_t generator = Voice.GetDriftGenerator();
  std::vector<float> out = RenderBlock(30);
  long double p[4] = {start.P[0], start.P[1], start.P[2], start.P[3]};
  long double phase = 0.0L;
  for (int32_t i = 0; i < 30; ++i) {
    if (phase >= 1.0L) {
      phase -= 1.0L;
      generator = YRandom::Step(generator);
      const uint32_t u = uint32_t(generator >> 16);
      p[0] = p[1], p[1] = p[2], p[2] = p[3];
      p[3] = u == 0xFFFFFFFFu ? 0.0L : (long double)float(double(u) / 4294967296.0);
    }
    const long double t = phase;
    // The matrix form of the spline through p0..p3, between p1 and p2.
    long double y = 0.5L * (2 * p[1] + (-p[0] + p[2]) * t + (2 * p[0] - 5 * p[1] + 4 * p[2] - p[3]) * t * t +
                            (-p[0] + 3 * p[1] - 3 * p[2] + p[3]) * t * t * t);
    y = std::min(std::max(y, 0.0L), 1.0L);
    EXPECT_NEAR(out[size_t(i)], double((y - 0.5L) * 2.0L), 2e-6) << i;
    phase += 0.125L;
  }
}

// ---- the "MOD" settings form ----

constexpr uint8_t Store = YSettingsArchive::Storing | YSettingsArchive::CurrentNaming;
constexpr uint8_t Load = YSettingsArchive::CurrentNaming;

class YParameterModulationSettingsTest : public YParameterModulationTest {
 protected:
  // A second modulation over the same sources, to load into.
  void SetUp() override {
    YParameterModulationTest::SetUp();
    Other.Mix.EnableModulation(Options.Sources);
    Loaded = static_cast<YParameterModulation*>(Other.Mix.GetModulation());
  }
  void StoreInto(YXmlNode& node) { Modulation->Serialize(YSettingsArchive(Store, node)); }
  void LoadFrom(YXmlNode& node) { Loaded->Serialize(YSettingsArchive(Load, node)); }

  FixturePlugin Other{YString("Other")};
  YParameterModulation* Loaded = nullptr;
};

TEST_F(YParameterModulationSettingsTest, NeutralModulationWritesNothing) {
  YXmlNode root(YString("settings"));
  Plugin.Mix.SerializeModulation(YSettingsArchive(Store, root), YString("#Mix"));
  EXPECT_EQ(root.GetSubItemCount(), 0) << "the empty MOD element is removed";
  EXPECT_EQ(root.GetAttributeCount(), 0);
}

TEST_F(YParameterModulationSettingsTest, RoundTrip) {
  Modulation->Enabled = false;
  Modulation->SetCircular(true);
  Modulation->Domain = YParameterModulation::DomainLinearFrequency;
  SetDepth(0.25);
  Modulation->SetDefaultAnalogDrift(0.1);
  Modulation->GetBlock().Drift.GetDoubleValue().SetDefault(0.0);
  SetSlot(0, 0, Wave, -0.5);
  SetSlot(0, 1, Constant, 0.4, YParameterModulation::OperationAdd);
  Modulation->GetSlot(0, 1).Invert = true;
  Modulation->GetBlock().UpAndDown[0] = true;
  SetSlot(1, 0, Wave2, 1.0);
  YParameterModulation::Slot& curved = Modulation->GetSlot(1, 0);
  curved.EnsureCurve();
  curved.Transformation->Reset(0.2, 0.9);
  curved.TransformationEnabled = true;
  Modulation->TransformationEnabled = true;
  Modulation->OutputCurve.Reset(-0.5, 0.5);

  YXmlNode node(YString("MOD#Mix"));
  StoreInto(node);
  EXPECT_EQ(AttributeLine(node),
            "Enabled=0 Circular=1 Domain=Linear frequency Depth=0.25 Analog=0.1 Count=2 "
            "TransformationEnabled=1");
  ASSERT_NE(node.FindSubItem(YString("R0")), nullptr);
  EXPECT_EQ(AttributeLine(*node.FindSubItem(YString("R0"))),
            "Count=2 UpAndDown=1 src0=Velocity x0=-0.5 src1=Env 1 x1=0.4 op1=Add invert1=1");
  EXPECT_EQ(AttributeLine(*node.FindSubItem(YString("R1"))), "Count=1 src0=Key Enabled=1 Enabled0=1");

  LoadFrom(node);
  EXPECT_FALSE(Loaded->Enabled);
  EXPECT_TRUE(Loaded->IsCircular());
  EXPECT_EQ(Loaded->Domain, YParameterModulation::DomainLinearFrequency);
  EXPECT_DOUBLE_EQ(Loaded->GetDepth(), 0.25);
  EXPECT_DOUBLE_EQ(Loaded->GetAnalogDrift(), 0.1);
  EXPECT_EQ(Loaded->ChainCount, 2);
  EXPECT_EQ(Loaded->SourceCounts[0], 2);
  EXPECT_EQ(Loaded->SourceCounts[1], 1);
  EXPECT_TRUE(Loaded->GetBlock().UpAndDown[0]);
  EXPECT_EQ(Loaded->GetSlot(0, 0).SourceIndex, Wave);
  EXPECT_DOUBLE_EQ(Loaded->GetSlot(0, 0).AmountTarget, -0.5);
  EXPECT_EQ(Loaded->GetSlot(0, 1).SourceIndex, Constant);
  EXPECT_EQ(Loaded->GetSlot(0, 1).Operation, YParameterModulation::OperationAdd);
  EXPECT_TRUE(Loaded->GetSlot(0, 1).Invert);
  EXPECT_DOUBLE_EQ(Loaded->GetSlot(0, 1).AmountTarget, 0.4);
  const YParameterModulation::Slot& loadedCurve = Loaded->GetSlot(1, 0);
  EXPECT_TRUE(loadedCurve.TransformationEnabled);
  ASSERT_NE(loadedCurve.Transformation, nullptr);
  EXPECT_EQ(loadedCurve.Transformation->GetLock(), &loadedCurve.Lock);
  EXPECT_DOUBLE_EQ(loadedCurve.Transformation->GetPoint(1).y, 0.9);
  EXPECT_TRUE(Loaded->TransformationEnabled);
  EXPECT_DOUBLE_EQ(Loaded->OutputCurve.GetPoint(0).y, -0.5);

  // Stored again, the loaded modulation writes the same document.
  YXmlNode again(YString("MOD#Mix"));
  Loaded->Serialize(YSettingsArchive(Store, again));
  EXPECT_EQ(AttributeLine(again), AttributeLine(node));
  EXPECT_EQ(AttributeLine(*again.FindSubItem(YString("R0"))), AttributeLine(*node.FindSubItem(YString("R0"))));
}

TEST_F(YParameterModulationSettingsTest, FewerChainsResetTheRest) {
  for (int32_t c = 0; c < 3; ++c) {
    SetSlot(c, 0, Wave, 0.5);
    SetSlot(c, 1, Constant, 0.5, YParameterModulation::OperationMax);
  }
  YXmlNode node(YString("MOD"));
  node.SetAttribute(YHashedName(YString("Count")), YVariant(int32_t(1)));
  YXmlNode& chain = node.AddSubItem(YString("R0"));
  chain.SetAttribute(YHashedName(YString("Count")), YVariant(int32_t(1)));
  chain.SetAttribute(YHashedName(YString("src0")), YVariant(YString("velocity")));
  Modulation->Serialize(YSettingsArchive(Load, node));
  EXPECT_EQ(Modulation->ChainCount, 1);
  EXPECT_EQ(Modulation->GetSlot(0, 0).SourceIndex, Wave) << "names compare without case";
  EXPECT_DOUBLE_EQ(Modulation->GetSlot(0, 0).AmountTarget, 1.0);
  for (int32_t c = 0; c < 4; ++c) {
    EXPECT_EQ(Modulation->SourceCounts[size_t(c)], c == 0 ? 1 : 0) << c;
    for (int32_t j = c == 0 ? 1 : 0; j < 4; ++j) {
      EXPECT_EQ(Modulation->GetSlot(c, j).SourceIndex, -1) << c << j;
      EXPECT_EQ(Modulation->GetSlot(c, j).Operation, 0) << c << j;
    }
  }
}

TEST_F(YParameterModulationSettingsTest, CountsAreLimitedOnLoad) {
  struct Case {
    int32_t Chains;
    int32_t Sources;
    int32_t ExpectedChains;
    int32_t ExpectedSources;
  } cases[] = {{9, 9, 4, 4}, {-3, 2, 0, 0}, {2, -3, 2, 0}, {1, 4, 1, 4}};
  for (const Case& c : cases) {
    YXmlNode node(YString("MOD"));
    node.SetAttribute(YHashedName(YString("Count")), YVariant(c.Chains));
    for (int32_t i = 0; i < 9; ++i) {
      YXmlNode& chain = node.AddSubItem(YString::FromCString(("R" + std::to_string(i)).c_str()));
      chain.SetAttribute(YHashedName(YString("Count")), YVariant(c.Sources));
    }
    Modulation->Serialize(YSettingsArchive(Load, node));
    EXPECT_EQ(Modulation->ChainCount, c.ExpectedChains) << c.Chains;
    for (int32_t i = 0; i < 4; ++i)
      EXPECT_EQ(Modulation->SourceCounts[size_t(i)], i < c.ExpectedChains ? c.ExpectedSources : 0) << c.Chains;
    // Missing source names load the default "Env 1".
    if (c.ExpectedSources > 0 && c.ExpectedChains > 0) {
      EXPECT_EQ(Modulation->GetSlot(0, 0).SourceIndex, Constant);
    }
  }
}

TEST_F(YParameterModulationSettingsTest, SourceNamesAndEnumerations) {
  struct Case {
    const char* Src;
    const char* Op;
    int32_t ExpectedSource;
    int32_t ExpectedOperation;
  } cases[] = {
      {"Velocity", "aDD", Wave, 1}, {"Note key", "MIN", Wave2, 4}, {"note Velocity", "Bogus", Wave, 0},
      {"Note zzz", "", -1, 0},      {"Nowhere", "Sub", -1, 2},     {"Note ", "Max", -1, 3},
  };
  for (const Case& c : cases) {
    YXmlNode node(YString("MOD"));
    node.SetAttribute(YHashedName(YString("Count")), YVariant(int32_t(1)));
    node.SetAttribute(YHashedName(YString("Domain")), YVariant(YString("linear FREQUENCY")));
    YXmlNode& chain = node.AddSubItem(YString("R0"));
    chain.SetAttribute(YHashedName(YString("Count")), YVariant(int32_t(2)));
    chain.SetAttribute(YHashedName(YString("src1")), YVariant(YString::FromCString(c.Src)));
    chain.SetAttribute(YHashedName(YString("op1")), YVariant(YString::FromCString(c.Op)));
    Modulation->Serialize(YSettingsArchive(Load, node));
    EXPECT_EQ(Modulation->Domain, YParameterModulation::DomainLinearFrequency);
    EXPECT_EQ(Modulation->GetSlot(0, 1).SourceIndex, c.ExpectedSource) << c.Src;
    EXPECT_EQ(Modulation->GetSlot(0, 1).Operation, c.ExpectedOperation) << c.Op;
  }
  // A slot whose index names no entry writes an empty name, and loads back as no source.
  SetSlot(0, 1, 17, 1.0);
  YXmlNode node(YString("MOD"));
  StoreInto(node);
  EXPECT_EQ(Utf8Of(node.FindSubItem(YString("R0"))->GetAttributeText(YHashedName(YString("src1")), YString("?"))), "");
  LoadFrom(node);
  EXPECT_EQ(Loaded->GetSlot(0, 1).SourceIndex, -1);
}

TEST_F(YParameterModulationSettingsTest, EachSlotKeepsItsTransformationSwitch) {
  SetSlot(0, 0, Wave, 1.0);
  SetSlot(0, 1, Wave2, 1.0);
  for (int32_t j = 0; j < 2; ++j) {
    Modulation->GetSlot(0, j).EnsureCurve();
    Modulation->GetSlot(0, j).TransformationEnabled = j == 0;
  }
  YXmlNode node(YString("MOD"));
  StoreInto(node);
  YXmlNode& chain = *node.FindSubItem(YString("R0"));
  EXPECT_TRUE(chain.HasAttribute(YHashedName(YString("Enabled"))));
  LoadFrom(node);
  EXPECT_TRUE(Loaded->GetSlot(0, 0).TransformationEnabled);
  EXPECT_FALSE(Loaded->GetSlot(0, 1).TransformationEnabled);
  // A document of the older form has only the chain's switch: every slot with a curve takes it.
  chain.RemoveAttribute(YHashedName(YString("Enabled0")));
  chain.RemoveAttribute(YHashedName(YString("Enabled1")));
  LoadFrom(node);
  EXPECT_TRUE(Loaded->GetSlot(0, 0).TransformationEnabled);
  EXPECT_TRUE(Loaded->GetSlot(0, 1).TransformationEnabled);
  // A slot without a "Transformation"j element loses its curve.
  chain.RemoveSubItems(YString("Transformation1"));
  LoadFrom(node);
  EXPECT_EQ(Loaded->GetSlot(0, 1).Transformation, nullptr);
  EXPECT_FALSE(Loaded->GetSlot(0, 1).TransformationEnabled);
}

TEST_F(YParameterModulationSettingsTest, OutputCurveWithoutTransformationIsTheIdentity) {
  Loaded->OutputCurve.Reset(0.7, 0.1);
  YXmlNode node(YString("MOD"));
  node.SetAttribute(YHashedName(YString("Depth")), YVariant(0.5));
  LoadFrom(node);
  ASSERT_EQ(Loaded->OutputCurve.GetPointCount(), 2);
  EXPECT_EQ(Loaded->OutputCurve.GetPoint(0).y, 0.0);
  EXPECT_EQ(Loaded->OutputCurve.GetPoint(1).y, 1.0);
  EXPECT_TRUE(Loaded->Enabled) << "a missing Enabled switches it on";
  // Enabled without its element: the empty element leaves the identity line.
  node.SetAttribute(YHashedName(YString("TransformationEnabled")), YVariant(true));
  LoadFrom(node);
  EXPECT_EQ(Loaded->OutputCurve.GetPointCount(), 2);
  EXPECT_EQ(Loaded->OutputCurve.GetPoint(1).y, 1.0);
}

}  // namespace
