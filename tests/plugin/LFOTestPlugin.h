#pragma once
// The plug-in and fixture that the modulator tests share: a plug-in with two
// targets and a chosen number of modulators and audio input buses, and a
// fixture that keeps "ACM" off and the event queue empty around each test.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/YEventQueue.h"
#include "plugin/YAudioPluginInterface.h"
#include "plugin/YLFO.h"
#include "plugin/YParameterList.h"

// A plug-in with two targets ("Mix", "Tone", 0..1) and a chosen number of
// modulators and audio input buses.
class LFOPlugin : public YAudioPlugin {
 public:
  explicit LFOPlugin(int32_t modulators = 2, int32_t inputs = 1, int32_t firstWide = 0x7FFFFFFF)
      : YAudioPlugin(YPluginCreationInfo(YString("LFOs"), YString("Test"))) {
    Mix.Init(this, YString("Mix"), YString(), YString());
    Tone.Init(this, YString("Tone"), YString(), YString());
    Options.ModulatorCount = modulators;
    Options.FirstWideModulator = firstWide;
    Options.MIDIControllerCount = 0;
    InputBusCount = inputs;
  }
  void SettingsLoaded() override {}
  void RefreshEditorIfPending() override {}

  YLFO& Lfo(int32_t index) { return *Modulators[size_t(index)]; }
  // Lists a parameter that registration would list, as the last entry.
  void List(YParameter& parameter) {
    GetParameterList().AddParameter(&parameter, YString("Test"));
    parameter.SetHostIndex(GetParameterList().GetCount() - 1);
  }
  int32_t IndexOf(YParameter& parameter) { return GetParameterList().IndexOfParameter(&parameter); }

  double MixNumber = 0.0;
  double ToneNumber = 0.0;
  YDoubleParameter Mix{YValueStore::Bind(MixNumber), 0.0, 1.0};
  YDoubleParameter Tone{YValueStore::Bind(ToneNumber), 0.0, 1.0};
};

// Keeps the process-wide "ACM" option off (or as a test sets it) and the
// event queue empty around each test.
class LFOTest : public testing::Test {
 protected:
  LFOTest() {
    YEventQueue::GetGlobal().ExecuteAll();
    YAudioPlugin::GetGlobalConfiguration().ACM.store(0);
  }
  ~LFOTest() override {
    YEventQueue::GetGlobal().ExecuteAll();
    YAudioPlugin::ResetGlobalConfigurationForTest();
  }
  static YParameterLink& AddLink(YAudioPlugin::YLFO& lfo, int32_t target) {
    auto link = std::make_unique<YParameterLink>(lfo.GetOwner());
    link->SetTargetIndex(target);
    YParameterLink& added = *link;
    lfo.GetLinks().Add(std::move(link));
    return added;
  }
};

// A graph view that is always shown, with two channels.
struct ShownView : YGraphView {
  bool IsActive() const override { return true; }
  bool IsActiveOrForced() const override { return true; }
  int32_t GetChannelCount() const override { return 2; }
};

// A graph's data that remembers the first value of the last run and the
// samples fed in all.
struct ValueSink : YGraphSink {
  void AddValues(int32_t, const float* values, int32_t count) override {
    Last = values[0];
    Samples += count;
  }
  void AddAudio(const float* const*, int32_t, int32_t) override {}
  float Last = -1.0f;
  int32_t Samples = 0;
};

// Sets the plug-in up at a rate with stereo blocks of up to 512 samples.
inline void Prepare(YAudioPlugin& plugin, double rate) {
  plugin.HostSampleRate = rate;
  plugin.HostChannels = 2;
  plugin.MaxBlockLength = 512;
  plugin.Setup();
}

// Runs a few blocks of a 220 Hz tone through the plug-in.
inline void RunBlocks(YAudioPlugin& plugin, int32_t blocks) {
  std::vector<float> left(256), right(256), outLeft(256), outRight(256);
  for (int32_t b = 0; b < blocks; ++b) {
    for (size_t i = 0; i < left.size(); ++i) {
      left[i] = right[i] = 0.5f * float(std::sin(double(b * 256 + int32_t(i)) * 2.0 * M_PI * 220.0 / 48000.0));
    }
    float* inputs[] = {left.data(), right.data()};
    float* outputs[] = {outLeft.data(), outRight.data()};
    plugin.ProcessBlock(inputs, outputs, 256, YAudioPluginInterface::UnknownTransport());
    for (float x : outLeft) ASSERT_TRUE(std::isfinite(x));
  }
}
