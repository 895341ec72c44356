// The direct path of the plug-in core: the core's defaults, the entry a
// chain calls (its locks and limits), a chain with the direct-processing
// option running modules directly or, when they answer "not supported",
// through their block path, and the gain and dry/wet stages against their
// closed forms, the dry/wet also with a mix moving within the block.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

#include "ModuleTestFixtures.h"
#include "core/YLocker.h"
#include "modulation/YVoiceModulationContext.h"
#include "plugin/YAudioPluginModular.h"
#include "plugin/YDirectParameter.h"
#include "plugin/YGlobalModulationOptions.h"

// Named, so that the unity build keeps these helpers apart from the other
// tests' ones.
namespace direct_entry {
namespace {

// A gain in dB, then a mix (0..1) of the gained signal with the input, by
// the sine law or the linear one; the direct path through the core's
// stages, counted.
class DirectGainModule : public CountingTestModule {
 public:
  static constexpr char TypeName[] = "DirectGain";

  explicit DirectGainModule(const YPluginCreationInfo& creation) : CountingTestModule(creation) {
    SetClassName(YString(TypeName), YString("Utility"));
    Gain.Init(this, YString("Gain"), YString(), YString());
    YDoubleValue& mix = Mix.GetDoubleValue();
    mix.SetRange(0.0, 1.0);
    mix.SetDefault(1.0);
    mix.SetNumber(1.0);
    Mix.Init(this, YString("Mix"), YString(), YString());
  }

  void InitializeParameters() override {
    CountingTestModule::InitializeParameters();
    DirectGain.Bind(Gain);
    DirectMix.Bind(Mix);
  }

  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t length) override {
    const double g = std::pow(10.0, Gain.GetProcessingNumber() / 20.0);
    const double v = Mix.GetProcessingNumber();
    const double dry = SineLaw ? std::cos(v * std::numbers::pi / 2.0) : 1.0 - v;
    const double wet = SineLaw ? std::sin(v * std::numbers::pi / 2.0) : v;
    for (int32_t c = 0; c < ChannelsToProcess(); ++c)
      for (int32_t i = 0; i < length; ++i) outputs[c][i] = float(inputs[c][i] * (dry + wet * g));
    ProcessedSamples += length;
  }

  bool ProcessesDirectly() const override { return true; }
  void PrepareDirect() override {
    YAudioPlugin::PrepareDirect();
    DirectGain.Prepare();
    DirectMix.Prepare();
  }
  int32_t ProcessDirect(YVoiceModulationContext* context, YDirectState* state, float* const* inputs,
                        float* const* outputs, int32_t length, bool) override {
    LastState = state;
    ApplyGainDirect(context, DirectGain, inputs, outputs, length, 1.0, ChannelsToProcess());
    ApplyDryWetDirect(context, DirectMix, inputs, outputs, length, SineLaw);
    DirectGain.Finish();
    DirectMix.Finish();
    DirectSamples += length;
    return DirectProcessed;
  }

  static void Set(YContinuousParameter& parameter, double number) {
    parameter.GetDoubleValue().SetNumber(number);
    parameter.CommitProcessingValue();
  }

  double GainDb = 0.0;
  double MixNumber = 1.0;
  YGainParameter Gain{YValueStore::Bind(GainDb)};
  YGainParameter Mix{YValueStore::Bind(MixNumber)};
  YDirectParameter DirectGain;
  YDirectParameter DirectMix;
  bool SineLaw = true;
  int32_t DirectSamples = 0;
  YDirectState* LastState = nullptr;
};

// The direct gain module with a state of its own.
class StatefulGainModule : public DirectGainModule {
 public:
  explicit StatefulGainModule(const YPluginCreationInfo& creation) : DirectGainModule(creation) {}
  std::unique_ptr<YDirectState> CreateDirectState() override {
    ++StatesMade;
    return std::make_unique<YDirectState>();
  }
  bool PrepareDirectState(YDirectState&) override { return PrepareAnswer; }
  int32_t StatesMade = 0;
  bool PrepareAnswer = true;
};

std::unique_ptr<YAudioPlugin> CreateDirectGain(const YPluginCreationInfo& creation) {
  return std::make_unique<DirectGainModule>(creation);
}
std::unique_ptr<YAudioPlugin> CreateStatefulGain(const YPluginCreationInfo& creation) {
  return std::make_unique<StatefulGainModule>(creation);
}

constexpr int32_t kBlock = 128;

std::vector<float> Ramp(float start, float step) {
  std::vector<float> samples(kBlock);
  for (int32_t i = 0; i < kBlock; ++i) samples[size_t(i)] = start + step * float(i);
  return samples;
}

// A stereo chain at 48 kHz, with or without the direct-processing option,
// that holds the test types and the two direct gain types.
class Chain {
 public:
  explicit Chain(bool direct) : Plugin(TestCreationInfo()) {
    if (direct) Plugin.SetKindFlags(uint8_t(Plugin.GetKindFlags() | YAudioPluginRoot::KindDirectProcessing));
    RegisterTestModuleTypes(Plugin);
    Plugin.RegisterModuleType(std::make_unique<YModuleType>(YString("DGain"), YString(DirectGainModule::TypeName),
                                                            YString("Direct Gain"), YString("Test"), &CreateDirectGain,
                                                            YString(), 1, 1, 0));
    Plugin.RegisterModuleType(std::make_unique<YModuleType>(YString("SGain"), YString("StatefulGain"),
                                                            YString("Stateful Gain"), YString("Test"),
                                                            &CreateStatefulGain, YString(), 1, 1, 0));
    Plugin.Initialize();
    PrepareForBlocks(Plugin, 48000.0, kBlock);
  }
  ~Chain() { Plugin.Deinitialize(); }
  Chain(const Chain&) = delete;
  Chain& operator=(const Chain&) = delete;

  template <typename Module>
  Module* Place(int32_t column, const char* typeName) {
    const YModuleType* type = Plugin.FindModuleType(YTextView(typeName, int32_t(std::strlen(typeName))));
    YModuleSlot* slot = type != nullptr ? Plugin.SetModule(0, column, *type, false) : nullptr;
    return slot != nullptr ? dynamic_cast<Module*>(&slot->GetPlugin()) : nullptr;
  }

  void Run(const std::vector<float>& left, const std::vector<float>& right) {
    OutLeft.assign(left.size(), -7.0f);
    OutRight.assign(right.size(), -7.0f);
    const float* inputs[] = {left.data(), right.data()};
    float* outputs[] = {OutLeft.data(), OutRight.data()};
    Plugin.ProcessBasicPlugin(const_cast<float* const*>(inputs), outputs, int32_t(left.size()));
  }

  YAudioPluginModular Plugin;
  std::vector<float> OutLeft;
  std::vector<float> OutRight;
};

// A module on its own, set up for blocks of kBlock samples.
template <typename Module>
class Alone {
 public:
  Alone() : Plugin(TestCreationInfo()) {
    Plugin.Initialize();
    PrepareForBlocks(Plugin, 48000.0, kBlock);
  }
  ~Alone() { Plugin.Deinitialize(); }

  // The direct entry on a block of `n` samples of 0.5 into outputs that hold
  // `before`.
  int32_t RunDirect(int32_t n, float before, bool accumulate) {
    In.assign(size_t(n), 0.5f);
    OutLeft.assign(size_t(n), before);
    OutRight.assign(size_t(n), before);
    float* inputs[] = {In.data(), In.data()};
    float* outputs[] = {OutLeft.data(), OutRight.data()};
    return Plugin.RunDirect(&Voice, nullptr, inputs, outputs, n, accumulate);
  }

  Module Plugin;
  YVoiceModulationContext Voice;
  std::vector<float> In;
  std::vector<float> OutLeft;
  std::vector<float> OutRight;
};

TEST(DirectEntry, TheCoresDefaultsAnswerNotSupportedAndWriteNothing) {
  Alone<TestGainModule> alone;
  EXPECT_FALSE(alone.Plugin.ProcessesDirectly());
  EXPECT_EQ(alone.Plugin.CreateDirectState(), nullptr);
  YDirectState state;
  EXPECT_TRUE(alone.Plugin.PrepareDirectState(state));
  EXPECT_EQ(alone.RunDirect(kBlock, -7.0f, false), YAudioPlugin::DirectNotSupported);
  for (float v : alone.OutLeft) ASSERT_EQ(v, -7.0f);
  EXPECT_EQ(alone.Plugin.ProcessedSamples, 0);
}

TEST(DirectEntry, TheEntryRunsThePendingUpdateAndTheModulesDirectPath) {
  Alone<DirectGainModule> alone;
  DirectGainModule::Set(alone.Plugin.Gain, -6.0);
  alone.Plugin.UpdatePending.store(true);
  EXPECT_EQ(alone.RunDirect(kBlock, -7.0f, false), YAudioPlugin::DirectProcessed);
  EXPECT_FALSE(alone.Plugin.UpdatePending.load());
  EXPECT_EQ(alone.Plugin.DirectSamples, kBlock);
  for (float v : alone.OutRight) ASSERT_NEAR(v, 0.5 * std::pow(10.0, -6.0 / 20.0), 1e-7);
}

// While a set-up holds the module's set-up or processing lock, or for a
// block longer than set-up prepared for, the entry passes the dry input to
// the outputs, as the block path does (added to an accumulating caller's),
// and reports the block processed without running the module.
TEST(DirectEntry, ABusyLockOrAnOverlongBlockPassesTheDryInput) {
  enum class Cause { SetupLock, ProcessingLock, OverlongBlock };
  struct Case {
    const char* Name;
    Cause Why;
  };
  const Case cases[] = {{"a busy set-up lock", Cause::SetupLock},
                        {"a busy processing lock", Cause::ProcessingLock},
                        {"an overlong block", Cause::OverlongBlock}};
  const double gained = 0.5 * std::pow(10.0, -12.0 / 20.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Alone<DirectGainModule> alone;
    // Run, the module would not give its input back.
    DirectGainModule::Set(alone.Plugin.Gain, -12.0);
    std::atomic<bool> held{false};
    // Joined however the case ends: a failed assertion returns early, and
    // the holder's stop is asked for and waited on as it goes.
    std::jthread holder;
    if (c.Why != Cause::OverlongBlock) {
      YCriticalSection& lock = c.Why == Cause::SetupLock ? alone.Plugin.GetSetupLock()
                                                         : alone.Plugin.GetProcessingLock();
      holder = std::jthread([&](std::stop_token release) {
        YLocker hold(&lock);
        held.store(true);
        while (!release.stop_requested()) std::this_thread::yield();
      });
      while (!held.load()) std::this_thread::yield();
    }
    const int32_t n = c.Why == Cause::OverlongBlock ? kBlock + 1 : kBlock;
    EXPECT_EQ(alone.RunDirect(n, -7.0f, false), YAudioPlugin::DirectProcessed);
    for (int32_t i = 0; i < n; ++i) {
      ASSERT_EQ(alone.OutLeft[size_t(i)], 0.5f) << i;
      ASSERT_EQ(alone.OutRight[size_t(i)], 0.5f) << i;
    }
    EXPECT_EQ(alone.RunDirect(n, -7.0f, true), YAudioPlugin::DirectProcessed);
    for (int32_t i = 0; i < n; ++i) ASSERT_EQ(alone.OutLeft[size_t(i)], -6.5f) << i;
    holder.request_stop();
    if (holder.joinable()) holder.join();
    EXPECT_EQ(alone.Plugin.DirectSamples, 0);
    EXPECT_EQ(alone.RunDirect(kBlock, -7.0f, false), YAudioPlugin::DirectProcessed);
    EXPECT_EQ(alone.Plugin.DirectSamples, kBlock);
    for (float v : alone.OutRight) ASSERT_NEAR(v, gained, 1e-6);
  }
}

// The stages against their closed forms: the gain 10^(dB/20), then
// dry x a + wet x b with (a, b) = (cos, sin)(v pi/2) or (1 - v, v); all wet
// leaves the gained signal.
struct StageCase {
  const char* Name;
  double GainDb;
  double Mix;
  bool SineLaw;
};

class DirectStages : public testing::TestWithParam<StageCase> {};

TEST_P(DirectStages, GainAndDryWetFollowTheirFormulas) {
  const StageCase& c = GetParam();
  Alone<DirectGainModule> alone;
  alone.Plugin.SineLaw = c.SineLaw;
  DirectGainModule::Set(alone.Plugin.Gain, c.GainDb);
  DirectGainModule::Set(alone.Plugin.Mix, c.Mix);
  ASSERT_EQ(alone.RunDirect(kBlock, -7.0f, false), YAudioPlugin::DirectProcessed);
  const double g = std::pow(10.0, c.GainDb / 20.0);
  const double a = c.SineLaw ? std::cos(c.Mix * std::numbers::pi / 2.0) : 1.0 - c.Mix;
  const double b = c.SineLaw ? std::sin(c.Mix * std::numbers::pi / 2.0) : c.Mix;
  const double expected = c.Mix >= 1.0 ? 0.5 * g : 0.5 * (a + b * g);
  for (int32_t i = 0; i < kBlock; ++i) {
    ASSERT_NEAR(alone.OutLeft[size_t(i)], expected, 1e-6) << i;
    ASSERT_NEAR(alone.OutRight[size_t(i)], expected, 1e-6) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(ClosedForms, DirectStages,
                         testing::Values(StageCase{"Unity", 0.0, 1.0, true}, StageCase{"Cut", -12.0, 1.0, true},
                                         StageCase{"Boost", 7.5, 1.0, false}, StageCase{"SineHalf", -6.0, 0.5, true},
                                         StageCase{"SineThird", 6.0, 0.3, true},
                                         StageCase{"LinearThird", 6.0, 0.3, false},
                                         StageCase{"AllDry", 6.0, 0.0, false}),
                         [](const testing::TestParamInfo<StageCase>& info) { return std::string(info.param.Name); });

// The direct gain module whose mix has a modulation (without sources): a mix
// that moves within a block is read sample by sample.
class MovingMixModule : public DirectGainModule {
 public:
  explicit MovingMixModule(const YPluginCreationInfo& creation) : DirectGainModule(creation) {}
  void InitializeParameters() override {
    Mix.EnableModulation(Options.Sources);
    DirectGainModule::InitializeParameters();
  }
  YGlobalModulationOptions Options;
};

// A mix moving from 0.1 to 0.9 within the block weighs the dry input and the
// gained signal at every sample by its value there: dry x a(v) + wet x b(v),
// by either law.
TEST(DirectStagesPerSample, AMovingMixWeighsDryAndWetAtEverySample) {
  const double g = std::pow(10.0, -12.0 / 20.0);
  for (const bool sineLaw : {true, false}) {
    SCOPED_TRACE(sineLaw ? "sine law" : "linear law");
    Alone<MovingMixModule> alone;
    alone.Plugin.SineLaw = sineLaw;
    DirectGainModule::Set(alone.Plugin.Gain, -12.0);
    DirectGainModule::Set(alone.Plugin.Mix, 0.1);
    ASSERT_EQ(alone.RunDirect(kBlock, -7.0f, false), YAudioPlugin::DirectProcessed);
    // The block's target; its start stays where the last block ended.
    alone.Plugin.Mix.GetDoubleValue().SetNumber(0.9);
    alone.Plugin.Mix.GetProcessingStore().Get<double>() = 0.9;
    // The mix's values in this block, as the stage reads them.
    std::vector<float> mix(kBlock);
    alone.Plugin.Mix.RenderBlock(&alone.Voice, kBlock, mix.data());
    ASSERT_GT(mix.back() - mix.front(), 0.5f) << "the mix does not move within the block";
    ASSERT_EQ(alone.RunDirect(kBlock, -7.0f, false), YAudioPlugin::DirectProcessed);
    for (int32_t i = 0; i < kBlock; ++i) {
      const double v = mix[size_t(i)];
      const double a = sineLaw ? std::cos(v * std::numbers::pi / 2.0) : 1.0 - v;
      const double b = sineLaw ? std::sin(v * std::numbers::pi / 2.0) : v;
      ASSERT_NEAR(alone.OutLeft[size_t(i)], 0.5 * (a + b * g), 1e-5) << i;
      ASSERT_NEAR(alone.OutRight[size_t(i)], 0.5 * (a + b * g), 1e-5) << i;
    }
  }
}

// With the option a chain runs each module through the direct entry; a
// module without a direct path ("not supported") runs its block path; both
// give the block path's output.
TEST(DirectChain, ModulesWithADirectPathRunItTheOthersTheirBlockPath) {
  for (bool direct : {false, true}) {
    Chain chain(direct);
    auto* first = chain.Place<DirectGainModule>(0, "DirectGain");
    auto* second = chain.Place<TestGainModule>(1, "TestGain");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    chain.Plugin.RebuildProcessors();
    EXPECT_EQ(first->IsDirectProcessing(), direct);
    DirectGainModule::Set(first->Gain, -6.0);
    DirectGainModule::Set(first->Mix, 0.4);
    second->SetGainDb(3.0);

    const std::vector<float> left = Ramp(-0.5f, 0.007f), right = Ramp(0.3f, -0.004f);
    chain.Run(left, right);
    EXPECT_EQ(first->DirectSamples, direct ? kBlock : 0);
    EXPECT_EQ(first->ProcessedSamples, direct ? 0 : kBlock);
    EXPECT_EQ(second->ProcessedSamples, kBlock);
    // Only a module with a direct path of its own gets one.
    const auto& processors = chain.Plugin.GetChain().Processors;
    ASSERT_EQ(processors.GetCount(), 2);
    EXPECT_EQ(processors[0]->DirectModulation != nullptr, direct);
    EXPECT_EQ(processors[1]->DirectModulation, nullptr);
    const double a = std::cos(0.4 * std::numbers::pi / 2.0), b = std::sin(0.4 * std::numbers::pi / 2.0);
    const double factor = (a + b * std::pow(10.0, -6.0 / 20.0)) * std::pow(10.0, 3.0 / 20.0);
    for (int32_t i = 0; i < kBlock; ++i) {
      ASSERT_NEAR(chain.OutLeft[size_t(i)], left[size_t(i)] * factor, 1e-6) << direct << " " << i;
      ASSERT_NEAR(chain.OutRight[size_t(i)], right[size_t(i)] * factor, 1e-6) << direct << " " << i;
    }

    // Bypassed, the module takes its block path, which knows the bypass.
    first->Bypass.SetNormalized(1.0);
    chain.Run(left, right);
    EXPECT_EQ(first->DirectSamples, direct ? kBlock : 0);
  }
}

// Each processor holds the state its module made for it; a module whose
// state cannot be prepared keeps its block path.
TEST(DirectChain, EveryProcessorKeepsTheStateItsModuleMade) {
  for (bool prepares : {true, false}) {
    Chain chain(true);
    auto* first = chain.Place<StatefulGainModule>(0, "StatefulGain");
    auto* second = chain.Place<StatefulGainModule>(1, "StatefulGain");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    first->PrepareAnswer = second->PrepareAnswer = prepares;
    chain.Plugin.RebuildProcessors();
    EXPECT_GE(first->StatesMade, 1);
    const std::vector<float> left = Ramp(0.1f, 0.001f);
    chain.Run(left, left);
    if (prepares) {
      ASSERT_NE(first->LastState, nullptr);
      EXPECT_NE(first->LastState, second->LastState);
      EXPECT_EQ(first->LastState, chain.Plugin.GetChain().Processors[0]->DirectState.get());
      EXPECT_EQ(first->ProcessedSamples, 0);
    } else {
      EXPECT_EQ(first->DirectSamples, 0);
      EXPECT_EQ(first->ProcessedSamples, kBlock);
    }
  }
}

}  // namespace
}  // namespace direct_entry
