#pragma once
// Small plug-ins for the plug-in core tests.
//
// FixturePlugin: a YAudioPluginBase with five parameters and no modulation.
// In registration order:
//   Gain     continuous, -24..24 dB, default 0            automatable
//   Mix      percent, 0..100, default 100                   automatable
//   Bypass   on/off switch                                   not automatable (listed after the automatable ones)
//   "Output" panel header without a switch                   not listed; starts the group "Output"
//   Level    continuous, -24..24 dB, default 0              automatable, listed as "Output - Level"
// so after Initialize() the host list is Gain, Mix, Output - Level, Bypass
// and the host count is 3. SettingsLoaded and RefreshEditorIfPending only
// count their calls; BuildParameterTable counts too and then builds.
//
// FakePluginInterface: a YAudioPluginInterface that records every call.
//
//   FixturePlugin plugin;
//   FakePluginInterface host;
//   plugin.PluginInterface = &host;   // before Initialize, so host-sync handlers connect
//   plugin.Initialize();

#include <string>
#include <vector>

#include "params/YTypedParameters.h"
#include "plugin/YAudioPluginBase.h"
#include "plugin/YAudioPluginInterface.h"

class FakePluginInterface : public YAudioPluginInterface {
 public:
  struct Call {
    std::string What;  // "begin", "perform", "perform-no-gesture", "end", "end-all", "touch", "names"
    int32_t Index;
    double Value;
  };

  void BeginEdit(int32_t index) override { Calls.push_back({"begin", index, 0.0}); }
  void PerformEdit(int32_t index, double value) override { Calls.push_back({"perform", index, value}); }
  void PerformEditWithoutGesture(int32_t index, double value) override {
    Calls.push_back({"perform-no-gesture", index, value});
  }
  void EndEdit(int32_t index) override { Calls.push_back({"end", index, 0.0}); }
  void EndAllEdits() override { Calls.push_back({"end-all", -1, 0.0}); }
  void TouchAutomation(int32_t index, YParameterGestureArgs& event) override {
    Calls.push_back({"touch", index, double(event.Kind)});
  }
  bool UpdateParameterNames() override {
    Calls.push_back({"names", -1, 0.0});
    return true;
  }

  int32_t Count(const std::string& what) const {
    int32_t n = 0;
    for (const Call& call : Calls) n += call.What == what ? 1 : 0;
    return n;
  }

  std::vector<Call> Calls;
};

class FixturePlugin : public YAudioPluginBase {
 public:
  explicit FixturePlugin(const YString& product = YString("Fixture"))
      : YAudioPluginBase(YPluginCreationInfo(product, YString("Test"))) {
    Gain.Init(this, YString("Gain"), YString(), YString());
    Mix.Init(this, YString("Mix"), YString(), YString());
    Bypass.Init(this, YString("Bypass"), YString(), YString(), false, 0, false);
    Bypass.SetFlagsA(uint8_t(Bypass.GetFlagsA() & ~YParameter::FlagAutomatable));
    OutputHeader.InitPanel(this, YString("Output"), YString(), YString(), false);
    Level.Init(this, YString("Level"), YString(), YString());
    Mix.GetDoubleValue().SetDefault(100.0);
    Mix.GetDoubleValue().SetNumber(100.0);
    Mix.CommitProcessingValue();
  }

  void SettingsLoaded() override { ++SettingsLoadedCount; }
  void RefreshEditorIfPending() override { ++RefreshCount; }
  void BuildParameterTable() override {
    ++BuildTableCount;
    YAudioPluginBase::BuildParameterTable();
  }

  double GainDb = 0.0;
  double MixPercent = 100.0;
  int8_t BypassOn = 0;
  double LevelDb = 0.0;

  YGainParameter Gain{YValueStore::Bind(GainDb)};
  YPercentParameter Mix{YValueStore::Bind(MixPercent), 0.0, 100.0};
  YSwitchParameter Bypass{YValueStore::Bind(BypassOn)};
  YPanelSwitchParameter OutputHeader;
  YGainParameter Level{YValueStore::Bind(LevelDb)};

  int32_t SettingsLoadedCount = 0;
  int32_t RefreshCount = 0;
  int32_t BuildTableCount = 0;
};

// ---- a plug-in with the full plug-in class ----

#include <cmath>
#include <memory>

#include "plugin/YAudioPlugin.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YSettingsValues.h"

// GainFixturePlugin: a YAudioPlugin with one automatable gain parameter
// ("Gain", -24..24 dB, default 0) and no multiparameters, whose ProcessBasicPlugin multiplies every
// processed channel by the gain (outputs = inputs x 10^(dB/20), in place or
// not); like the product it has no MIDI controller links or note
// controllers. GetLatency returns OwnLatency (internal samples) and
// GetProcessingTail OwnTail, both settable by tests.
//
//   GainFixturePlugin plugin;
//   plugin.Initialize();
//   plugin.HostSampleRate = 48000.0;
//   plugin.MaxBlockLength = 512;
//   plugin.Setup();
class GainFixturePlugin : public YAudioPlugin {
 public:
  explicit GainFixturePlugin(const YString& product = YString("GainFixture"))
      : YAudioPlugin(YPluginCreationInfo(product, YString("Test"))) {
    Gain.Init(this, YString("Gain"), YString(), YString());
    // No multiparameters: the host list holds the gain and the built-ins.
    Options.MultiParameterCount = 0;
    // An effect like the product: no MIDI controller links or note controllers.
    Options.MIDIControllerCount = 0;
  }

  void SettingsLoaded() override { ++SettingsLoadedCount; }
  void RefreshEditorIfPending() override {}
  int32_t GetLatency() const override { return OwnLatency; }
  int32_t GetProcessingTail() const override { return OwnTail; }
  void UpdateHook() override { ++UpdateHookCount; }

  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t length) override {
    const float factor = float(std::pow(10.0, GainDb / 20.0));
    for (int32_t channel = 0; channel < ProcessedChannelCount; ++channel) {
      const float* in = inputs[channel];
      float* out = outputs[channel];
      for (int32_t i = 0; i < length; ++i) out[i] = in[i] * factor;
    }
    ++ProcessCount;
  }

  double GainDb = 0.0;
  YGainParameter Gain{YValueStore::Bind(GainDb)};
  int32_t OwnLatency = 0;
  int32_t OwnTail = -1;
  int32_t SettingsLoadedCount = 0;
  int32_t UpdateHookCount = 0;
  int32_t ProcessCount = 0;
};

// A fixture plug-in (GainFixturePlugin or one derived from it) whose latency
// is a setting of its state, as a chain's modules are: with LatencyMs above
// 0, LatencyMs milliseconds at the host's rate (else the base's latency),
// stored as "LatencyMs": only a state or preset it loads changes it.
//
//   StoredLatencyPlugin<> plugin;   // plugin.LatencyMs = 2.0: 96 samples at 48 kHz
template <class Base = GainFixturePlugin>
class StoredLatencyPlugin : public Base {
 public:
  using Base::Base;
  static constexpr char LatencyKey[] = "LatencyMs";

  int32_t GetLatency() const override {
    return LatencyMs > 0.0 ? int32_t(std::lround(LatencyMs * this->HostSampleRate / 1000.0)) : Base::GetLatency();
  }
  void Store(YSettingsArchive& archive) override {
    YSettingsValues::StoreNumber(archive, YHashedName::FromAscii(LatencyKey), LatencyMs, 0.0);
    Base::Store(archive);
  }

  double LatencyMs = 0.0;
};

// Attaches the plug-in to the interface as an adapter does and sets it up at
// 48 kHz for host blocks of up to maxBlock samples, with the host's channel
// counts when channels is above 0. Returns the plug-in (owned by the
// interface).
//
//   FakePluginInterface host;
//   GainFixturePlugin& plugin = AttachForBlocks(host, std::make_unique<GainFixturePlugin>(), 512, 2);
template <class P>
P& AttachForBlocks(YAudioPluginInterface& face, std::unique_ptr<P> plugin, int32_t maxBlock, int32_t channels = 0) {
  P& attached = *plugin;
  face.AttachPlugin(std::move(plugin), YString("VST3"));
  face.SetSampleRate(48000.0);
  face.SetMaxBlockLength(maxBlock);
  if (channels > 0) face.SetChannelCounts(channels, channels);
  face.UpdateChannelCount(false);
  return attached;
}
