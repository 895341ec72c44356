// The saturator module: registration, the variants over what encloses it,
// settings (the product's stored chain, "halfgain", the two clipping
// switches), and the saturation chain against known results (the harmonics
// by a long-double DFT, the compander by its identities).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "TestSignals.h"
#include "XmlAttributes.h"
#include "core/CountingAllocator.h"
#include "modules/ModuleChainRig.h"
#include "modules/YProcessingModules.h"
#include "modules/YSaturator.h"
#include "plugin/EditorWindowTestSupport.h"
#include "plugin/YAudioPluginWithModules.h"
#include "plugin/YModuleType.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace ysaturator_test {

namespace {

constexpr double kRate = 48000.0;

YPluginCreationInfo CreationInfo(const char* product = "SaturatorTests") {
  return YPluginCreationInfo(YString::FromCString(product), YString("Test"));
}

YString FromText(const char* text) { return YString::FromCString(text); }

// A plug-in of a given class that encloses saturators.
class Encloser : public YAudioPlugin {
 public:
  explicit Encloser(const char* className) : YAudioPlugin(CreationInfo()) {
    SetClassName(FromText(className), YString("Test"));
  }
  void SettingsLoaded() override {}
  void RefreshEditorIfPending() override {}
};

// Sets a parameter at once, without a ramp from the previous block.
void Jump(YContinuousParameter& parameter, double number) {
  parameter.GetDoubleValue().SetNumber(number);
  parameter.CommitProcessingValue();
}

// Moves a parameter's processing number as a host change does: the next
// block ramps from the previous value.
void Move(YContinuousParameter& parameter, double number) {
  const YDoubleValue& value = parameter.GetDoubleValue();
  parameter.SetProcessingNormalized((number - value.GetMin()) / (value.GetMax() - value.GetMin()));
}

void Switch(YParameter& parameter, bool on) { parameter.SetNormalized(on ? 1.0 : 0.0); }

// A standalone saturator, set up for 48 kHz and run block by block.
class SaturatorFixture {
 public:
  explicit SaturatorFixture(int32_t channels = 2, int32_t maxBlock = 1024, const char* product = "SaturatorTests")
      : Plugin(YSaturator::Create(CreationInfo(product))) {
    Module().Initialize();
    YSaturator& m = Module();
    m.HostSampleRate = m.InternalSampleRate = kRate;
    m.HostChannels = m.ProcessedChannels = m.ProcessedChannelCount = m.BufferChannelCount = channels;
    m.MaxBlockLength = maxBlock;
    m.Setup();
  }

  YSaturator& Module() { return static_cast<YSaturator&>(*Plugin); }

  // A plain chain: no saturation, harmonics or compander, no anti-aliasing.
  void Plain() {
    Module().Mode.GetSelectionValue().SetIndex(YSaturator::DisabledMode);
    Switch(Module().Antialiasing, false);
    Update();
  }
  // Runs the update hook as the core does before a block.
  void Update() {
    Module().UpdateHook();
    Module().UpdatePending.store(false);
  }

  // Runs one block of the same samples on every channel; returns channel 0.
  std::vector<float> Run(const std::vector<float>& in) {
    const int32_t channels = Module().ProcessedChannelCount;
    Out.assign(size_t(channels), std::vector<float>(in.size(), -7.0f));
    std::vector<const float*> inputs(size_t(channels), in.data());
    std::vector<float*> outputs;
    for (auto& channel : Out) outputs.push_back(channel.data());
    if (Module().UpdatePending.exchange(false)) Module().UpdateHook();
    Module().ProcessBasicPlugin(const_cast<float* const*>(inputs.data()), outputs.data(), int32_t(in.size()));
    return Out[0];
  }

  std::unique_ptr<YAudioPlugin> Plugin;
  std::vector<std::vector<float>> Out;
};

std::vector<float> Sine(size_t n, double cycles, double amplitude) {
  std::vector<float> samples(n);
  for (size_t i = 0; i < n; ++i)
    samples[i] = float(amplitude * std::sin(2.0 * std::numbers::pi * cycles * double(i) / double(n)));
  return samples;
}


float Peak(const std::vector<float>& samples) {
  float peak = 0.0f;
  for (float v : samples) peak = std::max(peak, std::fabs(v));
  return peak;
}

std::string Identifier(const YParameter& parameter) {
  return NarrowAscii(YString::FromString4(parameter.GetIdentifier()));
}

bool Present(const YParameter& parameter) { return !parameter.GetDisplayName(false).IsEmpty(); }

void SetAttribute(YXmlNode& node, const char* name, const YVariant& value) {
  node.SetAttribute(YHashedName(FromText(name)), value);
}

// Marks a settings node as written in the current naming, as the core does.
void MarkCurrent(YXmlNode& node) { SetAttribute(node, "#", YVariant(true)); }

void Load(YSaturator& module, YXmlNode& node) {
  YSettingsArchive loading(0, node);
  module.Store(loading);
}

// ---- registration and variants ----

TEST(YSaturator, RegistersUnderSaturatorAndTheOlderLimiterName) {
  EXPECT_TRUE(RegisterProcessingModuleTypes());
  EXPECT_EQ(FindModuleTypeFactory("Saturator"), &YSaturator::Create);
  YAudioPluginWithModules host(CreationInfo());
  host.RegisterModuleTypes(false);
  const YModuleType* type = host.FindModuleType("Saturator");
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(NarrowAscii(type->Category), "Distortion");
  EXPECT_EQ(NarrowAscii(host.ReplaceModuleName(YString("Limiter"))), "Saturator");
  std::unique_ptr<YAudioPlugin> module = type->CreatePlugin(host.GetCreationInfo());
  ASSERT_NE(dynamic_cast<YSaturator*>(module.get()), nullptr);
  EXPECT_TRUE(module->IsNested());
  EXPECT_EQ(NarrowAscii(module->GetClassName()), "YSaturator");
  EXPECT_EQ(NarrowAscii(module->GetCategory()), "Distortion");
  EXPECT_EQ(NarrowAscii(module->GetName()), "Fennick");
  EXPECT_EQ(NarrowAscii(module->GetFurtherName(0)), "Fennick");
  EXPECT_EQ(NarrowAscii(module->GetFurtherName(1)), "YSaturator");
  EXPECT_FALSE(static_cast<YSaturator&>(*module).IsHalfgain());
  EXPECT_TRUE(static_cast<YSaturator&>(*YSaturator::Create(CreationInfo("The kettleby one"))).IsHalfgain());
}

struct VariantCase {
  const char* Name;
  const char* Encloser;  // null: not enclosed
  uint8_t ShareFlags;    // the enclosing plug-in's inherited options
  bool NoModulation;     // keeps the core from switching the wide range on
  // Expectations.
  double Range;
  bool Ceiling;
  int32_t Modes;
  bool Clipping;
  bool SaturationSwitch;
  bool Compander;
  const char* InputIdentifier;      // "" when absent
  const char* HarmonicsIdentifier;  // "" when absent
  int32_t InputKey;
  int32_t ClipKey;
  double DryWetDefault;
};

class SaturatorVariants : public testing::TestWithParam<VariantCase> {};

TEST_P(SaturatorVariants, ParametersFollowTheEnclosingClassAndOptions) {
  const VariantCase& c = GetParam();
  std::unique_ptr<Encloser> host;
  std::unique_ptr<YAudioPlugin> plugin = YSaturator::Create(CreationInfo());
  auto& m = static_cast<YSaturator&>(*plugin);
  if (c.NoModulation) m.Options.StateFlags = uint8_t(m.Options.StateFlags | YPluginOptions::NoModulation);
  if (c.Encloser != nullptr) {
    host = std::make_unique<Encloser>(c.Encloser);
    host->Options.ShareFlags = c.ShareFlags;
    host->AttachSubPlugin(m, false);
  } else {
    m.Options.ShareFlags = c.ShareFlags;
    m.Initialize();
  }
  const YSaturatorVariant& v = m.GetVariant();
  EXPECT_EQ(v.Ceiling, c.Ceiling);
  EXPECT_EQ(v.HasClipping, c.Clipping);
  EXPECT_EQ(v.HasCompander, c.Compander);
  EXPECT_EQ(v.HasSaturationSwitch, c.SaturationSwitch);

  const YDoubleValue& output = m.OutputGain.GetDoubleValue();
  EXPECT_EQ(output.GetMin(), -c.Range);
  EXPECT_EQ(output.GetMax(), c.Ceiling ? 0.0 : c.Range);
  EXPECT_EQ(NarrowAscii(m.OutputGain.GetDisplayName(false)), c.Ceiling ? "Ceiling" : "Output gain");
  EXPECT_EQ(Identifier(m.OutputGain), "OutputGain");
  EXPECT_EQ(m.DryWet.GetDoubleValue().GetDefault(), c.DryWetDefault);
  EXPECT_EQ(m.Mode.GetSelectionValue().GetCount(), c.Modes);
  EXPECT_EQ(Present(m.InputGain), *c.InputIdentifier != 0);
  EXPECT_EQ(Identifier(m.InputGain), c.InputIdentifier);
  EXPECT_EQ(Identifier(m.HarmonicsGain), c.HarmonicsIdentifier);
  if (Present(m.InputGain)) {
    EXPECT_EQ(m.InputGain.GetDoubleValue().GetMin(), -c.Range);
    EXPECT_EQ(m.InputGain.GetHostOrder(), c.InputKey);
  }
  EXPECT_EQ(Present(m.EnableClipping), c.Clipping);
  EXPECT_EQ(Present(m.ClippingAtEnd), c.Clipping);
  if (c.Clipping) {
    EXPECT_EQ(Identifier(m.EnableClipping), "Clip");
    EXPECT_EQ(Identifier(m.ClippingAtEnd), "ClipAtEnd");
    EXPECT_EQ(m.EnableClipping.GetHostOrder(), c.ClipKey);
    EXPECT_EQ(m.ClippingAtEnd.GetHostOrder(), YSaturator::ClipAtEndKey);
  }
  for (const YParameter* p :
       {static_cast<const YParameter*>(&m.Antialiasing), static_cast<const YParameter*>(&m.HarmonicsPanel),
        static_cast<const YParameter*>(&m.Harmonic2), static_cast<const YParameter*>(&m.Harmonic5)}) {
    EXPECT_EQ(Present(*p), c.SaturationSwitch) << Identifier(*p);
  }
  if (c.SaturationSwitch) {
    EXPECT_EQ(m.HarmonicsGain.GetHostOrder(), YSaturator::HarmonicsKey);
    EXPECT_EQ(m.HarmonicsGain.GetDoubleValue().GetMax(), c.Range);
  }
  for (const YParameter* p :
       {static_cast<const YParameter*>(&m.CompanderPanel), static_cast<const YParameter*>(&m.CompanderRatio),
        static_cast<const YParameter*>(&m.CompanderRelease)}) {
    EXPECT_EQ(Present(*p), c.Compander) << Identifier(*p);
    if (c.Compander) {
      EXPECT_EQ(p->GetHostOrder(), YSaturator::CompanderKey);
    }
  }
  // Output gain and dry/wet never ask for the update hook; the others do.
  EXPECT_EQ(m.OutputGain.GetFlagsA() & YParameter::FlagMarksOwner, 0);
  EXPECT_EQ(m.DryWet.GetFlagsA() & YParameter::FlagMarksOwner, 0);
  EXPECT_NE(m.Threshold.GetFlagsA() & YParameter::FlagMarksOwner, 0);
  EXPECT_NE(m.Mode.GetFlagsA() & YParameter::FlagMarksOwner, 0);
  EXPECT_EQ(m.GetTailLength(), 0);
}

constexpr uint8_t kOption3 = YSaturator::ShortIdentifiersOption;
constexpr uint8_t kOption7 = YSaturator::WideGainOption;

INSTANTIATE_TEST_SUITE_P(
    Variants, SaturatorVariants,
    testing::Values(
        // This product: enclosed by its own plug-in, which passes options 3 and 7.
        VariantCase{"Product", "YXXXPlugin", kOption3 | kOption7, false, 48.0, false, 10, true, true, true, "Gain",
                    "HGain", 0, YSaturator::ClipKey, 1.0},
        VariantCase{"NotEnclosed", nullptr, 0, false, 48.0, false, 10, true, true, true, "Gain", "HGain", 0,
                    YSaturator::ClipKey, 1.0},
        VariantCase{"NarrowRange", nullptr, 0, true, 24.0, false, 10, true, true, true, "Gain", "HGain", 0,
                    YSaturator::ClipKey, 1.0},
        VariantCase{"LimiterMB", "Garrowby", 0, false, 48.0, true, 9, false, false, false, "", "", 0, 0, 0.2},
        VariantCase{"LimiterMBOption3", "Garrowby", kOption3, false, 48.0, true, 9, true, false, false, "", "", 0, 0,
                    0.2},
        VariantCase{"Maximizer", "Brantock", 0, true, 24.0, true, 9, false, false, false, "", "", 0, 0, 0.2},
        VariantCase{"SaturatorMB", "YSaturatorMB", 0, false, 48.0, false, 10, true, true, true, "GainIn", "Gain",
                    YSaturator::InputGainKeyInSaturatorMB, YSaturator::ClipKeyInSaturatorMB, 1.0},
        VariantCase{"SaturatorMBOption3", "YSaturatorMB", kOption3, false, 48.0, false, 10, true, true, true, "Gain",
                    "HGain", YSaturator::InputGainKeyInSaturatorMB, YSaturator::ClipKeyInSaturatorMB, 1.0}),
    [](const testing::TestParamInfo<VariantCase>& info) { return std::string(info.param.Name); });

TEST(YSaturator, ValuesShowTheirTexts) {
  SaturatorFixture f;
  YSaturator& m = f.Module();
  struct Case {
    YContinuousParameter* Parameter;
    double Number;
    const char* Text;
  };
  const Case cases[] = {
      {&m.CompanderRatio, 20.0, "Infinity"}, {&m.CompanderRatio, 4.0, "4.00 : 1"},
      {&m.CompanderRatio, 0.5, "1 : 1.50"},  {&m.InputGain, 6.0, "+6.00 dB"},
      {&m.Threshold, 0.1, "-40.0 dB"},       {&m.DryWet, 0.15, "15.0%"},
      {&m.CompanderAttack, 0.01, "10 ms"},
  };
  for (const Case& c : cases) {
    c.Parameter->GetDoubleValue().SetNumber(c.Number);
    EXPECT_EQ(NarrowAscii(c.Parameter->GetValueText()), c.Text) << c.Number;
  }
  EXPECT_EQ(NarrowAscii(m.CompanderRatio.NormalizedToText(1.0)), "Infinity");
  EXPECT_NEAR(m.CompanderRatio.TextToNormalized(YTextView("4", 1)), 3.0 / 19.0, 1e-12);
  EXPECT_NEAR(m.CompanderRatio.TextToNormalized(YTextView("1 : 1", 5)), 0.0, 1e-12);
  EXPECT_EQ(NarrowAscii(m.Mode.GetValueText()), "Soft 1");
  EXPECT_EQ(NarrowAscii(m.CompanderDryWet.GetDescription()), "");  // no description texts registered
}

// ---- settings ----

TEST(YSaturator, ProductSettingsLoadAndRunSoft3WithTheClipperAfterIt) {
  SaturatorFixture f;
  YSaturator& m = f.Module();
  YXmlNode node;
  MarkCurrent(node);
  SetAttribute(node, "#depth", YVariant(0.15));
  SetAttribute(node, "#evenharmonics", YVariant(0.25));
  SetAttribute(node, "#mode", YVariant(FromText("Soft 3")));
  Load(m, node);
  EXPECT_EQ(m.Mode.GetIndex(), 2);
  EXPECT_DOUBLE_EQ(m.DryWet.GetNumber(), 0.15);
  EXPECT_TRUE(m.UpdatePending.load());

  const std::vector<float> in = Sine(480, 3.0, 2.5);
  f.Run(in);  // the loaded mix ramps in over the first block
  const std::vector<float> out = f.Run(in);
  const YWaveshaper& shaper = m.GetState().Shaper;
  EXPECT_EQ(shaper.GetType(), 2);
  EXPECT_FALSE(shaper.IsAntialiased());  // the even harmonics are above 1e-5
  EXPECT_EQ(shaper.Params.threshold, float(1e-80));
  // 0.85 of the dry 2.5 would pass 1: the clipper after the shaper holds it.
  EXPECT_EQ(Peak(out), 1.0f);
  // Small samples keep the soft curve: (d + 0.25 m^2) 0.15 + v with
  // y = 2v - v^2, d = y - v, m = min(|d|, |y|).
  for (size_t i = 0; i < in.size(); ++i) {
    const double v = in[i];
    if (v < 0.0 || v > 0.4) continue;
    const double y = 2.0 * v - v * v, d = y - v, mm = std::min(std::fabs(d), std::fabs(y));
    EXPECT_NEAR(out[i], (d + 0.25 * mm * mm) * 0.15 + v, 2e-6) << i;
  }
}

TEST(YSaturator, HalfgainModulesDoubleTheInputGainOfOlderSettings) {
  struct Case {
    const char* Product;
    bool WithAttribute;
    double Stored;
    double Loaded;
  };
  const Case cases[] = {
      {"Kettleby", false, 6.0, 12.0}, {"Kettleby", true, 6.0, 6.0}, {"Kettleby", false, 30.0, 48.0},
      {"Kettleby", false, 0.0, 0.0},  {"Other", false, 6.0, 6.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Product << " " << c.WithAttribute << " " << c.Stored);
    SaturatorFixture f(2, 1024, c.Product);
    YXmlNode node;
    MarkCurrent(node);
    if (c.Stored != 0.0) SetAttribute(node, "#Gain", YVariant(c.Stored));
    if (c.WithAttribute) SetAttribute(node, "halfgain", YVariant(int32_t(0)));
    Load(f.Module(), node);
    EXPECT_DOUBLE_EQ(f.Module().InputGain.GetNumber(), c.Loaded);
    EXPECT_DOUBLE_EQ(f.Module().InputGain.GetProcessingNumber(), c.Loaded);
  }
  // Storing writes the attribute, so the module's own settings load unchanged.
  SaturatorFixture f(2, 1024, "Kettleby");
  Jump(f.Module().InputGain, 6.0);
  YXmlNode stored;
  YSettingsArchive storing(YSettingsArchive::Storing, stored);
  f.Module().Store(storing);
  EXPECT_NE(AttributeLine(stored).find("halfgain=0"), std::string::npos) << AttributeLine(stored);
  SaturatorFixture g(2, 1024, "Kettleby");
  Load(g.Module(), stored);
  EXPECT_DOUBLE_EQ(g.Module().InputGain.GetNumber(), 6.0);
}

TEST(YSaturator, ClippingSwitchesSurviveAStoreInEveryCombination) {
  for (bool enable : {false, true}) {
    for (bool atEnd : {false, true}) {
      SCOPED_TRACE(testing::Message() << "enable " << enable << " at end " << atEnd);
      SaturatorFixture f;
      Switch(f.Module().EnableClipping, enable);
      Switch(f.Module().ClippingAtEnd, atEnd);
      YXmlNode node;
      YSettingsArchive storing(YSettingsArchive::Storing, node);
      f.Module().Store(storing);
      // "Clip" is written only when off, "ClipAtEnd" only when on.
      const std::string line = AttributeLine(node);
      EXPECT_EQ(line.find("#Clip=") != std::string::npos, !enable) << line;
      EXPECT_EQ(line.find("#ClipAtEnd=") != std::string::npos, atEnd) << line;
      SaturatorFixture g;
      Load(g.Module(), node);
      EXPECT_EQ(g.Module().EnableClipping.IsOn(), enable);
      EXPECT_EQ(g.Module().ClippingAtEnd.IsOn(), atEnd);
    }
  }
}

TEST(YSaturator, OlderSettingsWithOneClipValueLoadBothSwitchesFromIt) {
  struct Case {
    const char* Clip;  // null: no attribute
    bool Enable;
    bool AtEnd;
  };
  const Case cases[] = {{nullptr, true, false}, {"0", false, false}, {"1", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Clip == nullptr ? "none" : c.Clip);
    SaturatorFixture f;
    Switch(f.Module().ClippingAtEnd, true);  // loading must set it either way
    YXmlNode node;
    MarkCurrent(node);
    if (c.Clip != nullptr) SetAttribute(node, "#Clip", YVariant(int32_t(c.Clip[0] - '0')));
    Load(f.Module(), node);
    EXPECT_EQ(f.Module().EnableClipping.IsOn(), c.Enable);
    EXPECT_EQ(f.Module().ClippingAtEnd.IsOn(), c.AtEnd);
  }
}

// ---- the saturation chain ----

TEST(YSaturator, ParameterChangesAskForTheUpdateHook) {
  SaturatorFixture f;
  YSaturator& m = f.Module();
  m.UpdatePending.store(false);
  Move(m.DryWet, 0.5);
  EXPECT_FALSE(m.UpdatePending.load());
  Move(m.Threshold, 0.5);
  EXPECT_TRUE(m.UpdatePending.exchange(false));
  // A host change of the mode: the value, then the processing side's notice.
  m.Mode.SetNormalized(1.0);
  m.Mode.SetProcessingNormalized(1.0);
  EXPECT_TRUE(m.UpdatePending.load());
  f.Run(std::vector<float>(16, 0.1f));
  EXPECT_FALSE(m.IsSaturationOn());  // the last mode is "Disabled"
}

TEST(YSaturator, DisabledModeSkipsShaperAndClipperButNotTheHarmonics) {
  SaturatorFixture f;
  YSaturator& m = f.Module();
  Jump(m.DryWet, 0.5);
  m.Mode.GetSelectionValue().SetIndex(YSaturator::DisabledMode);
  f.Update();
  const std::vector<float> in = UniformNoise(256, 4, 3.0f);
  EXPECT_EQ(f.Run(in), in);  // neither the shaper nor the clipper ran
  Switch(m.HarmonicsPanel, true);
  Jump(m.HarmonicsGain, 20.0 * std::log10(0.5));
  const std::vector<float> out = f.Run(in);
  for (size_t i = 0; i < in.size(); ++i) EXPECT_NEAR(out[i], 0.5f * in[i], 1e-6) << i;
}

TEST(YSaturator, TheDisplayLevelFollowsThePeakWhileAnEditorIsOpen) {
  SaturatorFixture f;
  YSaturator& m = f.Module();
  f.Plain();
  const std::vector<float> in = Sine(200, 2.0, 0.5);
  f.Run(in);
  EXPECT_EQ(m.GetDisplayLevel(), 0.0);  // no editor
  FakeEditorWindow editor;
  m.BorrowedEditorWindow = &editor;
  f.Run(in);
  EXPECT_NEAR(m.GetDisplayLevel(), 0.8 * 0.5, 1e-6);
  f.Run(in);
  EXPECT_NEAR(m.GetDisplayLevel(), 0.2 * 0.4 + 0.8 * 0.5, 1e-6);
  m.BorrowedEditorWindow = nullptr;
}

TEST(YSaturator, AMovingMixRampsSampleBySample) {
  SaturatorFixture f;
  YSaturator& m = f.Module();
  Switch(m.Antialiasing, false);
  Jump(m.EvenHarmonics, 0.0);
  Move(m.DryWet, 0.0);  // from 1 to 0 over the next block
  constexpr int32_t n = 200;
  const std::vector<float> in = UniformNoise(n, 9, 0.9f);
  const std::vector<float> out = f.Run(in);
  for (int32_t i = 0; i < n; ++i) {
    // Soft 1 without a knee: sin(pi/2 v); the mix falls by 1/n per sample.
    const double v = in[size_t(i)];
    const double shaped = std::sin(std::numbers::pi / 2.0 * v);
    const double mix = 1.0 - double(i) / n;
    EXPECT_NEAR(out[size_t(i)], v + (shaped - v) * mix, 3e-6) << i;
  }
  // The next block is dry.
  EXPECT_EQ(f.Run(in), in);
}

// A moving mix keeps the anti-aliased curves; moving even harmonics leave them
// for the block.
TEST(YSaturator, OnlyMovingEvenHarmonicsTurnAntialiasingOff) {
  SaturatorFixture f;
  YSaturator& m = f.Module();
  Jump(m.EvenHarmonics, 0.0);
  f.Update();
  const std::vector<float> in = UniformNoise(64, 1, 0.8f);
  Move(m.DryWet, 0.5);
  f.Run(in);
  EXPECT_TRUE(m.GetState().Shaper.IsAntialiased());
  Move(m.EvenHarmonics, 1e-6);
  f.Run(in);
  EXPECT_FALSE(m.GetState().Shaper.IsAntialiased());
  f.Run(in);  // settled below 1e-5 again
  EXPECT_TRUE(m.GetState().Shaper.IsAntialiased());
}

TEST(YSaturator, InputGainRampsOverTheBlockIntoTheShaper) {
  SaturatorFixture f;
  YSaturator& m = f.Module();
  m.Mode.GetSelectionValue().SetIndex(kShaperSoft3);
  Jump(m.EvenHarmonics, 0.0);
  Switch(m.Antialiasing, false);
  f.Update();
  Move(m.InputGain, 20.0 * std::log10(2.0));
  constexpr int32_t n = 100;
  const std::vector<float> in(n, 0.25f);
  const std::vector<float> out = f.Run(in);
  for (int32_t i = 0; i < n; ++i) {
    const double v = 0.25 * (1.0 + double(i) / n);
    EXPECT_NEAR(out[size_t(i)], 2.0 * v - v * v, 2e-6) << i;
  }
}

TEST(YSaturator, HarmonicsOfTheSecondOrderFollowTheirIdentity) {
  SaturatorFixture f;
  YSaturator& m = f.Module();
  f.Plain();
  Switch(m.HarmonicsPanel, true);
  Jump(m.Harmonic2, 1.0);
  constexpr size_t n = 512;
  constexpr size_t k = 8;
  const std::vector<float> in = Sine(n, double(k), 1.0);
  const std::vector<float> out = f.Run(in);
  // sin + 2 sin^2 = 1 + sin - cos(2 phase): DC 1, amplitude 1 at bins k and 2k.
  for (size_t bin = 0; bin < n / 2; ++bin) {
    long double re = 0.0L, im = 0.0L;
    for (size_t i = 0; i < n; ++i) {
      const long double phase = 2.0L * std::numbers::pi_v<long double> * (long double)(bin * i) / n;
      re += out[i] * std::cos(phase);
      im -= out[i] * std::sin(phase);
    }
    const double amplitude = double(std::sqrt(re * re + im * im) / n * (bin == 0 ? 1.0L : 2.0L));
    const double expected = bin == 0 || bin == k || bin == 2 * k ? 1.0 : 0.0;
    EXPECT_NEAR(amplitude, expected, 2e-6) << "bin " << bin;
  }
  const std::vector<float> silence(n, 0.0f);
  EXPECT_EQ(f.Run(silence), silence);
}

// Where the clip runs: after the saturation (then the harmonics may pass 1)
// or at the end, and not at all with clipping disabled.
TEST(YSaturator, ClippingRunsWhereItsSwitchesPlaceIt) {
  struct Case {
    bool Enable;
    bool AtEnd;
    bool Harmonics;
    float Peak;
  };
  // A sine of amplitude 3 at mix 0.5 through Soft 1: 0.5 (1 - 3) + 3 = 2 at
  // its top; the harmonics then double whatever comes.
  const Case cases[] = {
      {true, false, false, 1.0f}, {true, true, false, 1.0f}, {false, false, false, 2.0f}, {false, true, false, 2.0f},
      {true, false, true, 2.0f},  {true, true, true, 1.0f},  {false, true, true, 4.0f},
  };
  const std::vector<float> in = Sine(400, 1.0, 3.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "enable " << c.Enable << " at end " << c.AtEnd << " harmonics " << c.Harmonics);
    SaturatorFixture f;
    YSaturator& m = f.Module();
    Jump(m.DryWet, 0.5);
    Jump(m.EvenHarmonics, 0.0);
    Switch(m.Antialiasing, false);
    Switch(m.EnableClipping, c.Enable);
    Switch(m.ClippingAtEnd, c.AtEnd);
    Switch(m.HarmonicsPanel, c.Harmonics);
    Jump(m.HarmonicsGain, 20.0 * std::log10(2.0));
    EXPECT_NEAR(Peak(f.Run(in)), c.Peak, 1e-5);
  }
}

TEST(YSaturator, CompanderWithoutWetIsAnIdentity) {
  SaturatorFixture f;
  YSaturator& m = f.Module();
  f.Plain();
  Switch(m.CompanderPanel, true);
  Jump(m.CompanderDryWet, 0.0);
  f.Update();
  ASSERT_TRUE(m.IsCompanderOn());
  const std::vector<float> in = UniformNoise(1024, 12, 1.0f);
  const std::vector<float> out = f.Run(in);
  for (size_t i = 0; i < in.size(); ++i) ASSERT_NEAR(out[i], in[i], 1e-7) << i;
  const float* gains = m.GetState().GetGainBlock(0);
  for (int32_t i = 0; i < 1024; ++i) ASSERT_NEAR(gains[i], 1.0f, 1e-7) << i;
}

TEST(YSaturator, CompanderRestoresWhatItCompressed) {
  // Ratio 4 above -40 dB: a sine 20 dB louder gets about 15 dB less gain (the
  // curve is interpolated between its points in the square-root domain).
  std::vector<double> gains;
  for (double amplitude : {1.0, 0.1}) {
    SaturatorFixture f(2, 4800);
    YSaturator& m = f.Module();
    f.Plain();
    Switch(m.CompanderPanel, true);
    Jump(m.CompanderRatio, 4.0);
    f.Update();
    const std::vector<float> in = Sine(4800, 100.0, amplitude);
    for (int32_t block = 0; block < 3; ++block) {
      const std::vector<float> out = f.Run(in);
      for (size_t i = 0; i < in.size(); ++i) ASSERT_NEAR(out[i], in[i], 1e-6 * amplitude) << i;
    }
    gains.push_back(m.GetState().GetGainBlock(0)[4000]);
  }
  EXPECT_NEAR(20.0 * std::log10(gains[0] / gains[1]), -15.0, 2.0);
}

TEST(YSaturator, InfiniteRatioHoldsEveryLoudLevelAtOne) {
  // Steady levels above the threshold come out of the compression equal.
  std::vector<double> compressed;
  for (float level : {0.25f, 0.5f, 1.0f}) {
    SaturatorFixture f(2, 4096);
    YSaturator& m = f.Module();
    f.Plain();
    Switch(m.CompanderPanel, true);
    f.Update();
    const std::vector<float> in(4096, level);
    for (int32_t block = 0; block < 8; ++block) f.Run(in);
    compressed.push_back(double(level) * m.GetState().GetGainBlock(0)[4095]);
  }
  EXPECT_NEAR(compressed[1], compressed[0], 1e-4 * compressed[0]);
  EXPECT_NEAR(compressed[2], compressed[0], 1e-4 * compressed[0]);
}

TEST(YSaturator, AZeroGainRestoresToSilence) {
  SaturatorFixture f;
  YSaturator& m = f.Module();
  f.Plain();
  Switch(m.CompanderPanel, true);
  f.Update();
  // A detector that gives 0 everywhere.
  m.GetDetector().DryGain = 0.0;
  m.GetDetector().WetGain = 0.0;
  const std::vector<float> out = f.Run(UniformNoise(256, 2, 1.0f));
  for (float v : out) ASSERT_EQ(v, 0.0f);
}

TEST(YSaturator, OutputGainAndCeilingFollowTheChain) {
  SaturatorFixture f;
  f.Plain();
  Jump(f.Module().OutputGain, 20.0 * std::log10(0.5));
  const std::vector<float> in = UniformNoise(128, 6, 1.0f);
  const std::vector<float> out = f.Run(in);
  for (size_t i = 0; i < in.size(); ++i) EXPECT_NEAR(out[i], 0.5f * in[i], 1e-7) << i;
  // In the limiter style the output gain is the core limiter's ceiling too.
  Encloser host("Garrowby");
  std::unique_ptr<YAudioPlugin> plugin = YSaturator::Create(CreationInfo());
  auto& limiter = static_cast<YSaturator&>(*plugin);
  host.AttachSubPlugin(limiter, false);
  EXPECT_EQ(limiter.LimiterCeiling, 1.0);
  limiter.HostSampleRate = limiter.InternalSampleRate = kRate;
  limiter.HostChannels = limiter.ProcessedChannels = limiter.ProcessedChannelCount = 2;
  limiter.Setup();
  Jump(limiter.OutputGain, -6.0);
  std::vector<float> left = in, right = in;
  float* buffers[] = {left.data(), right.data()};
  limiter.ProcessBasicPlugin(buffers, buffers, int32_t(in.size()));
  EXPECT_NEAR(limiter.GetLimiterCeiling(), std::pow(10.0, -6.0 / 20.0), 1e-12);
}

// An output gain coming back to 0 dB ramps there in amplitude over the block
// (the stage leaves a block alone only once no ramp is left), then leaves
// the next block at the level the chain gave it.
TEST(YSaturator, OutputGainReturningToZeroDecibelsRampsThere) {
  SaturatorFixture f;
  f.Plain();
  Jump(f.Module().OutputGain, 20.0 * std::log10(0.5));
  const std::vector<float> in = UniformNoise(128, 7, 1.0f);
  f.Run(in);
  Move(f.Module().OutputGain, 0.0);
  const std::vector<float> ramp = f.Run(in);
  const double n = double(in.size());
  for (size_t i = 0; i < in.size(); ++i) EXPECT_NEAR(ramp[i], in[i] * (0.5 + 0.5 * double(i) / n), 1e-6) << i;
  const std::vector<float> next = f.Run(in);
  for (size_t i = 0; i < in.size(); ++i) EXPECT_NEAR(next[i], in[i], 1e-7) << i;
}

TEST(YSaturator, LongBlocksRunInPiecesAndChannelsBeyondTheSetUpPassThrough) {
  SaturatorFixture longBlocks(2, 256);
  SaturatorFixture reference(2, 2048);
  for (SaturatorFixture* f : {&longBlocks, &reference}) {
    f->Module().Mode.GetSelectionValue().SetIndex(kShaperClip1);
    Switch(f->Module().CompanderPanel, true);
    f->Update();
  }
  const std::vector<float> in = UniformNoise(1000, 13, 1.0f);
  EXPECT_EQ(longBlocks.Run(in), reference.Run(in));
}

TEST(YSaturator, RunsInAModularChainByItsTypeName) {
  ModuleChainRig chain(CreationInfo());
  auto* placed = dynamic_cast<YSaturator*>(chain.PlaceModule("Saturator"));
  ASSERT_NE(placed, nullptr);
  YSaturator& module = *placed;
  EXPECT_TRUE(module.GetVariant().Standalone);
  EXPECT_EQ(module.GetState().GetChannelCount(), 2);
  EXPECT_GE(module.GetState().GetBlockLength(), 256);

  // Soft 3 at full mix without even harmonics or anti-aliasing: 2v - v^2.
  module.Mode.GetSelectionValue().SetIndex(kShaperSoft3);
  module.Antialiasing.SetNormalized(0.0);
  Jump(module.EvenHarmonics, 0.0);
  module.UpdatePending.store(true);
  const std::vector<float> in = UniformNoise(256, 21, 0.9f);
  std::vector<float> outLeft(256), outRight(256);
  const float* inputs[] = {in.data(), in.data()};
  float* outputs[] = {outLeft.data(), outRight.data()};
  chain.Plugin.ProcessBasicPlugin(const_cast<float* const*>(inputs), outputs, 256);
  for (size_t i = 0; i < in.size(); ++i) {
    const double v = std::fabs(in[i]);
    EXPECT_NEAR(outLeft[i], std::copysign(2.0 * v - v * v, in[i]), 2e-6) << i;
    EXPECT_EQ(outRight[i], outLeft[i]) << i;
  }
}

TEST(YSaturator, CompanderRebuildsInTheUpdateHookAllocateNothingAfterSetUp) {
  // Each of the compander's parameters moved as automation moves it: the
  // update hook before the next block rebuilds the curve and reconfigures the
  // detector on the audio thread.
  SaturatorFixture f(2, 512);
  YSaturator& m = f.Module();
  Switch(m.CompanderPanel, true);
  f.Update();
  struct Case {
    YContinuousParameter* parameter;
    double number;
  } const cases[] = {
      {&m.CompanderRatio, 4.0},      {&m.CompanderRatio, 20.0},    {&m.CompanderRatio, 1.5},
      {&m.CompanderThreshold, 0.02}, {&m.CompanderThreshold, 0.8}, {&m.CompanderDryWet, 0.4},
      {&m.CompanderOutput, 12.0},    {&m.CompanderAttack, 0.2},    {&m.CompanderRelease, 2.0},
  };
  const std::vector<float> in = UniformNoise(512, 41, 0.7f);
  std::vector<float> left(512), right(512);
  const float* inputs[] = {in.data(), in.data()};
  float* outputs[] = {left.data(), right.data()};
  m.ProcessBasicPlugin(const_cast<float* const*>(inputs), outputs, 512);
  YDynamicsDetector& detector = m.GetDetector();
  // What the configuration leaves in the detector: gains, times and the curve.
  const auto snapshot = [&detector] {
    return std::vector<double>{detector.Mix,
                               detector.OutputGain,
                               detector.AttackCoefficient,
                               detector.ReleaseCoefficient,
                               detector.GainCurve.GetValue(0.3),
                               detector.GainCurve.GetValue(0.05)};
  };
  for (const Case& c : cases) {
    const std::string name = Identifier(*c.parameter) + " " + std::to_string(c.number);
    const std::vector<double> before = snapshot();
    Move(*c.parameter, c.number);
    CountingAllocator::Scope scope;
    f.Update();
    m.ProcessBasicPlugin(const_cast<float* const*>(inputs), outputs, 512);
    EXPECT_EQ(scope.Allocations(), 0) << name;
    EXPECT_EQ(scope.Releases(), 0) << name;
    EXPECT_NE(snapshot(), before) << name << ": the detector was reconfigured";
  }
}

TEST(YSaturator, BlockPathAllocatesNothing) {
  SaturatorFixture f(2, 512);
  YSaturator& m = f.Module();
  m.Mode.GetSelectionValue().SetIndex(kShaperClip2);
  Switch(m.HarmonicsPanel, true);
  Jump(m.Harmonic3, 0.5);
  Switch(m.CompanderPanel, true);
  Switch(m.ClippingAtEnd, true);
  f.Update();
  std::vector<float> left = UniformNoise(2048, 8, 1.0f), right = UniformNoise(2048, 9, 1.0f);
  float* buffers[] = {left.data(), right.data()};
  CountingAllocator::Scope scope;
  for (int32_t block = 0; block < 8; ++block) {
    // Ramps in every block; the last blocks are longer than set-up prepared.
    const double x = block % 2 == 0 ? 0.25 : 0.75;
    for (YContinuousParameter* p :
         {static_cast<YContinuousParameter*>(&m.DryWet), static_cast<YContinuousParameter*>(&m.InputGain),
          static_cast<YContinuousParameter*>(&m.EvenHarmonics), static_cast<YContinuousParameter*>(&m.OutputGain)}) {
      p->SetProcessingNormalized(x);
    }
    m.ProcessBasicPlugin(buffers, buffers, block < 6 ? 512 : 2048);
  }
  EXPECT_EQ(scope.Allocations(), 0);
}

}  // namespace

}  // namespace ysaturator_test
