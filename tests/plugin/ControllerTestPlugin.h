#pragma once
// ControllerTestPlugin: a YAudioPlugin with two target parameters, "Amount"
// and "Depth" (both 0..1, default 0), that creates `count` MIDI controller
// links and note controllers. The plug-in's own MIDI entry points route each
// decoded message to them. It records every published change.
//
//   ControllerTestPlugin plugin(4);
//   plugin.Initialize();
//   plugin.ControllersEnabled = true;
//   YMIDIController& link = *plugin.Controllers[0];

#include <vector>

#include "params/YTypedParameters.h"
#include "plugin/YAudioPlugin.h"

class ControllerTestPlugin : public YAudioPlugin {
 public:
  struct Call {
    int32_t Index;
    double Value;
  };

  explicit ControllerTestPlugin(int32_t count = 4)
      : YAudioPlugin(YPluginCreationInfo(YString("Controllers"), YString("Test"))) {
    Amount.Init(this, YString("Amount"), YString(), YString());
    Depth.Init(this, YString("Depth"), YString(), YString());
    Options.MIDIControllerCount = count;
    Options.MultiParameterCount = 0;  // the lists alone in the settings
  }

  void SettingsLoaded() override {}
  void RefreshEditorIfPending() override {}

  void ParameterEdited(int32_t index, double value) override {
    Published.push_back({index, value});
    YAudioPlugin::ParameterEdited(index, value);
  }

  // Sends one raw message through the plug-in's MIDI processing.
  void Send(uint8_t status, uint8_t data1, uint8_t data2) {
    const uint8_t message[4] = {status, data1, data2, 0};
    ProcessMIDIEvent(0, message);
  }

  double AmountNumber = 0.0;
  double DepthNumber = 0.0;
  YDoubleParameter Amount{YValueStore::Bind(AmountNumber), 0.0, 1.0};
  YDoubleParameter Depth{YValueStore::Bind(DepthNumber), 0.0, 1.0};
  std::vector<Call> Published;
};
