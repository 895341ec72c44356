// The plug-in class: construction defaults, built-in parameters, oversampling
// selection, set-up sizing, latency, channel modes, sleep, deferred latency
// refresh, nesting and the MIDI step of the sub-block loop.

#include "plugin/YAudioPlugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "PluginTestFixture.h"
#include "core/YEventLock.h"
#include "core/YEventQueue.h"
#include "plugin/YAudioPluginInterface.h"

namespace {

// Records every latency the plug-in reports.
struct LatencyRecorder {
  static void Report(void* context, int32_t latency) {
    static_cast<LatencyRecorder*>(context)->Reports.push_back(latency);
  }
  void Attach(YAudioPlugin& plugin) {
    plugin.ReportLatencyCallback = &LatencyRecorder::Report;
    plugin.ReportLatencyContext = this;
  }
  std::vector<int32_t> Reports;
};

// Counts the notes that reach the plug-in.
class NoteCountingPlugin : public GainFixturePlugin {
 public:
  void ProcessNote(YMIDINoteEvent* event) override {
    ++Notes;
    GainFixturePlugin::ProcessNote(event);
  }
  int32_t Notes = 0;
};

class AudioPluginTest : public ::testing::Test {
 protected:
  void SetUp() override { YEventQueue::GetGlobal().ExecuteAll(); }
  void TearDown() override { YEventQueue::GetGlobal().ExecuteAll(); }

  static void Prepare(YAudioPlugin& plugin, double rate = 48000.0, int32_t channels = 2, int32_t block = 512) {
    plugin.HostSampleRate = rate;
    plugin.HostChannels = channels;
    plugin.MaxBlockLength = block;
  }
  static void RunGuiTick() { YEventQueue::GetGlobal().ExecuteAll(); }
  static int32_t OversamplerLatency(double rate, int32_t factor, bool hq) {
    YOversampler reference;
    reference.Configure(rate, factor, hq);
    return reference.GetLatency();
  }
};

// ---- construction ----

TEST_F(AudioPluginTest, ConstructionSetsTheDocumentedDefaults) {
  GainFixturePlugin plugin;
  const YPluginOptions& options = plugin.Options;
  EXPECT_EQ(options.MinChannels, 1);
  EXPECT_EQ(options.MaxChannels, 8);
  // The fixture, an effect like the product, asks for no multiparameters and
  // no MIDI controllers; the option record's defaults are 4 and 32.
  EXPECT_EQ(YPluginOptions{}.MultiParameterCount, 4);
  EXPECT_EQ(options.MultiParameterCount, 0);
  EXPECT_EQ(YPluginOptions().MIDIControllerCount, 32);
  EXPECT_EQ(options.MIDIControllerCount, 0);
  EXPECT_EQ(options.FirstWideModulator, 0x7FFFFFFF);
  EXPECT_EQ(options.FeatureFlags, 0x70);
  EXPECT_EQ(options.RunOptions, 0x0E);
  EXPECT_EQ(options.OversamplingFactor, 1);
  EXPECT_EQ(options.LifeFlags & YPluginOptions::Initialized, 0);
  EXPECT_TRUE(plugin.NotProcessing);
  EXPECT_EQ(plugin.DeferredSetupCountdown, -1);
  EXPECT_EQ(plugin.HostChannels, 2);
  EXPECT_EQ(plugin.MaxLFOBlockSize, 1024);
  EXPECT_EQ(plugin.MinInterpolationStep, 256);
  EXPECT_EQ(plugin.LimiterCeiling, -1.0);
  EXPECT_EQ(plugin.SmartBypass, 1);
  EXPECT_EQ(plugin.EnableLatencyReporting, 1);
  EXPECT_EQ(plugin.AGC, 0);
  EXPECT_EQ(plugin.GetParentPlugin(), nullptr);
}

TEST_F(AudioPluginTest, BuiltInParametersHaveTheirNamesItemsAndDefaults) {
  GainFixturePlugin plugin;
  EXPECT_EQ(plugin.OversamplingNormal.GetDisplayName(false), YString("Oversampling (normal)"));
  EXPECT_EQ(plugin.OversamplingOffline.GetDisplayName(false), YString("Oversampling (offline)"));
  EXPECT_EQ(plugin.HQOversampling.GetDisplayName(false), YString("HQ oversampling"));
  EXPECT_EQ(plugin.Bypass.GetDisplayName(false), YString("Bypass"));
  const char* const items[] = {"1x",  "2x",  "3x",  "4x",   "5x",   "6x",   "7x",   "8x",
                               "16x", "32x", "64x", "128x", "256x", "512x", "1024x"};
  for (YSelectionParameter* parameter : {&plugin.OversamplingNormal, &plugin.OversamplingOffline}) {
    ASSERT_EQ(parameter->GetSelectionValue().GetCount(), 15);
    EXPECT_EQ(parameter->GetIndex(), 0);
    for (int32_t i = 0; i < 15; ++i)
      EXPECT_EQ(parameter->GetSelectionValue().GetItemName(i), YString::FromCString(items[i]));
  }
  EXPECT_TRUE(plugin.HQOversampling.IsOn());
  EXPECT_FALSE(plugin.Bypass.IsOn());
  // None of them is stored with the ordinary parameters.
  for (YParameter* parameter :
       {static_cast<YParameter*>(&plugin.OversamplingNormal), static_cast<YParameter*>(&plugin.OversamplingOffline),
        static_cast<YParameter*>(&plugin.HQOversampling), static_cast<YParameter*>(&plugin.Bypass)}) {
    EXPECT_FALSE(parameter->IsStored());
  }
  EXPECT_TRUE(plugin.SetBypassState(true));
  EXPECT_FALSE(plugin.SetBypassState(true));
  EXPECT_EQ(plugin.BypassOn, 1);
}

TEST_F(AudioPluginTest, InitializeListsBuiltInsBehindTheAutomatableParameters) {
  GainFixturePlugin plugin;
  plugin.Initialize();
  EXPECT_NE(plugin.Options.LifeFlags & YPluginOptions::Initialized, 0);
  YParameterList& list = plugin.GetParameterList();
  ASSERT_EQ(list.GetCount(), 5);
  EXPECT_EQ(list.GetParameter(0), &plugin.Gain);
  EXPECT_EQ(plugin.GetHostParameterCount(), 1);
  for (YParameter* parameter :
       {static_cast<YParameter*>(&plugin.Bypass), static_cast<YParameter*>(&plugin.OversamplingNormal),
        static_cast<YParameter*>(&plugin.OversamplingOffline), static_cast<YParameter*>(&plugin.HQOversampling)}) {
    EXPECT_GE(list.IndexOfParameter(parameter), 1);
  }
  EXPECT_EQ(plugin.Undo.GetUndoSuspendCount(), 0);
}

TEST_F(AudioPluginTest, OptionBitsKeepBuiltInsOffTheHostList) {
  struct Case {
    uint8_t FeatureFlags;
    uint8_t ParameterFlags;
    uint8_t StateFlags;
    int32_t Entries;
  };
  const Case cases[] = {
      {0x70, 0x2B, 0x08, 5},                                     // everything listed
      {0x60, 0x2B, 0x08, 4},                                     // no Bypass
      {0x70, 0x2B, 0x08 | YPluginOptions::HideOversampling, 2},  // oversampling hidden
      {0x70, 0x23, 0x08, 2},                                     // no processing options: no oversampling
  };
  for (const Case& c : cases) {
    GainFixturePlugin plugin;
    plugin.Options.FeatureFlags = c.FeatureFlags;
    plugin.Options.ParameterFlags = c.ParameterFlags;
    plugin.Options.StateFlags = c.StateFlags;
    plugin.Initialize();
    EXPECT_EQ(plugin.GetParameterList().GetCount(), c.Entries) << int(c.FeatureFlags) << " " << int(c.ParameterFlags);
  }
}

TEST_F(AudioPluginTest, NoModulationBuildsNoListButSizesTheChannelArrays) {
  GainFixturePlugin plugin;
  plugin.Options.StateFlags = uint8_t(plugin.Options.StateFlags | YPluginOptions::NoModulation);
  plugin.Options.MaxChannels = 6;
  plugin.Initialize();
  EXPECT_EQ(plugin.GetParameterList().GetCount(), 0);
  EXPECT_EQ(plugin.Surround.ChannelEnabled.GetCount(), 6);
  EXPECT_EQ(plugin.Surround.ChannelGains.GetCount(), 6);
  EXPECT_EQ(plugin.Options.StoreFlags & YPluginOptions::MultiParametersExist, 0);
}

TEST_F(AudioPluginTest, MultiParameterCountsSetTheCountFlags) {
  struct Case {
    int32_t Count;
    uint8_t Bits;
  };
  for (const Case& c : {Case{0, 0}, Case{15, 0}, Case{16, 0x02}, Case{31, 0x02}, Case{32, 0x03}}) {
    GainFixturePlugin plugin;
    plugin.Options.CountFlags = 0x30;
    plugin.CreateMultiParameters(c.Count);
    EXPECT_EQ(plugin.Options.CountFlags & 0x03, c.Bits) << c.Count;
  }
}

TEST_F(AudioPluginTest, AmbisonicsConfigurationRaisesOnlyMultichannelLimits) {
  YAudioPlugin::GlobalConfiguration& global = YAudioPlugin::GetGlobalConfiguration();
  GainFixturePlugin wide;
  GainFixturePlugin stereo;
  const uint8_t saved = global.Ambisonics;
  global.Ambisonics = 1;
  wide.Options.MaxChannels = 8;
  stereo.Options.MaxChannels = 2;
  wide.InitializeParameters();
  stereo.InitializeParameters();
  global.Ambisonics = saved;
  EXPECT_EQ(wide.Options.MaxChannels, 64);
  EXPECT_EQ(stereo.Options.MaxChannels, 2);
  EXPECT_EQ(stereo.Options.SetupFlags & YPluginOptions::SurroundCapable, 0);
}

// ---- oversampling ----

TEST_F(AudioPluginTest, SetOversamplingMapsFactorsToItems) {
  struct Case {
    int32_t Factor;
    int32_t Index;
  };
  const Case cases[] = {{-3, 0},   {0, 0},    {1, 0},     {2, 1},    {8, 7},      {9, 8},
                        {16, 8},   {17, 9},   {32, 9},    {33, 10},  {128, 11},   {129, 12},
                        {512, 13}, {513, 14}, {1024, 14}, {1025, 0}, {1 << 30, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(YAudioPlugin::OversamplingIndexForFactor(c.Factor), c.Index) << c.Factor;
    GainFixturePlugin plugin;
    plugin.SetOversampling(c.Factor);
    EXPECT_EQ(plugin.OversamplingNormal.GetIndex(), c.Index) << c.Factor;
  }
}

TEST_F(AudioPluginTest, ChangingTheFactorInForceSetsUpAndReportsLatency) {
  GainFixturePlugin plugin;
  LatencyRecorder recorder;
  recorder.Attach(plugin);
  plugin.Initialize();
  Prepare(plugin);
  plugin.OwnLatency = 400;
  plugin.Setup();
  plugin.SetOversampling(4);
  RunGuiTick();
  EXPECT_EQ(plugin.Options.OversamplingFactor, 4);
  EXPECT_DOUBLE_EQ(plugin.InternalSampleRate, 192000.0);
  EXPECT_EQ(plugin.PositionScale, 4);
  ASSERT_FALSE(recorder.Reports.empty());
  EXPECT_EQ(recorder.Reports.back(), 100 + OversamplerLatency(48000.0, 4, true));
  EXPECT_EQ(plugin.DeferredSetupCountdown, -1);
}

TEST_F(AudioPluginTest, OfflineRenderingUsesTheLargerSetting) {
  struct Case {
    int32_t Normal;
    int32_t Offline;
    bool IsOffline;
    int32_t Factor;
  };
  for (const Case& c : {Case{2, 0, true, 3}, Case{2, 5, true, 6}, Case{2, 5, false, 3}, Case{0, 14, true, 1024}}) {
    GainFixturePlugin plugin;
    plugin.OversamplingNormalIndex = c.Normal;
    plugin.OversamplingOfflineIndex = c.Offline;
    plugin.RunFlags = c.IsOffline ? YAudioPlugin::RunOffline : 0;
    plugin.UpdateOversamplingFactor();
    EXPECT_EQ(plugin.Options.OversamplingFactor, c.Factor);
  }
}

TEST_F(AudioPluginTest, ASettingNotInForceTriggersNoSetup) {
  GainFixturePlugin plugin;
  plugin.Initialize();
  Prepare(plugin);
  plugin.Setup();
  RunGuiTick();
  const int32_t hooks = plugin.UpdateHookCount;
  plugin.OversamplingOffline.SetNormalized(1.0);  // real-time: offline setting not in force
  RunGuiTick();
  RunGuiTick();
  EXPECT_EQ(plugin.UpdateHookCount, hooks);
  EXPECT_EQ(plugin.Options.OversamplingFactor, 1);
  plugin.OversamplingNormal.SetNormalized(1.0);
  RunGuiTick();  // the parameter's update
  RunGuiTick();  // the set-up request it posted
  EXPECT_GT(plugin.UpdateHookCount, hooks);
  EXPECT_EQ(plugin.Options.OversamplingFactor, 1024);
}

// ---- set-up ----

TEST_F(AudioPluginTest, SetupWithoutARateDoesNothing) {
  GainFixturePlugin plugin;
  plugin.Initialize();
  plugin.HostSampleRate = 0.5;
  EXPECT_FALSE(plugin.Setup());
  EXPECT_EQ(plugin.UpdateHookCount, 0);
  EXPECT_EQ(plugin.InternalSampleRate, 0.0);
}

TEST_F(AudioPluginTest, SetupSizesEveryBufferOfTheBlockPath) {
  GainFixturePlugin plugin;
  plugin.Initialize();
  Prepare(plugin, 44100.0, 3, 256);
  plugin.OwnLatency = 100;
  plugin.AGC = 1;
  plugin.Limiter = 1;
  plugin.OversamplingNormalIndex = 1;  // 2x
  ASSERT_TRUE(plugin.Setup());

  const int32_t total = 50 + OversamplerLatency(44100.0, 2, true);
  EXPECT_EQ(plugin.TotalLatency, 0);  // Setup alone reports nothing
  EXPECT_EQ(plugin.GetTotalLatency(), total);
  EXPECT_EQ(plugin.ProcessedChannels, 2);  // "Left + Right" takes two of three
  EXPECT_EQ(plugin.BufferChannelCount, 3);
  ASSERT_NE(plugin.Oversampler, nullptr);
  ASSERT_EQ(plugin.ResamplerStates.GetCount(), 2);
  for (YResamplerState* state : plugin.ResamplerStates) {
    EXPECT_GE(state->Upsampled.Capacity(), 512);
    EXPECT_GE(state->Output.Capacity(), 512);
  }
  ASSERT_EQ(plugin.UnprocessedDelays.GetCount(), 1);
  EXPECT_EQ(plugin.UnprocessedDelays[0]->GetRequestedLength(), total);
  ASSERT_EQ(plugin.DryDelays.GetCount(), 2);
  EXPECT_EQ(plugin.DryDelays[1]->GetRequestedLength(), total);
  EXPECT_EQ(plugin.ModeDelays.GetCount(), 0);
  EXPECT_EQ(plugin.AGCActive, 1);
  EXPECT_EQ(plugin.AGCUnit.Delay, total);
  EXPECT_EQ(plugin.AGCUnit.ChannelCount, 2);
  EXPECT_EQ(plugin.LimiterActive, 1);
  EXPECT_EQ(plugin.LimiterChannels.Count(), 4);
  EXPECT_DOUBLE_EQ(plugin.LimiterState.Release, std::exp(-100.0 / 44100.0));
  EXPECT_GE(plugin.BlockScratch.Count(), plugin.BlockScratchChannels * 256);
  EXPECT_GE(plugin.GetPendingMIDICapacity(), YAudioPluginBase::PendingMIDIReserve);
  // After a set-up the first silent block may put the plug-in to sleep.
  EXPECT_EQ(plugin.SleepCountdown, YAudioPlugin::AsleepMarker);
  EXPECT_EQ(plugin.SleepFlags & YAudioPlugin::SleepInSetup, 0);
  EXPECT_EQ(plugin.ControllerRampLength, int32_t(88200.0 * 0.02));

  // A second set-up with fewer channels and no latency shrinks the lists.
  plugin.OwnLatency = 0;
  plugin.OversamplingNormalIndex = 0;
  plugin.HostChannels = 1;
  plugin.Setup();
  EXPECT_EQ(plugin.UnprocessedDelays.GetCount(), 0);
  EXPECT_EQ(plugin.DryDelays.GetCount(), 0);
  EXPECT_EQ(plugin.PositionScale, 1);
}

TEST_F(AudioPluginTest, LatencyIsCountedInHostSamples) {
  GainFixturePlugin plugin;
  LatencyRecorder recorder;
  recorder.Attach(plugin);
  plugin.Initialize();
  Prepare(plugin);
  plugin.OwnLatency = 1001;
  plugin.OversamplingNormalIndex = 1;
  plugin.SetupAndReportLatency();
  const int32_t expected = 500 + OversamplerLatency(48000.0, 2, true);
  EXPECT_EQ(plugin.TotalLatency, expected);
  EXPECT_EQ(plugin.GetReportedLatency(), expected);
  ASSERT_EQ(recorder.Reports.size(), 1u);
  EXPECT_EQ(recorder.Reports[0], expected);

  plugin.EnableLatencyReporting = 0;
  plugin.SetupAndReportLatency();
  EXPECT_EQ(recorder.Reports.back(), 0);
  EXPECT_EQ(plugin.GetReportedLatency(), 0);
  EXPECT_EQ(plugin.TotalLatency, expected);
}

TEST_F(AudioPluginTest, TailLengthFollowsTheFactor) {
  GainFixturePlugin plugin;
  Prepare(plugin);
  EXPECT_EQ(plugin.GetTailLength(), -1);
  plugin.OwnTail = 1000;
  EXPECT_EQ(plugin.GetTailLength(), 1000);
  plugin.OversamplingNormalIndex = 3;  // 4x
  plugin.Initialize();
  plugin.Setup();
  YOversampler reference;
  reference.Configure(48000.0, 4, true);
  EXPECT_EQ(plugin.GetTailLength(), 250 + reference.GetTail());
}

TEST_F(AudioPluginTest, ChannelModesChooseTheProcessedChannels) {
  struct Case {
    const char* Name;
    int32_t Mode;
    int32_t MaxChannels;
    int32_t HostChannels;
    int32_t AmbisonicsOrder;
    bool DisableAll;
    int32_t Effective;
    int32_t Processed;
    int32_t ProcessedCount;
    uint8_t MidSide;
  };
  const Case cases[] = {
      {"stereo", 0, 8, 2, 0, false, 0, 2, 2, 0},
      {"mono", 3, 8, 2, 0, false, 3, 2, 1, 1},
      {"surround needs more than two channels", 11, 2, 6, 0, false, 0, 2, 2, 0},
      {"surround", 11, 8, 6, 0, false, 11, 6, 6, 0},
      {"ambisonics order 2", 12, 64, 16, 1, false, 12, 9, 9, 0},
      {"ambisonics custom", 12, 64, 16, 7, false, 12, 10, 10, 0},
      {"all disabled keeps channel 0", 11, 8, 6, 0, true, 11, 6, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    GainFixturePlugin plugin;
    plugin.Options.MaxChannels = c.MaxChannels;
    plugin.Initialize();
    plugin.ChannelMode = c.Mode;
    plugin.Surround.AmbisonicsOrder = c.AmbisonicsOrder;
    if (c.DisableAll) {
      for (uint8_t& enabled : plugin.Surround.ChannelEnabled) enabled = 0;
    }
    Prepare(plugin, 48000.0, c.HostChannels);
    plugin.Setup();
    EXPECT_EQ(plugin.EffectiveChannelMode, c.Effective);
    EXPECT_EQ(plugin.ProcessedChannels, c.Processed);
    EXPECT_EQ(plugin.ProcessedChannelCount, c.ProcessedCount);
    EXPECT_EQ(plugin.MidSide, c.MidSide);
  }
}

TEST_F(AudioPluginTest, LFOBlockSizeIsCappedByChannelCount) {
  struct Case {
    int32_t Maximum;
    int32_t Channels;
    int32_t Size;
  };
  for (const Case& c :
       {Case{1024, 2, 1024}, Case{1024, 7, 1024}, Case{1024, 8, 512}, Case{1024, 16, 256}, Case{1024, 31, 256},
        Case{1024, 32, 128}, Case{1024, 64, 128}, Case{0, 2, 1}, Case{100, 64, 100}}) {
    GainFixturePlugin plugin;
    plugin.MaxLFOBlockSize = c.Maximum;
    plugin.ProcessedChannelCount = c.Channels;
    plugin.UpdateMaxLFOBlockSize();
    EXPECT_EQ(plugin.LFOBlockSize, c.Size) << c.Maximum << " " << c.Channels;
  }
}

TEST_F(AudioPluginTest, InterpolationStepsFollowTheContextAndOfflineCap) {
  GainFixturePlugin plugin;
  plugin.LFOBlockSize = 1024;
  plugin.GetSettingsContext().Options.Numbers1[0] = 4096;
  plugin.GetSettingsContext().Options.Numbers1[1] = 2048;
  plugin.UpdateLFOBlockSizes();
  EXPECT_EQ(plugin.InterpolationStep, 1024);
  EXPECT_EQ(plugin.MinInterpolationStep, 1024);
  plugin.LFOBlockSize = 8192;
  plugin.RunFlags = YAudioPlugin::RunOffline;
  plugin.UpdateLFOBlockSizes();
  EXPECT_EQ(plugin.InterpolationStep, 8192);
  EXPECT_EQ(plugin.MinInterpolationStep, 2048);
}

// ---- sleep and reset ----

TEST_F(AudioPluginTest, RequestResetWakesUnlessIntelligentSleepHolds) {
  for (const bool intelligent : {false, true}) {
    GainFixturePlugin plugin;
    plugin.HostSampleRate = 44100.0;
    plugin.SleepCountdown = YAudioPlugin::AsleepMarker;
    plugin.SleepFlags = YAudioPlugin::SleepTailPhase;
    plugin.Options.RunOptions = uint8_t(intelligent ? YPluginOptions::IntelligentSleepDefault : 0);
    plugin.RequestReset();
    EXPECT_EQ((plugin.Options.RunOptions & YPluginOptions::IntelligentSleep) != 0, intelligent);
    EXPECT_EQ(plugin.NotProcessing, intelligent);
    EXPECT_EQ(plugin.SleepCountdown, intelligent ? YAudioPlugin::AsleepMarker : 88200);
    EXPECT_EQ((plugin.RunFlags & YAudioPlugin::RunResetPending) != 0, !intelligent);
    EXPECT_EQ(plugin.SleepFlags & YAudioPlugin::SleepTailPhase, intelligent ? YAudioPlugin::SleepTailPhase : 0);
  }
}

TEST_F(AudioPluginTest, ANestedSetupLeavesThePluginAsleep) {
  GainFixturePlugin parent;
  GainFixturePlugin nested;
  parent.AttachSubPlugin(nested, true);
  Prepare(nested);
  nested.Setup();
  EXPECT_EQ(nested.SleepCountdown, YAudioPlugin::AsleepMarker);
  EXPECT_NE(nested.SleepFlags & YAudioPlugin::SleepTailPhase, 0);
}

// A nested plug-in that shares its parent's context prepares a sub-block
// only when something in it needs that: each of those things alone turns the
// preparation on.
TEST_F(AudioPluginTest, ANestedPluginPreparesItsSubBlocksOnlyWhenItHasWork) {
  struct Case {
    const char* Name;
    void (*Give)(YAudioPlugin&);
    bool Prepares;
  };
  const Case cases[] = {
      {"nothing", [](YAudioPlugin&) {}, false},
      {"an active modulator", [](YAudioPlugin& p) { p.ModulatorsActive = 1; }, true},
      {"a meter multiparameter", [](YAudioPlugin& p) { p.MultiParameterInMeterMode = 1; }, true},
      {"a following multiparameter", [](YAudioPlugin& p) { p.FollowersActive = 1; }, true},
      {"an arpeggiator", [](YAudioPlugin& p) { p.CreateArpeggiator(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    GainFixturePlugin parent;
    GainFixturePlugin nested;
    parent.AttachSubPlugin(nested, true);
    ASSERT_EQ(&nested.GetSettingsContext(), &parent.GetSettingsContext());
    c.Give(nested);
    EXPECT_EQ(nested.HasSubBlockPreparation(), c.Prepares);
    // The plug-in that owns the context always prepares (its phase groups).
    c.Give(parent);
    EXPECT_TRUE(parent.HasSubBlockPreparation());
  }
}

// ---- deferred latency refresh ----

TEST_F(AudioPluginTest, DeferredSetupWaitsAQuarterSecondAndReachesTheParent) {
  GainFixturePlugin parent;
  GainFixturePlugin nested;
  parent.Initialize();
  Prepare(parent, 48000.0);
  parent.AttachSubPlugin(nested, true);
  Prepare(nested, 96000.0);
  nested.RequestDeferredSetup(nullptr);
  EXPECT_EQ(nested.DeferredSetupCountdown, 24000);
  EXPECT_EQ(parent.DeferredSetupCountdown, 12000);
  parent.CancelDeferredSetup();
  EXPECT_EQ(parent.DeferredSetupCountdown, -1);

  GainFixturePlugin quiet;
  GainFixturePlugin unrelayed;
  quiet.AttachSubPlugin(unrelayed, false);
  Prepare(unrelayed);
  unrelayed.RequestDeferredSetup(nullptr);
  EXPECT_EQ(quiet.DeferredSetupCountdown, -1);
}

TEST_F(AudioPluginTest, LatencyRefreshRunsOnTheGuiTickAndReportsOnlyChanges) {
  GainFixturePlugin plugin;
  LatencyRecorder recorder;
  recorder.Attach(plugin);
  plugin.Initialize();
  Prepare(plugin);
  plugin.OwnLatency = 64;
  plugin.SetupAndReportLatency();
  ASSERT_EQ(recorder.Reports.size(), 1u);

  plugin.OwnLatency = 128;
  plugin.DeferredSetupCountdown = 0;
  plugin.RequestLatencyRefresh();
  plugin.RequestLatencyRefresh();  // a second request while one waits adds nothing
  EXPECT_EQ(recorder.Reports.size(), 1u);
  RunGuiTick();
  ASSERT_EQ(recorder.Reports.size(), 2u);
  EXPECT_EQ(recorder.Reports[1], 128);
  EXPECT_EQ(plugin.DryDelays[0]->GetRequestedLength(), 128);
  EXPECT_EQ(plugin.DeferredSetupCountdown, -1);
  EXPECT_FALSE(plugin.RefreshLatency());
  EXPECT_EQ(recorder.Reports.size(), 2u);
}

TEST_F(AudioPluginTest, ALatencyRequestNeverWaitsForTheEventLock) {
  GainFixturePlugin plugin;
  plugin.Initialize();
  Prepare(plugin);
  YEventLock& lock = YEventLock::Get();
  const bool wasActive = lock.IsActive();
  lock.SetActive(true);
  std::atomic<int> stage{0};
  std::thread holder([&] {
    const bool entered = lock.Enter();
    stage = 1;
    while (stage.load() != 2) std::this_thread::yield();
    lock.Leave(entered);
  });
  while (stage.load() != 1) std::this_thread::yield();
  // Held elsewhere: refused at once, nothing posted.
  EXPECT_FALSE(plugin.RequestLatencyRefresh());
  stage = 2;
  holder.join();
  EXPECT_EQ(plugin.LatencyRefreshRequest.GetPendingCount(), 0);
  EXPECT_TRUE(plugin.RequestLatencyRefresh());
  EXPECT_EQ(plugin.LatencyRefreshRequest.GetPendingCount(), 1);
  RunGuiTick();
  lock.SetActive(wasActive);
}

TEST_F(AudioPluginTest, AnOversamplingRequestThatMetABusyEventLockIsRepeatedByTheNextBlock) {
  GainFixturePlugin plugin;
  plugin.Initialize();
  Prepare(plugin);
  plugin.Setup();
  YEventLock& lock = YEventLock::Get();
  const bool wasActive = lock.IsActive();
  lock.SetActive(true);
  std::atomic<int> stage{0};
  std::thread holder([&] {
    const bool entered = lock.Enter();
    stage = 1;
    while (stage.load() != 2) std::this_thread::yield();
    lock.Leave(entered);
  });
  while (stage.load() != 1) std::this_thread::yield();
  plugin.RequestOversamplingSetup();  // as from a host's audio thread: refused, not waited for
  EXPECT_TRUE(plugin.OversamplingSetupPending.load());
  stage = 2;
  holder.join();
  EXPECT_EQ(plugin.OversamplingSetupRequest.GetPendingCount(), 0);

  // The next block asks again, and this time it is posted.
  std::vector<float> left(64, 0.0f), right(64, 0.0f), outLeft(64), outRight(64);
  float* inputs[] = {left.data(), right.data()};
  float* outputs[] = {outLeft.data(), outRight.data()};
  plugin.ProcessBlock(inputs, outputs, 64, YAudioPluginInterface::UnknownTransport());
  EXPECT_FALSE(plugin.OversamplingSetupPending.load());
  EXPECT_EQ(plugin.OversamplingSetupRequest.GetPendingCount(), 1);
  RunGuiTick();
  lock.SetActive(wasActive);
}

// A plug-in whose own latency cannot be brought up to date right now (a
// chain busy elsewhere).
class BusyLatencyPlugin : public GainFixturePlugin {
 public:
  bool UpdateLatency() override {
    ++UpdateCalls;
    return Ready;
  }
  bool Ready = false;
  int32_t UpdateCalls = 0;
};

TEST_F(AudioPluginTest, ARefreshWaitsUntilTheOwnLatencyCanBeUpdated) {
  BusyLatencyPlugin plugin;
  LatencyRecorder recorder;
  recorder.Attach(plugin);
  plugin.Initialize();
  Prepare(plugin);
  plugin.SetupAndReportLatency();
  const size_t reports = recorder.Reports.size();

  plugin.OwnLatency = 256;
  plugin.DeferredSetupCountdown = -1;
  EXPECT_FALSE(plugin.RefreshLatency());
  EXPECT_EQ(plugin.UpdateCalls, 1);
  EXPECT_EQ(recorder.Reports.size(), reports);
  // The block path asks again with its next block.
  EXPECT_EQ(plugin.DeferredSetupCountdown, 0);

  plugin.Ready = true;
  EXPECT_TRUE(plugin.RefreshLatency());
  ASSERT_EQ(recorder.Reports.size(), reports + 1);
  EXPECT_EQ(recorder.Reports.back(), 256);
}

// ---- nesting ----

TEST_F(AudioPluginTest, AttachSubPluginSharesAndConfiguresTheNestedPlugin) {
  GainFixturePlugin parent;
  GainFixturePlugin nested;
  nested.InputBusCount = 2;
  nested.Options.MIDIControllerCount = 16;
  parent.Options.StateFlags = uint8_t(parent.Options.StateFlags | YPluginOptions::HideOversampling);
  parent.Options.HostListFlags = uint8_t(parent.Options.HostListFlags & ~YPluginOptions::KeepSubPluginBuses);
  parent.AttachSubPlugin(nested, true);
  EXPECT_EQ(nested.GetParentPlugin(), &parent);
  EXPECT_TRUE(nested.IsNested());
  EXPECT_EQ(&nested.GetProcessingLock(), &parent.GetProcessingLock());
  EXPECT_EQ(nested.ChannelMode, YAudioPlugin::ChannelModeSurround);
  EXPECT_EQ(nested.InputBusCount, 1);
  EXPECT_EQ(nested.Options.MIDIControllerCount, 0);
  EXPECT_TRUE(nested.Controllers.IsEmpty());
  EXPECT_TRUE(nested.NoteControllers.IsEmpty());
  EXPECT_NE(nested.Options.CountFlags & YPluginOptions::NestedCount, 0);
  EXPECT_NE(nested.Options.StateFlags & YPluginOptions::HideOversampling, 0);
  EXPECT_NE(nested.Options.LifeFlags & YPluginOptions::Initialized, 0);
  EXPECT_EQ(nested.Undo.GetUndoSuspendCount(), 1);
  EXPECT_GE(parent.Listeners.IndexOf(&nested), 0);
  nested.Deinitialize();
  EXPECT_LT(parent.Listeners.IndexOf(&nested), 0);
}

TEST_F(AudioPluginTest, OwnLocksAreGivenWhenTheParentAsksForThem) {
  GainFixturePlugin parent;
  GainFixturePlugin nested;
  parent.SetStateFlags(uint8_t(parent.GetStateFlags() | YAudioPlugin::StateOwnLocks));
  parent.AttachSubPlugin(nested, false);
  EXPECT_NE(&nested.GetProcessingLock(), &parent.GetProcessingLock());
  EXPECT_NE(&nested.GetSetupLock(), &parent.GetSetupLock());
}

// Ramp records are pooled per processing lock: a nested plug-in that locks
// with its parent's lock takes its records from the parent's pool and gives
// them back there (one reserve for both; a host's points on either make no
// record); one with locks of its own keeps a pool of its own.
TEST_F(AudioPluginTest, RampRecordsArePooledPerProcessingLock) {
  // One block of 512 samples through the interpolation steps, as the block
  // path runs them.
  auto runBlock = [](YAudioPlugin& plugin) {
    int32_t maxStep = 512;
    int32_t length = plugin.InterpolationPrepare(512, &maxStep, 32);
    for (int32_t start = 0;;) {
      start += length;
      const int32_t remaining = 512 - start;
      const int32_t next = plugin.InterpolationProcess(length, std::min(remaining, maxStep));
      if (remaining <= 0) break;
      length = next;
    }
    plugin.InterpolationFinish();
  };
  const int32_t reserve = YAudioPluginBase::ReservedRampRecords;
  for (const bool ownLocks : {false, true}) {
    GainFixturePlugin parent;
    GainFixturePlugin nested;
    if (ownLocks) parent.SetStateFlags(uint8_t(parent.GetStateFlags() | YAudioPlugin::StateOwnLocks));
    parent.Initialize();
    Prepare(parent);
    parent.Setup();
    parent.AttachSubPlugin(nested, false);
    ASSERT_TRUE(parent.CopySetupToSubPlugin(nested, true));
    nested.Setup();
    EXPECT_EQ(&nested.GetRampPoolOwner(), ownLocks ? static_cast<YAudioPluginBase*>(&nested) : &parent) << ownLocks;
    EXPECT_EQ(parent.GetFreeRampCount(), reserve) << ownLocks;
    EXPECT_EQ(nested.GetFreeRampCount(), reserve) << ownLocks;

    // Audio runs: a host's points become ramps.
    parent.NotProcessing = nested.NotProcessing = false;
    for (GainFixturePlugin* plugin : {&parent, &nested}) {
      const double target = plugin->Gain.GetProcessingNormalized() < 0.5 ? 0.9 : 0.1;
      plugin->SetParameterEdited(100, plugin->IndexOfParameter(&plugin->Gain), target);
      EXPECT_EQ(plugin->GetActiveRampCount(), 1) << ownLocks;
    }
    EXPECT_EQ(parent.GetFreeRampCount(), ownLocks ? reserve - 1 : reserve - 2) << ownLocks;
    EXPECT_EQ(nested.GetFreeRampCount(), ownLocks ? reserve - 1 : reserve - 2) << ownLocks;
    runBlock(parent);
    runBlock(nested);
    EXPECT_EQ(parent.GetActiveRampCount() + nested.GetActiveRampCount(), 0) << ownLocks;
    EXPECT_EQ(parent.GetFreeRampCount(), reserve) << ownLocks;
    EXPECT_EQ(nested.GetFreeRampCount(), reserve) << ownLocks;
    nested.Deinitialize();
  }
}

TEST_F(AudioPluginTest, ANestedPluginInSurroundModeProcessesItsHostChannels) {
  GainFixturePlugin parent;
  GainFixturePlugin nested;
  parent.Options.MaxChannels = 8;
  parent.Initialize();
  Prepare(parent, 48000.0, 6);
  parent.ChannelMode = YAudioPlugin::ChannelModeSurround;
  parent.Setup();
  parent.AttachSubPlugin(nested, true);
  EXPECT_TRUE(parent.CopySetupToSubPlugin(nested, true));
  EXPECT_EQ(nested.HostChannels, 6);
  EXPECT_EQ(nested.ProcessedChannels, 6);
  EXPECT_EQ(nested.ProcessedChannelCount, 6);
  EXPECT_DOUBLE_EQ(nested.HostSampleRate, 48000.0);
}

// ---- MIDI step of the sub-block loop ----

TEST_F(AudioPluginTest, ConsumeDueMIDIEventsSplitsAtEventPositions) {
  const uint8_t noteOn[4] = {0x90, 60, 100, 0};
  struct Case {
    const char* Name;
    std::vector<int32_t> Positions;
    int32_t Samples;
    int32_t Returned;
    int32_t Notes;
    std::vector<int32_t> Remaining;
  };
  const Case cases[] = {
      {"empty", {}, 64, 64, 0, {}},
      {"due and later", {0, 0, 37}, 64, 37, 2, {0}},
      {"all later", {10, 20}, 64, 10, 0, {0, 10}},
      {"beyond the sub-block", {100}, 64, 64, 0, {36}},
      {"all due", {0}, 64, 64, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    NoteCountingPlugin plugin;
    plugin.Initialize();
    Prepare(plugin);
    plugin.Setup();
    for (const int32_t position : c.Positions) plugin.ScheduleMIDIEvent(position, noteOn);
    ASSERT_EQ(plugin.GetPendingMIDICount(), int32_t(c.Positions.size()));
    const int32_t capacity = plugin.GetPendingMIDICapacity();
    EXPECT_EQ(plugin.ConsumeDueMIDIEvents(c.Samples, false), c.Returned);
    EXPECT_EQ(plugin.Notes, c.Notes);
    ASSERT_EQ(plugin.GetPendingMIDICount(), int32_t(c.Remaining.size()));
    for (size_t i = 0; i < c.Remaining.size(); ++i) {
      EXPECT_EQ(YAudioPluginBase::GetMIDIEventPosition(plugin.GetPendingMIDIEvents()[i]), c.Remaining[i]);
    }
    EXPECT_EQ(plugin.GetPendingMIDICapacity(), capacity);  // nothing reallocated on the audio thread
  }
}

}  // namespace
