// The volume and panorama module: its registration and parameters, and its
// block path against closed forms (the pan and width matrices come from
// dsp/data/StereoReference.h, computed in Python).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <atomic>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "XmlAttributes.h"
#include "core/CountingAllocator.h"
#include "dsp/data/StereoReference.h"
#include "modules/ModuleChainRig.h"
#include "modules/YProcessingModules.h"
#include "modules/YSFVolumePanorama.h"
#include "plugin/YAudioPluginModular.h"
#include "plugin/YAudioPluginWithModules.h"
#include "plugin/YModuleType.h"
#include "plugin/YSignalOperations.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

YPluginCreationInfo CreationInfo() { return YPluginCreationInfo(YString("VolPanTests"), YString("Test")); }

// An initialised module with its channel count set and two channels of
// buffers, run block by block through its block path.
class VolPanFixture {
 public:
  explicit VolPanFixture(int32_t channels = 2) : Plugin(YSFVolumePanorama::Create(CreationInfo())) {
    Module().Initialize();
    Module().ProcessedChannelCount = channels;
  }

  YSFVolumePanorama& Module() { return static_cast<YSFVolumePanorama&>(*Plugin); }

  // Sets a parameter at once, without a ramp from the previous block.
  static void Jump(YContinuousParameter& parameter, double number) {
    parameter.GetDoubleValue().SetNumber(number);
    parameter.CommitProcessingValue();
  }
  // Moves a parameter's processing number as a host change does: the next
  // block ramps from the previous value.
  static void Move(YContinuousParameter& parameter, double number) {
    const YDoubleValue& value = parameter.GetDoubleValue();
    parameter.SetProcessingNormalized((number - value.GetMin()) / (value.GetMax() - value.GetMin()));
  }

  // Runs one block from left and right into the outputs.
  void Run(const std::vector<float>& left, const std::vector<float>& right) {
    OutLeft.assign(left.size(), -7.0f);
    OutRight.assign(right.size(), -7.0f);
    const float* in[] = {left.data(), right.data()};
    float* out[] = {OutLeft.data(), OutRight.data()};
    Module().ProcessBasicPlugin(const_cast<float* const*>(in), out, int32_t(left.size()));
  }

  std::unique_ptr<YAudioPlugin> Plugin;
  std::vector<float> OutLeft;
  std::vector<float> OutRight;
};

std::vector<float> Noise(size_t n, uint32_t seed) {
  std::mt19937 random(seed);
  std::normal_distribution<float> value(0.0f, 0.3f);
  std::vector<float> samples(n);
  for (float& v : samples) v = value(random);
  return samples;
}

double Power(const std::vector<float>& samples) {
  double sum = 0.0;
  for (float v : samples) sum += double(v) * v;
  return sum / double(samples.size());
}

// Runs a left and a right impulse and compares the stereo matrix the block
// gives: left' = LL left + LR right, right' = RL left + RR right.
void ExpectMatrix(VolPanFixture& f, double ll, double lr, double rl, double rr, double tolerance) {
  f.Run({1.0f, 0.0f}, {0.0f, 1.0f});
  EXPECT_NEAR(f.OutLeft[0], ll, tolerance);
  EXPECT_NEAR(f.OutLeft[1], lr, tolerance);
  EXPECT_NEAR(f.OutRight[0], rl, tolerance);
  EXPECT_NEAR(f.OutRight[1], rr, tolerance);
}

// ---- registration and parameters ----

TEST(YSFVolumePanorama, RegistersItsFactoryUnderTheTypesMainName) {
  EXPECT_TRUE(RegisterProcessingModuleTypes());
  EXPECT_TRUE(RegisterProcessingModuleTypes());  // again: nothing changes
  EXPECT_EQ(FindModuleTypeFactory("VolPan"), &YSFVolumePanorama::Create);

  YAudioPluginWithModules host(CreationInfo());
  host.RegisterModuleTypes(false);
  for (const char* name : {"Volume & Panorama", "VolPan"}) {
    const YModuleType* type = host.FindModuleType(YTextView(name, int32_t(std::strlen(name))));
    ASSERT_NE(type, nullptr) << name;
    std::unique_ptr<YAudioPlugin> module = type->CreatePlugin(host.GetCreationInfo());
    ASSERT_NE(dynamic_cast<YSFVolumePanorama*>(module.get()), nullptr) << name;
    EXPECT_TRUE(module->IsNested());
    EXPECT_EQ(NarrowAscii(module->GetClassName()), "YSFVolumePanorama");
    EXPECT_EQ(NarrowAscii(module->GetCategory()), "Filter");
  }
}

TEST(YSFVolumePanorama, ParametersHaveTheirRangesDefaultsAndNames) {
  VolPanFixture f;
  YSFVolumePanorama& m = f.Module();
  struct Row {
    YContinuousParameter* Parameter;
    const char* Identifier;
    const char* DisplayName;
    double Min, Max, Default, Origin;
    uint8_t HighFlagsA;
  };
  // Bits 6 and 7 of option byte A (0xd8 after construction): bit 6 (a change
  // asks for the update hook) is cleared on all, bit 7 on all but the widening.
  const Row rows[] = {
      {&m.Volume, "Volume", "Volume", 0.0, 1.0, 1.0, 0.0, 0x00},
      {&m.OutputGain, "Gain", "Gain", -24.0, 24.0, 0.0, 0.5, 0x00},
      {&m.Panorama, "Panorama", "Panorama", -1.0, 1.0, 0.0, 0.5, 0x00},
      {&m.PanoramaLaw, "PanoramaLaw", "Panorama law", -12.0, 12.0, 6.0, 0.5, 0x00},
      {&m.GainLeft, "GainLeft", "Gain left", -24.0, 24.0, 0.0, 0.5, 0x00},
      {&m.GainRight, "GainRight", "Gain right", -24.0, 24.0, 0.0, 0.5, 0x00},
      {&m.Widening, "Widening", "Widening", -1.0, 2.0, 0.0, 1.0 / 3.0, 0x80},
  };
  // The core's own parameters come first, then the module's seven.
  const int32_t first = m.GetParameters().GetCount() - int32_t(std::size(rows));
  ASSERT_GE(first, 0);
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    const YDoubleValue& value = row.Parameter->GetDoubleValue();
    EXPECT_EQ(m.GetParameters()[first + int32_t(i)], row.Parameter) << "panel order " << i;
    EXPECT_EQ(NarrowAscii(YString::FromString4(row.Parameter->GetIdentifier())), row.Identifier);
    EXPECT_EQ(NarrowAscii(row.Parameter->GetDisplayName(false)), row.DisplayName);
    EXPECT_EQ(value.GetMin(), row.Min) << row.Identifier;
    EXPECT_EQ(value.GetMax(), row.Max) << row.Identifier;
    EXPECT_EQ(value.GetDefault(), row.Default) << row.Identifier;
    EXPECT_EQ(value.GetNumber(), row.Default) << row.Identifier;
    EXPECT_EQ(row.Parameter->GetProcessingNumber(), row.Default) << row.Identifier;
    EXPECT_NEAR(value.GetOriginNormalized(), row.Origin, 1e-15) << row.Identifier;
    EXPECT_DOUBLE_EQ(value.GetInc(), (row.Max - row.Min) * 2.5e-4) << row.Identifier;
    EXPECT_DOUBLE_EQ(value.GetMaxInc(), (row.Max - row.Min) * 2.5e-3) << row.Identifier;
    EXPECT_EQ(row.Parameter->GetFlagsA() & 0xc0, row.HighFlagsA) << row.Identifier;
  }
  // The second name shows where a control asks for it.
  m.OutputGain.SetFlagsC(uint8_t(m.OutputGain.GetFlagsC() | YParameterBase::FlagSecondName));
  EXPECT_EQ(NarrowAscii(m.OutputGain.GetDisplayName(true)), "Output");
  EXPECT_EQ(NarrowAscii(m.Volume.GetDescription()), "<name>Volume</name> controls the output level.");
  EXPECT_EQ(NarrowAscii(m.Widening.GetDescription()), "");  // no description texts registered
  EXPECT_EQ(m.GetTailLength(), 0);
}

TEST(YSFVolumePanorama, ValuesShowTheirTexts) {
  VolPanFixture f;
  YSFVolumePanorama& m = f.Module();
  struct Case {
    YContinuousParameter* Parameter;
    double Number;
    const char* Text;
  };
  const Case cases[] = {
      {&m.Volume, 0.5, "-12.0 dB"},  // an amplitude of 0.25
      {&m.Volume, 0.0, "silence"},  {&m.Volume, 1.0, "0.00 dB"},     {&m.OutputGain, 3.0, "+3.00 dB"},
      {&m.Panorama, 0.0, "center"}, {&m.Panorama, -0.3, "30% left"}, {&m.Panorama, 1.0, "100% right"},
      {&m.Widening, -1.0, "Mono"},  {&m.Widening, 0.5, "50.0%"},     {&m.Widening, 2.0, "200.0%"},
  };
  for (const Case& c : cases) {
    c.Parameter->GetDoubleValue().SetNumber(c.Number);
    EXPECT_EQ(NarrowAscii(c.Parameter->GetValueText()), c.Text) << c.Number;
  }
  EXPECT_EQ(NarrowAscii(m.Widening.NormalizedToText(0.0)), "Mono");
  EXPECT_EQ(NarrowAscii(m.Widening.NormalizedToText(0.5)), "50.0%");
  // Typed texts are percent.
  EXPECT_NEAR(m.Panorama.TextToNormalized(YTextView("-50", 3)), 0.25, 1e-12);
  EXPECT_NEAR(m.Widening.TextToNormalized(YTextView("200", 3)), 1.0, 1e-12);
}

TEST(YSFVolumePanorama, StoresOnlyParametersThatLeftTheirDefaults) {
  VolPanFixture f;
  YXmlNode untouched;
  YSettingsArchive storing(YSettingsArchive::Storing, untouched);
  f.Module().Store(storing);
  EXPECT_EQ(AttributeLine(untouched).find("#Gain"), std::string::npos) << AttributeLine(untouched);
  f.Module().OutputGain.GetDoubleValue().SetNumber(3.0);
  YXmlNode changed;
  YSettingsArchive again(YSettingsArchive::Storing, changed);
  f.Module().Store(again);
  EXPECT_NE(AttributeLine(changed).find("#Gain=3"), std::string::npos) << AttributeLine(changed);
}

TEST(YSFVolumePanorama, RunsInAModularChainByItsTypeName) {
  ModuleChainRig rig(CreationInfo());
  YAudioPluginModular& plugin = rig.Plugin;
  auto* placed = dynamic_cast<YSFVolumePanorama*>(rig.PlaceModule("Volume & Panorama"));
  ASSERT_NE(placed, nullptr);
  YSFVolumePanorama& module = *placed;

  const std::vector<float> left = Noise(256, 21), right = Noise(256, 22);
  std::vector<float> outLeft(256), outRight(256);
  const float* inputs[] = {left.data(), right.data()};
  float* outputs[] = {outLeft.data(), outRight.data()};
  plugin.ProcessBasicPlugin(const_cast<float* const*>(inputs), outputs, 256);
  EXPECT_EQ(outLeft, left);
  EXPECT_EQ(outRight, right);

  // Full pan to the right with the plain law: the left channel moves over.
  VolPanFixture::Jump(module.Panorama, 1.0);
  plugin.ProcessBasicPlugin(const_cast<float* const*>(inputs), outputs, 256);
  for (size_t i = 0; i < 256; ++i) {
    EXPECT_EQ(outLeft[i], 0.0f) << i;
    EXPECT_NEAR(outRight[i], left[i] + right[i], 1e-6) << i;
  }
}

// ---- block path ----

TEST(YSFVolumePanorama, DefaultsPassAudioBitForBit) {
  VolPanFixture f;
  const std::vector<float> left = Noise(512, 1);
  const std::vector<float> right = Noise(512, 2);
  f.Run(left, right);
  EXPECT_EQ(f.OutLeft, left);
  EXPECT_EQ(f.OutRight, right);
  // In place as well.
  std::vector<float> l = left, r = right;
  float* buffers[] = {l.data(), r.data()};
  f.Module().ProcessBasicPlugin(buffers, buffers, 512);
  EXPECT_EQ(l, left);
  EXPECT_EQ(r, right);
}

TEST(YSFVolumePanorama, OneChannelTakesOnlyGainVolumeAndLeftTrim) {
  VolPanFixture f(1);
  YSFVolumePanorama& m = f.Module();
  VolPanFixture::Jump(m.OutputGain, -6.0);
  VolPanFixture::Jump(m.Volume, 0.5);
  VolPanFixture::Jump(m.GainLeft, 12.0);
  VolPanFixture::Jump(m.GainRight, -24.0);
  VolPanFixture::Jump(m.Panorama, 1.0);
  VolPanFixture::Jump(m.Widening, 2.0);
  const std::vector<float> in = Noise(256, 3);
  f.Run(in, in);
  const double gain = std::pow(10.0, 6.0 / 20.0) * 0.25;
  for (size_t i = 0; i < in.size(); ++i) EXPECT_NEAR(f.OutLeft[i], in[i] * gain, 1e-6) << i;
  for (float v : f.OutRight) EXPECT_EQ(v, -7.0f);  // the second channel is not touched
}

TEST(YSFVolumePanorama, PanAndLawFollowTheirClosedForms) {
  for (const PanReference& r : PanReferences) {
    SCOPED_TRACE(testing::Message() << "pan " << r.Pan << ", law " << r.Law);
    VolPanFixture f;
    VolPanFixture::Jump(f.Module().Panorama, r.Pan);
    VolPanFixture::Jump(f.Module().PanoramaLaw, r.Law);
    ExpectMatrix(f, r.LL, r.LR, r.RL, r.RR, 1e-6);
  }
}

TEST(YSFVolumePanorama, PanRampsFromThePreviousBlocksPosition) {
  VolPanFixture f;
  VolPanFixture::Jump(f.Module().Panorama, -1.0);
  VolPanFixture::Move(f.Module().Panorama, 1.0);
  constexpr int32_t n = 64;
  const std::vector<float> ones(n, 1.0f);
  f.Run(ones, ones);
  for (int32_t i = 0; i < n; ++i) {
    // Sample i pans to -1 + 2i/n; with both inputs 1 the outputs are 1 -+ p.
    const double p = -1.0 + 2.0 * i / n;
    EXPECT_NEAR(f.OutLeft[size_t(i)], 1.0 - p, 1e-5) << i;
    EXPECT_NEAR(f.OutRight[size_t(i)], 1.0 + p, 1e-5) << i;
  }
  // The next block starts at +1 and stays there.
  f.Run(ones, ones);
  for (int32_t i = 0; i < n; ++i) {
    EXPECT_EQ(f.OutLeft[size_t(i)], 0.0f) << i;
    EXPECT_EQ(f.OutRight[size_t(i)], 2.0f) << i;
  }
}

TEST(YSFVolumePanorama, WideningFollowsItsClosedForm) {
  for (const WidthReference& r : WidthReferences) {
    SCOPED_TRACE(testing::Message() << "widening " << r.Widening);
    VolPanFixture f;
    VolPanFixture::Jump(f.Module().Widening, r.Widening);
    // The compensation uses the processor's reciprocal square root estimate
    // refined once.
    ExpectMatrix(f, r.LL, r.LR, r.RL, r.RR, 1e-5);
  }
}

TEST(YSFVolumePanorama, WideningKeepsThePowerOfUncorrelatedNoise) {
  const std::vector<float> left = Noise(48000, 11);
  const std::vector<float> right = Noise(48000, 12);
  const double before = Power(left) + Power(right);
  for (double d = -1.0; d <= 2.0; d += 0.125) {
    VolPanFixture f;
    VolPanFixture::Jump(f.Module().Widening, d);
    f.Run(left, right);
    const double change = 10.0 * std::log10((Power(f.OutLeft) + Power(f.OutRight)) / before);
    EXPECT_LT(std::fabs(change), 0.1) << d;
  }
}

TEST(YSFVolumePanorama, GainChangeRampsLinearlyInAmplitudeOverTheBlock) {
  VolPanFixture f;
  VolPanFixture::Jump(f.Module().OutputGain, -24.0);
  VolPanFixture::Move(f.Module().OutputGain, 0.0);
  constexpr int32_t n = 100;
  const std::vector<float> ones(n, 1.0f);
  f.Run(ones, ones);
  const double start = std::pow(10.0, -24.0 / 20.0);  // 0.0631
  for (int32_t i = 0; i < n; ++i) {
    EXPECT_NEAR(f.OutLeft[size_t(i)], start + i * (1.0 - start) / n, 1e-7) << i;
    EXPECT_EQ(f.OutRight[size_t(i)], f.OutLeft[size_t(i)]) << i;
  }
  const std::vector<float> noise = Noise(n, 5);
  f.Run(noise, noise);
  EXPECT_EQ(f.OutLeft, noise) << "the next block starts at exactly 1";
}

TEST(YSFVolumePanorama, VolumeRampsOverTheSquaredValue) {
  VolPanFixture f;
  VolPanFixture::Move(f.Module().Volume, 0.5);
  constexpr int32_t n = 50;
  const std::vector<float> ones(n, 1.0f);
  f.Run(ones, ones);
  for (int32_t i = 0; i < n; ++i) EXPECT_NEAR(f.OutLeft[size_t(i)], 1.0 + i * (0.25 - 1.0) / n, 1e-7) << i;
  f.Run(ones, ones);
  for (float v : f.OutLeft) EXPECT_EQ(v, 0.25f);
}

// A stage whose parameter comes back to its neutral number still ramps there
// in that block (the block passing the audio unchanged waits for the ramp),
// and passes the next block bit for bit, with one channel or two.
TEST(YSFVolumePanorama, StageReturningToNeutralRampsBeforePassingAudioUnchanged) {
  struct Case {
    const char* Name;
    YContinuousParameter& (*Of)(YSFVolumePanorama&);
    double Away;
    double Neutral;
    int32_t Channels;
  };
  const Case cases[] = {
      {"output gain", [](YSFVolumePanorama& m) -> YContinuousParameter& { return m.OutputGain; }, -12.0, 0.0, 1},
      {"volume", [](YSFVolumePanorama& m) -> YContinuousParameter& { return m.Volume; }, 0.5, 1.0, 2},
      {"left trim", [](YSFVolumePanorama& m) -> YContinuousParameter& { return m.GainLeft; }, 6.0, 0.0, 1},
      {"right trim", [](YSFVolumePanorama& m) -> YContinuousParameter& { return m.GainRight; }, -6.0, 0.0, 2},
      {"panorama", [](YSFVolumePanorama& m) -> YContinuousParameter& { return m.Panorama; }, 0.5, 0.0, 2},
      {"widening", [](YSFVolumePanorama& m) -> YContinuousParameter& { return m.Widening; }, 1.0, 0.0, 2},
  };
  const std::vector<float> left = Noise(64, 11), right = Noise(64, 12);
  for (const Case& c : cases) {
    VolPanFixture f(c.Channels);
    YContinuousParameter& parameter = c.Of(f.Module());
    VolPanFixture::Jump(parameter, c.Away);
    f.Run(left, right);
    const std::vector<float> awayLeft = f.OutLeft, awayRight = f.OutRight;
    VolPanFixture::Move(parameter, c.Neutral);
    const int64_t passed = f.Module().PassedSamples;
    f.Run(left, right);
    EXPECT_TRUE(f.OutLeft != left || f.OutRight != right) << c.Name << ": the return ramps";
    EXPECT_EQ(f.Module().PassedSamples, passed) << c.Name << ": the ramp is not a passed block";
    // The ramp starts from the earlier number: the first sample is the one
    // that number gave.
    EXPECT_NEAR(f.OutLeft[0], awayLeft[0], 1e-6) << c.Name;
    EXPECT_NEAR(f.OutRight[0], awayRight[0], 1e-6) << c.Name;
    f.Run(left, right);
    EXPECT_EQ(f.OutLeft, left) << c.Name;
    EXPECT_EQ(f.Module().PassedSamples, passed + 64) << c.Name << ": the chain is told of the passed block";
    // One channel leaves the second output untouched.
    EXPECT_EQ(f.OutRight, c.Channels == 2 ? right : std::vector<float>(right.size(), -7.0f)) << c.Name;
  }
}

// With one channel only the output gain, the volume and the left trim act:
// the right trim, the panorama and the widening away from neutral change
// nothing.
TEST(YSFVolumePanorama, OneChannelPassesAudioWhateverTheStereoStagesHold) {
  VolPanFixture f(1);
  YSFVolumePanorama& m = f.Module();
  VolPanFixture::Jump(m.GainRight, -24.0);
  VolPanFixture::Jump(m.Panorama, 1.0);
  VolPanFixture::Jump(m.Widening, 2.0);
  const std::vector<float> left = Noise(64, 13), right = Noise(64, 14);
  f.Run(left, right);
  EXPECT_EQ(f.OutLeft, left);
  for (float v : f.OutRight) EXPECT_EQ(v, -7.0f);  // the second channel is not touched
}

// ---- the kept neutral answer ----

// A module that has run a neutral block keeps that answer until one of its
// parameters moves: every way a parameter's processing number or ramp start
// is written, and a change of the channel count, is heard in the very next
// block (it is not passed unchanged and sounds as the new values give).
TEST(YSFVolumePanorama, EveryWriteAfterANeutralBlockIsHeardInTheNextBlock) {
  struct Case {
    const char* Name;
    void (*Write)(YSFVolumePanorama&);
    int32_t Channels;
  };
  const Case cases[] = {
      {"host change of the processing side", [](YSFVolumePanorama& m) { VolPanFixture::Move(m.OutputGain, -6.0); }, 2},
      {"jump without a ramp", [](YSFVolumePanorama& m) { VolPanFixture::Jump(m.Volume, 0.5); }, 2},
      {"gain factor", [](YSFVolumePanorama& m) { m.GainLeft.ApplyGainFactor(0.5); }, 1},
      {"processing store written by hand",
       [](YSFVolumePanorama& m) {
         YValueStore& store = m.GainRight.GetProcessingStore();
         store.Get<double>() = 3.0;
         store.MarkChanged();
       },
       2},
      {"ramp start from the value (remember value)",
       [](YSFVolumePanorama& m) {
         m.OutputGain.GetDoubleValue().SetNumber(-12.0);
         m.OutputGain.RememberValue();
       },
       1},
      {"ramp start from the signal operations", [](YSFVolumePanorama& m) { SetParameterRampStart(m.Panorama, 0.5); },
       2},
  };
  const std::vector<float> left = Noise(64, 31), right = Noise(64, 32);
  for (const Case& c : cases) {
    VolPanFixture f(c.Channels);
    YSFVolumePanorama& m = f.Module();
    f.Run(left, right);
    ASSERT_EQ(m.PassedSamples, 64) << c.Name << ": the defaults pass the block";
    c.Write(m);
    f.Run(left, right);
    EXPECT_EQ(m.PassedSamples, 64) << c.Name << ": the next block takes the stages";
    EXPECT_TRUE(f.OutLeft != left || (c.Channels == 2 && f.OutRight != right)) << c.Name;
  }
  // The channel count: with one channel the panorama at the right passes
  // the block; with two it moves the left channel over.
  VolPanFixture f(1);
  YSFVolumePanorama& m = f.Module();
  VolPanFixture::Jump(m.Panorama, 1.0);
  f.Run(left, right);
  EXPECT_EQ(f.OutLeft, left);
  m.ProcessedChannelCount = 2;
  f.Run(left, right);
  for (size_t i = 0; i < left.size(); ++i) {
    EXPECT_EQ(f.OutLeft[i], 0.0f) << i;
    EXPECT_NEAR(f.OutRight[i], left[i] + right[i], 1e-6) << i;
  }
}

// The other way: a module whose stages ran comes back to neutral by a write
// without a ramp, a reset or a load, and the next block passes the audio bit
// for bit (counted as passed), not the stages' arithmetic on neutral numbers.
TEST(YSFVolumePanorama, AWriteBackToNeutralPassesTheNextBlock) {
  struct Case {
    const char* Name;
    void (*Back)(YSFVolumePanorama&);
  };
  const Case cases[] = {
      {"jump", [](YSFVolumePanorama& m) { VolPanFixture::Jump(m.Panorama, 0.0); }},
      {"reset to the default and a clean start",
       [](YSFVolumePanorama& m) {
         m.Panorama.ResetToDefault();
         m.Panorama.SnapRampStart();
       }},
      {"settings load of the defaults and a clean start",
       [](YSFVolumePanorama& m) {
         YXmlNode defaults;
         YSettingsArchive storing(YSettingsArchive::Storing, defaults);
         VolPanFixture saved;
         saved.Module().Store(storing);
         YSettingsArchive loading(0, defaults);
         m.Store(loading);
         m.Panorama.SnapRampStart();
       }},
  };
  const std::vector<float> left = Noise(64, 33), right = Noise(64, 34);
  for (const Case& c : cases) {
    VolPanFixture f;
    YSFVolumePanorama& m = f.Module();
    VolPanFixture::Jump(m.Panorama, -0.25);
    f.Run(left, right);
    f.Run(left, right);
    ASSERT_EQ(m.PassedSamples, 0) << c.Name;
    c.Back(m);
    f.Run(left, right);
    EXPECT_EQ(m.PassedSamples, 64) << c.Name;
    EXPECT_EQ(f.OutLeft, left) << c.Name;
    EXPECT_EQ(f.OutRight, right) << c.Name;
  }
}

// A state loaded into a module that kept its neutral answer sounds as the
// module that saved it: after the load's ramp, block for block the same.
TEST(YSFVolumePanorama, ALoadedStateSoundsAsSaved) {
  const std::vector<float> left = Noise(64, 39), right = Noise(64, 40);
  VolPanFixture saving;
  VolPanFixture::Jump(saving.Module().Widening, 1.5);
  VolPanFixture::Jump(saving.Module().GainRight, -3.0);
  saving.Run(left, right);
  YXmlNode state;
  YSettingsArchive storing(YSettingsArchive::Storing, state);
  saving.Module().Store(storing);

  VolPanFixture loaded;
  loaded.Run(left, right);
  ASSERT_EQ(loaded.Module().PassedSamples, 64);
  YSettingsArchive loading(0, state);
  loaded.Module().Store(loading);
  loaded.Run(left, right);  // ramps from the neutral numbers
  EXPECT_EQ(loaded.Module().PassedSamples, 64);
  loaded.Run(left, right);
  for (size_t i = 0; i < left.size(); ++i) {
    EXPECT_NEAR(loaded.OutLeft[i], saving.OutLeft[i], 1e-6) << i;
    EXPECT_NEAR(loaded.OutRight[i], saving.OutRight[i], 1e-6) << i;
  }
}

// A write on another thread between two blocks is heard in the next block.
TEST(YSFVolumePanorama, AWriteOnAnotherThreadIsHeardInTheNextBlock) {
  VolPanFixture f;
  YSFVolumePanorama& m = f.Module();
  const std::vector<float> left = Noise(64, 35), right = Noise(64, 36);
  f.Run(left, right);
  std::thread([&m] { VolPanFixture::Jump(m.Volume, 0.5); }).join();
  f.Run(left, right);
  for (size_t i = 0; i < left.size(); ++i) EXPECT_NEAR(f.OutLeft[i], left[i] * 0.25, 1e-6) << i;
  std::thread([&m] { VolPanFixture::Jump(m.Volume, 1.0); }).join();
  f.Run(left, right);
  EXPECT_EQ(f.OutLeft, left);
}

// A writer thread flips the volume between neutral and -12 dB under the
// module's processing lock while this thread runs blocks, trying the lock as
// the audio thread does; after each write the writer waits for a block. Every
// block sounds as the numbers it finds: passed bit for bit at full volume, a
// quarter of the input at half volume. Also run under ThreadSanitizer.
TEST(YSFVolumePanorama, ConcurrentWritesAreHeardInTheBlockAfterThem) {
  VolPanFixture f;
  YSFVolumePanorama& m = f.Module();
  YCriticalSection& lock = m.GetProcessingLock();
  const std::vector<float> left = Noise(32, 37), right = Noise(32, 38);
  constexpr int32_t writes = 300;
  std::atomic<int32_t> blocksRun{0};
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int32_t i = 1; i <= writes; ++i) {
      lock.Enter();
      VolPanFixture::Jump(m.Volume, i % 2 == 0 ? 1.0 : 0.5);
      const int32_t before = blocksRun.load(std::memory_order_acquire);
      lock.Leave();
      while (blocksRun.load(std::memory_order_acquire) == before) std::this_thread::yield();
    }
    done.store(true, std::memory_order_release);
  });
  int32_t wrong = 0, passed = 0;
  while (!done.load(std::memory_order_acquire)) {
    if (!lock.Lock(false, 0, false)) continue;
    const double volume = m.Volume.GetProcessingNumber();
    const int64_t passedBefore = m.PassedSamples;
    f.Run(left, right);
    const bool wasPassed = m.PassedSamples != passedBefore;
    blocksRun.fetch_add(1, std::memory_order_release);
    lock.Unlock(0);
    for (size_t i = 0; i < left.size(); ++i) {
      const float expected = volume == 1.0 ? left[i] : float(left[i] * 0.25);
      if (std::fabs(f.OutLeft[i] - expected) > 1e-6f) ++wrong;
    }
    if (wasPassed != (volume == 1.0)) ++wrong;
    passed += wasPassed ? 1 : 0;
  }
  writer.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_GE(passed, writes / 2);
}

TEST(YSFVolumePanorama, BlockPathAllocatesNothing) {
  VolPanFixture f;
  YSFVolumePanorama& m = f.Module();
  std::vector<float> left = Noise(512, 8), right = Noise(512, 9);
  float* buffers[] = {left.data(), right.data()};
  YContinuousParameter* const all[] = {&m.OutputGain, &m.Volume,      &m.GainLeft, &m.GainRight,
                                       &m.Panorama,   &m.PanoramaLaw, &m.Widening};
  CountingAllocator::Scope scope;
  for (int32_t block = 0; block < 8; ++block) {
    // Every stage active; each block ramps to new values.
    const double x = block % 2 == 0 ? 0.25 : 0.75;
    for (YContinuousParameter* p : all) p->SetProcessingNormalized(x);
    m.ProcessBasicPlugin(buffers, buffers, block < 4 ? 64 : 512);
  }
  EXPECT_EQ(scope.Allocations(), 0);
}

}  // namespace
