#pragma once
// ControllerTestPlugin: a YAudioPlugin with two target parameters, "Amount"
// and "Depth" (both 0..1, default 0), that creates `count` MIDI controller
// links and note controllers. Its MIDI overrides route each decoded message
// to the controller passes the way the plug-in's MIDI entry points do:
// controllers, aftertouch (source 128) and pitch bend (source 129, and the
// note controllers' re-evaluation) to the link pass; notes to the note
// sources 130-134 and to the note controllers. It records every published
// change.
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

  bool ProcessMIDIController(int32_t offset, double position, int32_t channel, int8_t controller,
                             double value) override {
    YAudioPlugin::ProcessMIDIController(offset, position, channel, controller, value);
    ApplyControllerLinks(controller, value, channel);
    return true;
  }
  void ProcessAftertouch(YMIDINoteEvent* event) override {
    YAudioPlugin::ProcessAftertouch(event);
    ApplyControllerLinks(YMIDIController::AftertouchSource, event->Velocity, event->Channel);
  }
  void ProcessPitchBend(int32_t offset, double position, int32_t channel, double value) override {
    YAudioPlugin::ProcessPitchBend(offset, position, channel, value);
    ApplyControllerLinks(YMIDIController::PitchBendSource, value * 0.5 + 0.5, channel);
    ReevaluateNoteControllers(channel);
  }
  void ProcessNote(YMIDINoteEvent* event) override {
    YAudioPlugin::ProcessNote(event);
    if (event->Kind == YMIDINoteEvent::NoteOn) LastNoteChannel = event->Channel;
    ApplyNoteToControllerLinks(*event);
    ApplyNoteToNoteControllers(*event);
  }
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
