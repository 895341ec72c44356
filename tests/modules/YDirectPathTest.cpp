// The modules run directly by a chain with the direct-processing option: the
// volume and panorama module and the saturator against the block path of the
// same chain and against the closed forms of the direct stages, the
// modulation their parameters take, and the saturator's reconfiguration
// mark.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "core/CountingAllocator.h"
#include "modules/YProcessingModules.h"
#include "modules/YSFVolumePanorama.h"
#include "modules/YSaturator.h"
#include "plugin/YAudioPluginModular.h"
#include "plugin/YGlobalModulationOptions.h"
#include "plugin/YModuleType.h"
#include "plugin/YParameterModulation.h"

// Named, so that the unity build keeps these helpers apart from the other
// tests' ones.
namespace direct_path {
namespace {

YPluginCreationInfo CreationInfo() { return YPluginCreationInfo(YString("DirectTests"), YString("Test")); }

// A framework plug-in whose chain keeps modulation sources; with `direct`
// it sets the direct-processing option, so the chain runs its modules
// directly.
class SourceChain : public YAudioPluginModular {
 public:
  explicit SourceChain(bool direct) : YAudioPluginModular(CreationInfo()) {
    if (direct) SetKindFlags(uint8_t(GetKindFlags() | KindDirectProcessing));
  }
  YModulationSourceList* FindModulationSources() override { return &Modulation.Sources; }

  YGlobalModulationOptions Modulation;
};

// A source that moves every sample: 0.5 + 0.4 sin(0.05 i).
class WaveSource : public YModulationSourceEntry {
 public:
  WaveSource() : YModulationSourceEntry(YString("Wave")) {}
  bool IsConstant(YVoiceModulationContext&, void*, int32_t) override { return false; }
  double GetValue(YVoiceModulationContext&, void*, const YParameter*, int32_t i) override { return At(i); }
  void RenderBlock(YVoiceModulationContext&, void*, const YParameter*, float* out, int32_t n) override {
    for (int32_t i = 0; i < n; ++i) out[i] = float(At(i));
  }
  static double At(int32_t i) { return 0.5 + 0.4 * std::sin(0.05 * i); }
};

constexpr int32_t kBlock = 256;

// The chain at 48 kHz stereo, blocks of up to kBlock samples: a volume and
// panorama module, a saturator and a second volume and panorama module in
// row 0, as the product's chain has them.
class ChainRig {
 public:
  explicit ChainRig(bool direct) : Plugin(direct) {
    RegisterProcessingModuleTypes();
    Plugin.Modulation.Sources.Add(std::make_unique<WaveSource>());
    Plugin.RegisterModuleTypes(false);
    Plugin.Initialize();
    Plugin.HostSampleRate = Plugin.InternalSampleRate = 48000.0;
    Plugin.HostChannels = Plugin.ProcessedChannels = Plugin.ProcessedChannelCount = Plugin.BufferChannelCount = 2;
    Plugin.MaxBlockLength = kBlock;
    Plugin.Setup();
    First = dynamic_cast<YSFVolumePanorama*>(Place(0, "Volume & Panorama"));
    Saturator = dynamic_cast<YSaturator*>(Place(1, "Saturator"));
    Last = dynamic_cast<YSFVolumePanorama*>(Place(2, "Volume & Panorama"));
    Plugin.RebuildProcessors();
  }
  ~ChainRig() { Plugin.Deinitialize(); }
  ChainRig(const ChainRig&) = delete;
  ChainRig& operator=(const ChainRig&) = delete;

  bool IsComplete() const { return First != nullptr && Saturator != nullptr && Last != nullptr; }

  // One block through the chain (any parameter change of the modules first
  // reaches their update hooks, as their block path does).
  void Run(const std::vector<float>& left, const std::vector<float>& right) {
    OutLeft.assign(left.size(), -7.0f);
    OutRight.assign(right.size(), -7.0f);
    const float* inputs[] = {left.data(), right.data()};
    float* outputs[] = {OutLeft.data(), OutRight.data()};
    Plugin.ProcessBasicPlugin(const_cast<float* const*>(inputs), outputs, int32_t(left.size()));
  }

  SourceChain Plugin;
  YSFVolumePanorama* First = nullptr;
  YSaturator* Saturator = nullptr;
  YSFVolumePanorama* Last = nullptr;
  std::vector<float> OutLeft;
  std::vector<float> OutRight;

 private:
  YAudioPlugin* Place(int32_t column, const char* typeName) {
    const YModuleType* type = Plugin.FindModuleType(YTextView(typeName, int32_t(std::strlen(typeName))));
    if (type == nullptr) return nullptr;
    YModuleSlot* slot = Plugin.SetModule(0, column, *type, false);
    return slot != nullptr ? &slot->GetPlugin() : nullptr;
  }
};

// Sets a parameter at once, without a ramp from the previous block.
void Jump(YContinuousParameter& parameter, double number) {
  parameter.GetDoubleValue().SetNumber(number);
  parameter.CommitProcessingValue();
}

// Moves a parameter's processing number as a host change does: the next block
// ramps from the previous value.
void Move(YContinuousParameter& parameter, double number) {
  const YDoubleValue& value = parameter.GetDoubleValue();
  parameter.SetProcessingNormalized((number - value.GetMin()) / (value.GetMax() - value.GetMin()));
}

std::vector<float> Noise(size_t n, uint32_t seed, float deviation = 0.2f) {
  std::mt19937 random(seed);
  std::normal_distribution<float> value(0.0f, deviation);
  std::vector<float> samples(n);
  for (float& v : samples) v = value(random);
  return samples;
}

double Decibels(double db) { return std::pow(10.0, db / 20.0); }

// Settings under which the direct path computes what the block path does:
// every parameter still within a block, the pan at 0, no widening, and the
// saturator's input and output gains at 0 dB (the block path mixes the gained
// input before the output gain, the direct path the plain input after it),
// with a signal its clipper leaves alone.
void SetCommonSettings(ChainRig& rig) {
  Jump(rig.First->OutputGain, -3.5);
  Jump(rig.First->Volume, 0.8);
  Jump(rig.First->GainLeft, 1.5);
  Jump(rig.First->GainRight, -2.0);
  Jump(rig.First->PanoramaLaw, 0.0);
  Jump(rig.Saturator->DryWet, 0.35);
  Jump(rig.Saturator->EvenHarmonics, 0.25);
  rig.Saturator->Mode.GetSelectionValue().SetIndex(2);
  rig.Saturator->UpdatePending.store(true);
  Jump(rig.Last->OutputGain, 2.5);
  Jump(rig.Last->Volume, 0.9);
}

TEST(DirectPath, TheOptionReachesTheModulesAndModulatesWhatTheDirectStagesRead) {
  ChainRig rig(true);
  ASSERT_TRUE(rig.IsComplete());
  EXPECT_TRUE(rig.First->IsDirectProcessing());
  EXPECT_TRUE(rig.Saturator->IsDirectProcessing());
  YSFVolumePanorama& v = *rig.First;
  for (YContinuousParameter* p :
       {static_cast<YContinuousParameter*>(&v.Volume), static_cast<YContinuousParameter*>(&v.OutputGain),
        static_cast<YContinuousParameter*>(&v.Panorama), static_cast<YContinuousParameter*>(&v.PanoramaLaw),
        static_cast<YContinuousParameter*>(&v.Widening), static_cast<YContinuousParameter*>(&rig.Saturator->InputGain),
        static_cast<YContinuousParameter*>(&rig.Saturator->OutputGain),
        static_cast<YContinuousParameter*>(&rig.Saturator->DryWet)})
    EXPECT_NE(p->GetModulation(), nullptr);
  EXPECT_EQ(v.GainLeft.GetModulation(), nullptr);
  EXPECT_EQ(v.GainRight.GetModulation(), nullptr);
  EXPECT_EQ(rig.Saturator->Threshold.GetModulation(), nullptr);

  // Without the option nothing is modulated.
  ChainRig plain(false);
  ASSERT_TRUE(plain.IsComplete());
  EXPECT_FALSE(plain.First->IsDirectProcessing());
  EXPECT_EQ(plain.First->Volume.GetModulation(), nullptr);
  EXPECT_EQ(plain.Saturator->DryWet.GetModulation(), nullptr);
}

// The chain's output, block after block, with both paths at the same
// settings: the direct path's own order of the saturator's gains and mix
// rounds differently, by far less than 1e-5 of full scale.
TEST(DirectPath, TheChainsOutputEqualsTheBlockPathsWithinRounding) {
  ChainRig direct(true);
  ChainRig block(false);
  ASSERT_TRUE(direct.IsComplete());
  ASSERT_TRUE(block.IsComplete());
  SetCommonSettings(direct);
  SetCommonSettings(block);
  for (int32_t b = 0; b < 6; ++b) {
    const std::vector<float> left = Noise(kBlock, 11 + b, 0.1f), right = Noise(kBlock, 31 + b, 0.1f);
    direct.Run(left, right);
    block.Run(left, right);
    double peak = 0.0;
    for (int32_t i = 0; i < kBlock; ++i) {
      ASSERT_NEAR(direct.OutLeft[i], block.OutLeft[i], 1e-5) << "block " << b << " sample " << i;
      ASSERT_NEAR(direct.OutRight[i], block.OutRight[i], 1e-5) << "block " << b << " sample " << i;
      peak = std::max(peak, double(std::fabs(direct.OutLeft[i])));
    }
    // The chain did something: the saturated signal is not the input.
    EXPECT_GT(peak, 0.02);
    EXPECT_GT(std::fabs(direct.OutLeft[7] - left[7]), 1e-3);
  }
}

// The compander on (mix and gains neutral, so that both paths compute the
// same): the direct states' detector channels follow a new configuration of
// the compander as the module's own do.
TEST(DirectPath, TheCompanderOfADirectStateFollowsItsNewSettings) {
  ChainRig direct(true);
  ChainRig block(false);
  ASSERT_TRUE(direct.IsComplete());
  ASSERT_TRUE(block.IsComplete());
  for (ChainRig* rig : {&direct, &block}) {
    rig->Saturator->Mode.GetSelectionValue().SetIndex(2);
    Jump(rig->Saturator->DryWet, 1.0);
    Jump(rig->Saturator->EvenHarmonics, 0.0);
    rig->Saturator->CompanderPanel.SetNormalized(1.0);
    rig->Saturator->UpdatePending.store(true);
  }
  for (int32_t b = 0; b < 12; ++b) {
    if (b == 4) {
      for (ChainRig* rig : {&direct, &block}) {
        Jump(rig->Saturator->CompanderRelease, 0.002);
        Jump(rig->Saturator->CompanderThreshold, 0.05);
        rig->Saturator->UpdatePending.store(true);
      }
    }
    const std::vector<float> left = Noise(kBlock, 61 + b, 0.3f), right = Noise(kBlock, 71 + b, 0.3f);
    direct.Run(left, right);
    block.Run(left, right);
    for (int32_t i = 0; i < kBlock; ++i) {
      ASSERT_NEAR(direct.OutLeft[i], block.OutLeft[i], 1e-5) << "block " << b << " sample " << i;
      ASSERT_NEAR(direct.OutRight[i], block.OutRight[i], 1e-5) << "block " << b << " sample " << i;
    }
  }
}

// A gain that moves: the block path ramps in amplitude, the direct path in
// decibels, sample by sample (the gain's range maps linearly onto its
// position). Both end the block at the new value.
TEST(DirectPath, AMovingGainRampsInDecibelsSampleBySample) {
  ChainRig direct(true);
  ChainRig block(false);
  ASSERT_TRUE(direct.IsComplete());
  ASSERT_TRUE(block.IsComplete());
  for (ChainRig* rig : {&direct, &block}) {
    rig->Saturator->Mode.GetSelectionValue().SetIndex(YSaturator::DisabledMode);
    rig->Saturator->UpdatePending.store(true);
    Jump(rig->First->OutputGain, -24.0);
  }
  const std::vector<float> ones(kBlock, 0.5f);
  direct.Run(ones, ones);
  block.Run(ones, ones);
  EXPECT_NEAR(direct.OutLeft[0], 0.5 * Decibels(-24.0), 1e-7);

  Move(direct.First->OutputGain, 0.0);
  Move(block.First->OutputGain, 0.0);
  direct.Run(ones, ones);
  block.Run(ones, ones);
  const double n = kBlock;
  for (int32_t i = 0; i < kBlock; i += 17) {
    EXPECT_NEAR(direct.OutLeft[i], 0.5 * Decibels(-24.0 + 24.0 * i / n), 2e-6) << i;
    EXPECT_NEAR(block.OutLeft[i], 0.5 * (Decibels(-24.0) + (1.0 - Decibels(-24.0)) * i / n), 2e-6) << i;
  }
  // The next block starts at the new value on both paths.
  direct.Run(ones, ones);
  block.Run(ones, ones);
  EXPECT_NEAR(direct.OutLeft[0], 0.5, 1e-6);
  EXPECT_NEAR(block.OutLeft[0], 0.5, 1e-6);
}

// The direct stages of the volume and panorama module against their closed
// forms, with the saturator passing the signal (mode "Disabled", all wet).
struct StereoCase {
  const char* Name;
  double Panorama;
  double Law;
  double Widening;
  // out = (a l + b r, c l + d r)
  double A, B, C, D;
};

class DirectStereo : public testing::TestWithParam<StereoCase> {};

TEST_P(DirectStereo, TheModuleFollowsTheDirectStagesFormulas) {
  const StereoCase& c = GetParam();
  ChainRig rig(true);
  ASSERT_TRUE(rig.IsComplete());
  rig.Saturator->Mode.GetSelectionValue().SetIndex(YSaturator::DisabledMode);
  rig.Saturator->UpdatePending.store(true);
  Jump(rig.First->Panorama, c.Panorama);
  Jump(rig.First->PanoramaLaw, c.Law);
  Jump(rig.First->Widening, c.Widening);
  const std::vector<float> left = Noise(kBlock, 5), right = Noise(kBlock, 6);
  rig.Run(left, right);
  rig.Run(left, right);
  for (int32_t i = 0; i < kBlock; ++i) {
    EXPECT_NEAR(rig.OutLeft[i], c.A * left[i] + c.B * right[i], 2e-6) << i;
    EXPECT_NEAR(rig.OutRight[i], c.C * left[i] + c.D * right[i], 2e-6) << i;
  }
}

// Pan -1 with a law of 0 dB: level g = 10^(-6/20), about 0.501. Widening -1
// ("Mono"): both outputs (l + r) x 0.5 raised by 2.3 dB. Widening 2 (w = 3):
// (4 l - 2 r) x 0.5 lowered by 7.5 dB.
const double kLaw0 = Decibels(-6.0);
const double kMono = 0.5 * Decibels(2.3);
const double kWide = 0.5 * Decibels(-7.5);
INSTANTIATE_TEST_SUITE_P(ClosedForms, DirectStereo,
                         testing::Values(StereoCase{"Neutral", 0.0, 6.0, 0.0, 1.0, 0.0, 0.0, 1.0},
                                         StereoCase{"FullLeftPlainLaw", -1.0, 6.0, 0.0, 1.0, 1.0, 0.0, 0.0},
                                         StereoCase{"FullLeftLaw0dB", -1.0, 0.0, 0.0, kLaw0, kLaw0, 0.0, 0.0},
                                         StereoCase{"FullRightLaw0dB", 1.0, 0.0, 0.0, 0.0, 0.0, kLaw0, kLaw0},
                                         StereoCase{"HalfRight", 0.5, 6.0, 0.0, 0.5, 0.0, 0.5, 1.0},
                                         StereoCase{"Mono", 0.0, 6.0, -1.0, kMono, kMono, kMono, kMono},
                                         StereoCase{"Widest", 0.0, 6.0, 2.0, 4.0 * kWide, -2.0 * kWide, -2.0 * kWide,
                                                    4.0 * kWide}),
                         [](const testing::TestParamInfo<StereoCase>& info) { return std::string(info.param.Name); });

// A source modulating the volume moves it sample by sample on the direct
// path: the output follows the parameter's own modulated values.
TEST(DirectPath, AModulatedVolumeMovesSampleBySample) {
  ChainRig rig(true);
  ASSERT_TRUE(rig.IsComplete());
  rig.Saturator->Mode.GetSelectionValue().SetIndex(YSaturator::DisabledMode);
  rig.Saturator->UpdatePending.store(true);
  Jump(rig.First->Volume, 0.5);
  auto* modulation = dynamic_cast<YParameterModulation*>(rig.First->Volume.GetModulation());
  ASSERT_NE(modulation, nullptr);
  YParameterModulation::Slot& slot = modulation->GetSlot(0, 0);
  slot.SourceIndex = 0;
  slot.Amount.GetDoubleValue().SetNumber(0.5);
  slot.AmountTarget = 0.5;
  modulation->SourceCounts[0] = 1;
  modulation->ChainCount = 1;
  modulation->GetBlock().Depth.GetDoubleValue().SetNumber(1.0);
  modulation->GetBlock().DepthTarget = 1.0;

  const std::vector<float> ones(kBlock, 1.0f);
  rig.Run(ones, ones);
  // The same evaluation outside the chain, with a voice that has the source.
  YVoiceModulationContext voice;
  voice.SetSourceActive(0, true);
  voice.BeginBlock();
  double lowest = 1.0, highest = 0.0;
  for (int32_t i = 0; i < kBlock; ++i) {
    const double v = rig.First->Volume.GetModulatedValue(&voice, i);
    EXPECT_NEAR(rig.OutLeft[i], v * v, 1e-5) << i;
    lowest = std::min(lowest, double(rig.OutLeft[i]));
    highest = std::max(highest, double(rig.OutLeft[i]));
  }
  EXPECT_GT(highest - lowest, 0.05);
}

// Once the first blocks ran, the direct path allocates nothing: modulated and
// moving parameters, and a compander whose new configurations the direct
// states attach again.
TEST(DirectPath, TheDirectPathAllocatesNothing) {
  ChainRig rig(true);
  ASSERT_TRUE(rig.IsComplete());
  auto* modulation = dynamic_cast<YParameterModulation*>(rig.First->Volume.GetModulation());
  ASSERT_NE(modulation, nullptr);
  modulation->GetSlot(0, 0).SourceIndex = 0;
  modulation->GetSlot(0, 0).AmountTarget = 0.3;
  modulation->SourceCounts[0] = 1;
  modulation->ChainCount = 1;
  rig.Saturator->CompanderPanel.SetNormalized(1.0);
  rig.Saturator->UpdatePending.store(true);
  const std::vector<float> left = Noise(kBlock, 41), right = Noise(kBlock, 42);
  rig.Run(left, right);
  rig.Run(left, right);
  YContinuousParameter* const moving[] = {&rig.First->OutputGain,     &rig.First->Panorama,
                                          &rig.First->Widening,       &rig.Saturator->DryWet,
                                          &rig.Saturator->OutputGain, &rig.Saturator->CompanderDryWet,
                                          &rig.Last->Volume};
  CountingAllocator::Scope scope;
  for (int32_t block = 0; block < 8; ++block) {
    const double x = block % 2 == 0 ? 0.25 : 0.75;
    for (YContinuousParameter* p : moving) p->SetProcessingNormalized(x);
    rig.Saturator->UpdatePending.store(true);
    rig.Run(left, right);
  }
  EXPECT_EQ(scope.Allocations(), 0);
}

TEST(DirectPath, TheSaturatorsUpdateSetsTheReconfigurationMark) {
  for (bool direct : {false, true}) {
    ChainRig rig(direct);
    ASSERT_TRUE(rig.IsComplete());
    const std::vector<float> samples = Noise(64, 3);
    rig.Run(samples, samples);
    EXPECT_TRUE(rig.Saturator->Reconfigured.exchange(false));
    // Nothing changed: no update, no mark.
    rig.Run(samples, samples);
    EXPECT_FALSE(rig.Saturator->Reconfigured.exchange(false));
    rig.Saturator->Mode.GetSelectionValue().SetIndex(4);
    rig.Saturator->UpdatePending.store(true);
    rig.Run(samples, samples);
    EXPECT_TRUE(rig.Saturator->Reconfigured.exchange(false)) << direct;
  }
}

}  // namespace
}  // namespace direct_path
