// A nested module's block run from its parent's chain (ProcessNestedBlockCounted):
// which blocks take the short way, and that the parent's output is the one
// the modules' own block path gives, through ramps, update hooks, latency
// and bypass crossfades.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "ModularTestFixture.h"
#include "plugin/YAudioPluginModular.h"
#include "plugin/YAudioPluginWithFX.h"

namespace {

// The gain module with a count of its update hooks.
class HookedGainModule : public TestGainModule {
 public:
  static constexpr char TypeName[] = "TestHookedGain";
  explicit HookedGainModule(const YPluginCreationInfo& creation) : TestGainModule(creation) {
    SetClassName(YString(TypeName), YString("Utility"));
  }
  void UpdateHook() override { ++UpdateHooks; }
  int32_t UpdateHooks = 0;
};

std::unique_ptr<YAudioPlugin> CreateHookedGain(const YPluginCreationInfo& creation) {
  return std::make_unique<HookedGainModule>(creation);
}

// A modular plug-in with a hooked gain in column 0 and a delay (latency 32)
// in column 3 of row 0, run through its own block path as a host runs it.
class NestedChain {
 public:
  explicit NestedChain(int32_t maxBlock) : MaxBlock(maxBlock) {
    RegisterTestModuleTypes(Plugin);
    Plugin.RegisterModuleType(std::make_unique<YModuleType>(YString("HGain"), YString(HookedGainModule::TypeName),
                                                            YString("Hooked Gain"), YString("Test"), &CreateHookedGain,
                                                            YString(), 1, 1, 0));
    Plugin.Initialize();
    PrepareForBlocks(Plugin, 48000.0, maxBlock);
    GainSlot = Plugin.SetModule(0, 0, *Plugin.FindModuleType(YTextView(HookedGainModule::TypeName)), false);
    DelaySlot = Plugin.SetModule(0, 3, *Plugin.FindModuleType(YTextView(TestDelayModule::TypeName)), false);
    // Plain stereo modules, as the product's (the test types would work in
    // the surround mode).
    for (YModuleSlot* slot : {GainSlot, DelaySlot}) slot->GetPlugin().ChannelMode = 0;
    Plugin.RebuildProcessors();
    Plugin.Setup();
    for (auto* v : {&InL, &InR, &OutL, &OutR}) v->assign(size_t(maxBlock), 0.0f);
  }
  ~NestedChain() { Plugin.Deinitialize(); }
  NestedChain(const NestedChain&) = delete;
  NestedChain& operator=(const NestedChain&) = delete;

  HookedGainModule& Gain() { return static_cast<HookedGainModule&>(GainSlot->GetPlugin()); }
  YAudioPlugin& Delay() { return DelaySlot->GetPlugin(); }

  // n samples of a signal that is never silent, from sample `at` on.
  void Run(int64_t at, int32_t n, const YTransportInfo& host = YTransportInfo{}) {
    for (int32_t i = 0; i < n; ++i) {
      const double t = double(at + i) / 48000.0;
      InL[size_t(i)] = float(0.25 + 0.5 * std::sin(2.0 * 3.141592653589793 * 440.0 * t));
      InR[size_t(i)] = float(-0.25 + 0.4 * std::sin(2.0 * 3.141592653589793 * 97.0 * t));
    }
    float* inputs[2] = {InL.data(), InR.data()};
    float* outputs[2] = {OutL.data(), OutR.data()};
    Plugin.ProcessBlock(inputs, outputs, n, host);
    Left.insert(Left.end(), OutL.begin(), OutL.begin() + n);
    Right.insert(Right.end(), OutR.begin(), OutR.begin() + n);
  }

  const int32_t MaxBlock;
  YAudioPluginModular Plugin{TestCreationInfo()};
  YModuleSlot* GainSlot = nullptr;
  YModuleSlot* DelaySlot = nullptr;
  std::vector<float> InL, InR, OutL, OutR;
  std::vector<float> Left, Right;
};

// A module that passes its inputs to its outputs unchanged and, when
// `Notes` is on, says so (NotePassedUnchanged).
class PassingModule : public TestGainModule {
 public:
  static constexpr char TypeName[] = "TestPassing";
  explicit PassingModule(const YPluginCreationInfo& creation) : TestGainModule(creation) {
    SetClassName(YString(TypeName), YString("Utility"));
  }
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t length) override {
    for (int32_t c = 0; c < ChannelsToProcess(); ++c)
      if (inputs[c] != outputs[c]) std::copy(inputs[c], inputs[c] + length, outputs[c]);
    if (Notes) NotePassedUnchanged(length, ChannelsToProcess());
  }
  bool Notes = false;
};

std::unique_ptr<YAudioPlugin> CreatePassing(const YPluginCreationInfo& creation) {
  return std::make_unique<PassingModule>(creation);
}

// A modular plug-in with its slots' meters on: a passing module in column 0,
// a gain in column 1 of row 0, run as a host runs it.
class MeteredPassChain {
 public:
  explicit MeteredPassChain(bool notes) {
    RegisterTestModuleTypes(Plugin);
    Plugin.RegisterModuleType(std::make_unique<YModuleType>(YString("Pass"), YString(PassingModule::TypeName),
                                                            YString("Passing"), YString("Test"), &CreatePassing,
                                                            YString(), 1, 1, 0));
    Plugin.Initialize();
    Plugin.FxFlags = uint8_t(Plugin.FxFlags | YAudioPluginWithFX::FxMetersOn);
    PrepareForBlocks(Plugin, 48000.0, 64);
    PassSlot = Plugin.SetModule(0, 0, *Plugin.FindModuleType(YTextView(PassingModule::TypeName)), false);
    GainSlot = Plugin.SetModule(0, 1, *Plugin.FindModuleType(YTextView(TestGainModule::TypeName)), false);
    for (YModuleSlot* slot : {PassSlot, GainSlot}) slot->GetPlugin().ChannelMode = 0;
    Plugin.RebuildProcessors();
    Plugin.Setup();
    Pass().Notes = notes;
  }
  ~MeteredPassChain() { Plugin.Deinitialize(); }
  MeteredPassChain(const MeteredPassChain&) = delete;
  MeteredPassChain& operator=(const MeteredPassChain&) = delete;

  PassingModule& Pass() { return static_cast<PassingModule&>(PassSlot->GetPlugin()); }

  void Run(std::vector<float> left, std::vector<float> right) {
    std::vector<float> outLeft(left.size()), outRight(right.size());
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    Plugin.ProcessBlock(inputs, outputs, int32_t(left.size()), YTransportInfo{});
  }

  YAudioPluginModular Plugin{TestCreationInfo()};
  YModuleSlot* PassSlot = nullptr;
  YModuleSlot* GainSlot = nullptr;
};

// Makes a module's every block take its whole block path: a module that may
// sleep on silence never takes the short way (the signal here is never
// silent, so it never sleeps).
void ForceWholePath(YAudioPlugin& module) {
  module.Options.RunOptions =
      uint8_t(module.Options.RunOptions | YPluginOptions::AlwaysResetAfterSetup | YPluginOptions::IntelligentSleep);
}

}  // namespace

// The same blocks through two twin chains, one whose modules take the short
// way and one whose modules take their whole block path, give the same
// samples: gain ramps splitting blocks, an update hook, the delay's latency
// and its bypass crossfades in and out (the blocks of which take the whole
// path in both).
TEST(NestedBlock, ChainOutputIsTheWholeBlockPaths) {
  NestedChain shortWay(128);
  NestedChain wholePath(128);
  ForceWholePath(wholePath.Gain());
  ForceWholePath(wholePath.Delay());
  ASSERT_EQ(shortWay.Plugin.GetLatency(), TestDelayModule::DefaultDelay);

  const int32_t sizes[] = {37, 128, 5, 64, 100, 1, 128, 77};
  std::vector<int32_t> hooksBefore, hooksAfter;
  int64_t at = 0;
  for (int32_t block = 0; block < 120; ++block) {
    const int32_t n = sizes[block % 8];
    for (NestedChain* chain : {&shortWay, &wholePath}) {
      HookedGainModule& gain = chain->Gain();
      const int32_t index = gain.IndexOfParameter(&gain.Gain);
      if (block == 10 || block == 40) gain.SetParameterEdited(n / 2, index, block == 10 ? 0.8 : 0.3);
      if (block == 20) {
        gain.UpdatePending.store(true);
        hooksBefore.push_back(gain.UpdateHooks);
      }
      if (block == 50) chain->Delay().SetBypassState(true);
      if (block == 80) chain->Delay().SetBypassState(false);
      chain->Run(at, n);
      if (block == 20) hooksAfter.push_back(gain.UpdateHooks);
    }
    at += n;
  }

  ASSERT_EQ(shortWay.Left.size(), wholePath.Left.size());
  int32_t differing = 0;
  for (size_t i = 0; i < shortWay.Left.size(); ++i)
    differing += int32_t(shortWay.Left[i] != wholePath.Left[i]) + int32_t(shortWay.Right[i] != wholePath.Right[i]);
  EXPECT_EQ(differing, 0);
  // The asked-for hook ran once in each, in its block.
  ASSERT_EQ(hooksAfter.size(), 2u);
  EXPECT_EQ(hooksAfter[0], hooksBefore[0] + 1);
  EXPECT_EQ(hooksAfter[1], hooksBefore[1] + 1);
  // The ramps reached the output: the gain's last target (0.3 of its range)
  // is not the default's 0 dB.
  EXPECT_NE(shortWay.Gain().Gain.GetProcessingNumber(), 0.0);
  EXPECT_EQ(shortWay.Gain().Transport.SamplePosition, wholePath.Gain().Transport.SamplePosition);
  EXPECT_EQ(shortWay.Delay().BypassFade, wholePath.Delay().BypassFade);
}

// The chain runs each module with its parent's transport: a host's tempo,
// position and play state reach every module, block after block, whichever
// way (the short one, or the whole path while bypassed) the module takes.
TEST(NestedBlock, ModulesRunWithTheParentsTransport) {
  NestedChain chain(128);
  const int32_t sizes[] = {64, 17, 128, 1};
  int64_t at = 0;
  for (int32_t block = 0; block < 12; ++block) {
    if (block == 4) chain.Delay().SetBypassState(true);
    if (block == 8) chain.Delay().SetBypassState(false);
    const int32_t n = sizes[block % 4];
    YTransportInfo host;
    host.Tempo = 97.0 + block;
    host.SamplePosition = 4800 + at;
    host.Position = 3.25 + 0.5 * block;
    host.Flags = YAudioPluginInterface::TransportPlaying;
    chain.Run(at, n, host);
    at += n;
    for (YAudioPlugin* module : {static_cast<YAudioPlugin*>(&chain.Gain()), &chain.Delay()}) {
      EXPECT_EQ(module->Transport.Tempo, host.Tempo) << "block " << block;
      EXPECT_EQ(module->Transport.SamplePosition, host.SamplePosition) << "block " << block;
      EXPECT_EQ(module->Transport.Position, host.Position) << "block " << block;
      EXPECT_NE(module->Transport.Flags & YAudioPluginInterface::TransportPlaying, 0) << "block " << block;
    }
  }
}

// Which blocks the short way takes, called as the parent's chain calls it:
// inside the parent's sub-blocks, with the set-up and processing locks they
// share held.
class NestedBlockCases : public ModularPluginTest {
 protected:
  void SetUp() override {
    ModularPluginTest::SetUp();
    YModuleSlot* slot = Plugin.SetModule(0, 0, *Gain, false);
    ASSERT_NE(slot, nullptr);
    Module = &static_cast<TestGainModule&>(slot->GetPlugin());
    Module->ChannelMode = 0;
    Plugin.RebuildProcessors();
    Plugin.Setup();
    // Awake, as after its first block.
    Module->NotProcessing = false;
    Module->SetGainDb(20.0 * std::log10(2.0));
    for (auto* v : {&InL, &InR, &OutL, &OutR}) v->assign(size_t(MaxBlock) + 1, 0.25f);
  }

  // The short way's answer for a block of n, run in the parent's scope or
  // outside it; `processingHeld` false: the parent's processing lock is not
  // this thread's.
  bool RunShort(int32_t n, bool inParentBlock = true, bool inPlace = false, bool processingHeld = true) {
    float* inputs[2] = {InL.data(), InR.data()};
    float* outputs[2] = {OutL.data(), OutR.data()};
    YCriticalSection& setup = Plugin.GetSetupLock();
    YCriticalSection& processing = Plugin.GetProcessingLock();
    if (!inParentBlock) return Module->RunNestedBlock(inputs, inPlace ? inputs : outputs, n, Plugin.Transport);
    setup.Lock(true, YLockable::Shared, false);
    if (processingHeld) processing.Lock(true, YLockable::Shared, false);
    Plugin.RunningSubBlocks.store(1);
    const bool ran = Module->RunNestedBlock(inputs, inPlace ? inputs : outputs, n, Plugin.Transport);
    Plugin.RunningSubBlocks.store(0);
    if (processingHeld) processing.Unlock(YLockable::Shared);
    setup.Unlock(YLockable::Shared);
    return ran;
  }

  TestGainModule* Module = nullptr;
  std::vector<float> InL, InR, OutL, OutR;
};

TEST_F(NestedBlockCases, APlainBlockRunsTheModule) {
  ASSERT_TRUE(RunShort(64));
  EXPECT_NEAR(OutL[0], 0.5f, 1e-6f);
  EXPECT_NEAR(OutR[63], 0.5f, 1e-6f);
  EXPECT_EQ(Module->ProcessedSamples, 64);
  EXPECT_EQ(Module->LastBlockLength, 64);
}

TEST_F(NestedBlockCases, OutsideTheParentsSubBlocksItRunsNothing) {
  EXPECT_FALSE(RunShort(64, false));
  EXPECT_EQ(Module->ProcessedSamples, 0);
  EXPECT_EQ(OutL[0], 0.25f);
}

TEST_F(NestedBlockCases, BlocksNeedingTheWholePathRunNothing) {
  struct Case {
    const char* What;
    void (*Set)(TestGainModule&);
  };
  const Case cases[] = {
      {"bypass on", [](TestGainModule& m) { m.BypassOn = 1; }},
      {"bypass fading", [](TestGainModule& m) { m.BypassFade = 0.5f; }},
      {"asleep", [](TestGainModule& m) { m.NotProcessing = true; }},
      {"channel mode", [](TestGainModule& m) { m.EffectiveChannelMode = 2; }},
      {"oversampling", [](TestGainModule& m) { m.Options.OversamplingFactor = 2; }},
      {"AGC", [](TestGainModule& m) { m.AGCActive = 1; }},
      {"limiter", [](TestGainModule& m) { m.LimiterActive = 1; }},
      {"audition difference", [](TestGainModule& m) { m.AuditionDifference = 1; }},
      {"unprocessed channels", [](TestGainModule& m) { m.HostChannels = 3; }},
      {"may sleep", [](TestGainModule& m) { ForceWholePath(m); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const auto runOptions = Module->Options.RunOptions;
    const auto factor = Module->Options.OversamplingFactor;
    c.Set(*Module);
    EXPECT_FALSE(RunShort(64));
    EXPECT_EQ(Module->ProcessedSamples, 0);
    Module->BypassOn = 0;
    Module->BypassFade = 1.0f;
    Module->NotProcessing = false;
    Module->EffectiveChannelMode = 0;
    Module->Options.OversamplingFactor = factor;
    Module->AGCActive = 0;
    Module->LimiterActive = 0;
    Module->AuditionDifference = 0;
    Module->HostChannels = 2;
    Module->Options.RunOptions = runOptions;
  }
  // In place, longer than set-up prepared, or without the processing lock
  // held by this thread.
  EXPECT_FALSE(RunShort(64, true, true));
  EXPECT_FALSE(RunShort(MaxBlock + 1));
  EXPECT_FALSE(RunShort(64, true, false, false));
  EXPECT_EQ(Module->ProcessedSamples, 0);
  // Restored, the plain block runs.
  EXPECT_TRUE(RunShort(64));
}

// A module that passes its input unchanged hands the chain its output peak
// without a search: the meters of its slot and of the next one read what
// the search gives, also when the output clamp bounds a sample beyond the
// output limit, when a NaN is cleared, and when the slot is muted.
TEST(NestedBlock, APassedInputsPeakIsTheOutputsPeak) {
  MeteredPassChain noting(true);
  MeteredPassChain searching(false);
  ASSERT_NE(noting.PassSlot->GetMeter(YEffectSlot::MeterOut), nullptr);
  // The first blocks after set-up take the module's whole block path.
  for (int32_t block = 0; block < 2; ++block)
    for (MeteredPassChain* chain : {&noting, &searching})
      chain->Run(std::vector<float>(64, 0.1f), std::vector<float>(64, -0.1f));
  struct Case {
    const char* What;
    float Sample;  // written at sample 9 of the left channel
    bool Muted;
    double OutputDecibels;  // what the search gives; NaN: not checked
  };
  const double unchecked = std::nan("");
  const Case cases[] = {
      {"plain", 0.5f, false, 20.0 * std::log10(0.5)},   {"beyond the output limit", 3.0e5f, false, 100.0},
      {"below minus the limit", -2.0e5f, false, 100.0}, {"not a number", std::nanf(""), false, unchecked},
      {"an infinity", INFINITY, false, unchecked},      {"muted", 0.5f, true, -200.0},
  };
  for (const Case& c : cases) {
    std::vector<float> left(64), right(64);
    for (size_t i = 0; i < 64; ++i) {
      left[i] = float(0.3 * std::sin(0.1 * double(i)));
      right[i] = float(-0.2 * std::cos(0.07 * double(i)));
    }
    left[9] = c.Sample;
    for (MeteredPassChain* chain : {&noting, &searching}) {
      chain->PassSlot->Mute = c.Muted ? 1 : 0;
      chain->Run(left, right);
    }
    // Every block passed both channels; the search decides whether that
    // gives the peak.
    EXPECT_EQ(noting.Pass().GetPassedChannels(), 2) << c.What;
    EXPECT_EQ(searching.Pass().GetPassedChannels(), 0) << c.What;
    EXPECT_EQ(noting.PassSlot->GetLastOutputDecibels(), searching.PassSlot->GetLastOutputDecibels()) << c.What;
    EXPECT_EQ(noting.GainSlot->GetLastInputDecibels(), searching.GainSlot->GetLastInputDecibels()) << c.What;
    for (YEffectSlot::Meter meter : {YEffectSlot::MeterOut, YEffectSlot::MeterOutDB})
      EXPECT_EQ(noting.PassSlot->GetMeter(meter)->GetNumber(), searching.PassSlot->GetMeter(meter)->GetNumber())
          << c.What;
    if (!std::isnan(c.OutputDecibels)) {
      EXPECT_NEAR(searching.PassSlot->GetLastOutputDecibels(), c.OutputDecibels, 1e-4) << c.What;
    }
  }
}
