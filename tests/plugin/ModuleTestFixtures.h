#pragma once
// Small module plug-ins for the tests of the module layers, registered as
// module types of a YAudioPluginWithModules.
//
// TestGainModule ("TestGain"): one "Gain" parameter in dB (-24..24, default
// 0); processing multiplies every processed channel by its gain.
// TestDelayModule ("TestDelay"): delays every processed channel by a fixed
// number of samples (TestDelayModule::DefaultDelay from its factory) and
// reports that delay as its latency.
//
//   YAudioPluginWithModules host(TestCreationInfo());
//   RegisterTestModuleTypes(host);
//   const YModuleType* gain = host.FindModuleType("TestGain");
//   auto& slot = host.AddEffectSlot(std::make_unique<YEffectSlot>(
//       host, gain->MiddleName, host.MakeUniqueName(gain->LongName), YString(),
//       gain->CreatePlugin(host.GetCreationInfo())));
//   PrepareForBlocks(host, 48000.0, 512);   // Setup(): the slots' CopySetup runs too
//   static_cast<TestGainModule&>(slot.GetPlugin()).SetGainDb(-6.0);

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "params/YTypedParameters.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YAudioPluginWithModules.h"
#include "plugin/YModuleType.h"

inline YPluginCreationInfo TestCreationInfo() { return YPluginCreationInfo(YString("ModuleTests"), YString("Test")); }

// Counts the calls the effect-slot layer forwards; the test modules derive
// from it.
class CountingTestModule : public YAudioPlugin {
 public:
  explicit CountingTestModule(const YPluginCreationInfo& creation) : YAudioPlugin(creation) {}

  void SettingsLoaded() override { ++SettingsLoadedCount; }
  void RefreshEditorIfPending() override { ++RefreshCount; }
  void ProcessUpdate() override {
    ++ProcessUpdateCount;
    YAudioPlugin::ProcessUpdate();
  }
  void Setup_Locked() override {
    ++SetupCount;
    YAudioPlugin::Setup_Locked();
  }

  // Channels a processing hook works on.
  int32_t ChannelsToProcess() const { return std::max(0, std::min(ProcessedChannels, BufferChannelCount)); }

  int32_t SettingsLoadedCount = 0;
  int32_t RefreshCount = 0;
  int32_t ProcessUpdateCount = 0;
  int32_t SetupCount = 0;
  int32_t ProcessedSamples = 0;
};

class TestGainModule : public CountingTestModule {
 public:
  static constexpr char TypeName[] = "TestGain";

  explicit TestGainModule(const YPluginCreationInfo& creation) : CountingTestModule(creation) {
    SetClassName(YString(TypeName), YString("Utility"));
    Gain.Init(this, YString("Gain"), YString(), YString());
  }

  // Sets the gain at once, without a ramp.
  void SetGainDb(double db) {
    Gain.GetDoubleValue().SetNumber(db);
    Gain.CommitProcessingValue();
    Gain.RememberValue();
  }

  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t length) override {
    const float factor = float(std::pow(10.0, Gain.GetProcessingNumber() / 20.0));
    for (int32_t c = 0; c < ChannelsToProcess(); ++c) {
      const float* in = inputs != nullptr ? inputs[c] : nullptr;
      float* out = outputs[c];
      if (out == nullptr) continue;
      for (int32_t i = 0; i < length; ++i) out[i] = (in != nullptr ? in[i] : 0.0f) * factor;
    }
    ProcessedSamples += length;
  }

  double GainDb = 0.0;
  YGainParameter Gain{YValueStore::Bind(GainDb)};
};

class TestDelayModule : public CountingTestModule {
 public:
  static constexpr char TypeName[] = "TestDelay";
  static constexpr int32_t DefaultDelay = 32;
  static constexpr int32_t MaxChannels = 8;

  TestDelayModule(const YPluginCreationInfo& creation, int32_t delay)
      : CountingTestModule(creation), Delay(std::max(delay, 1)), Lines(size_t(MaxChannels) * size_t(Delay), 0.0f) {
    SetClassName(YString(TypeName), YString("Utility"));
  }

  int32_t GetLatency() const override { return Delay; }

  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t length) override {
    const int32_t channels = std::min(ChannelsToProcess(), MaxChannels);
    for (int32_t c = 0; c < channels; ++c) {
      const float* in = inputs != nullptr ? inputs[c] : nullptr;
      float* out = outputs[c];
      float* line = Lines.data() + size_t(c) * size_t(Delay);
      int32_t at = Position;
      for (int32_t i = 0; i < length; ++i) {
        const float x = in != nullptr ? in[i] : 0.0f;
        const float y = line[at];
        line[at] = x;
        if (out != nullptr) out[i] = y;
        at = at + 1 == Delay ? 0 : at + 1;
      }
    }
    Position = int32_t((int64_t(Position) + length) % Delay);
    ProcessedSamples += length;
  }

  const int32_t Delay;

 private:
  std::vector<float> Lines;
  int32_t Position = 0;
};

inline std::unique_ptr<YAudioPlugin> CreateTestGainModule(const YPluginCreationInfo& creation) {
  return std::make_unique<TestGainModule>(creation);
}

inline std::unique_ptr<YAudioPlugin> CreateTestDelayModule(const YPluginCreationInfo& creation) {
  return std::make_unique<TestDelayModule>(creation, TestDelayModule::DefaultDelay);
}

// Adds "TestGain" (short "Gain", long "Test Gain") and "TestDelay" (short
// "Delay", long "Test Delay"), category "Test", one input and one output
// bus each. Returns false when either was already there.
inline bool RegisterTestModuleTypes(YAudioPluginWithModules& host) {
  const bool gain =
      host.RegisterModuleType(std::make_unique<YModuleType>(YString("Gain"), YString(TestGainModule::TypeName),
                                                            YString("Test Gain"), YString("Test"),
                                                            &CreateTestGainModule, YString(), 1, 1, 0)) != nullptr;
  const bool delay =
      host.RegisterModuleType(std::make_unique<YModuleType>(YString("Delay"), YString(TestDelayModule::TypeName),
                                                            YString("Test Delay"), YString("Test"),
                                                            &CreateTestDelayModule, YString(), 1, 1, 0)) != nullptr;
  return gain && delay;
}

// Gives a plug-in a sample rate, stereo channels and a block limit, then runs
// its set-up (a modules host hands them on to every slot).
inline bool PrepareForBlocks(YAudioPlugin& plugin, double sampleRate, int32_t maxBlock) {
  plugin.HostSampleRate = sampleRate;
  plugin.InternalSampleRate = sampleRate;
  plugin.HostChannels = 2;
  plugin.ProcessedChannels = 2;
  plugin.ProcessedChannelCount = 2;
  plugin.BufferChannelCount = 2;
  plugin.MaxBlockLength = maxBlock;
  return plugin.Setup();
}
