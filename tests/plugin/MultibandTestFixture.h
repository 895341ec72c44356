#pragma once
// The multiband test plug-in: identity band plug-ins of the gain fixture.

#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "PluginTestFixture.h"
#include "plugin/YAudioPluginMB.h"

// A multiband plug-in with N identity band plug-ins (0 dB gain, with settable
// latency and tail). The options are set before initialisation.
class IdentityMultiband : public YAudioPluginMB {
 public:
  explicit IdentityMultiband(int32_t bands = 6, const std::function<void(IdentityMultiband&)>& configure = nullptr)
      : YAudioPluginMB(YPluginCreationInfo(YString("MultibandTest"), YString("Test"))) {
    Options.MultiParameterCount = 0;
    Options.MIDIControllerCount = 0;
    for (int32_t i = 0; i < bands; ++i) {
      auto band = std::make_unique<GainFixturePlugin>();
      Bands.push_back(band.get());
      AddBandPlugin(std::move(band));
    }
    if (configure) configure(*this);
  }

  void SettingsLoaded() override {}
  void RefreshEditorIfPending() override {}

  // Initialised and set up at 48 kHz, stereo, 512-sample blocks.
  void Start(double rate = 48000.0) {
    Initialize();
    Prepare(rate);
  }
  void Prepare(double rate) {
    HostSampleRate = rate;
    HostChannels = 2;
    MaxBlockLength = 512;
    Setup();
  }
  void SelectKind(int32_t kind) {
    CrossoverType.GetSelectionValue().SetIndex(kind);
    ReInitializeCrossover(true);
  }
  void SetLatencies(std::initializer_list<int32_t> latencies) {
    int32_t i = 0;
    for (int32_t latency : latencies) Bands[size_t(i++)]->OwnLatency = latency;
  }
  void SetTails(std::initializer_list<int32_t> tails) {
    int32_t i = 0;
    for (int32_t tail : tails) Bands[size_t(i++)]->OwnTail = tail;
  }
  double Hertz(int32_t limit) const { return std::pow(10.0, Limits[limit]->GetNumber()); }

  std::vector<GainFixturePlugin*> Bands;
};
