// YAudioPlugin: its MIDI controller links and note controllers: creation,
// the passes through which the MIDI entry points reach them, the settings of
// both lists, their host parameters and their targets.

#include "midi/YMIDIController.h"
#include "midi/YMIDINoteController.h"
#include "plugin/YAudioPlugin.h"

// ---- creation ----

void YAudioPlugin::CreateMIDIControllers(int32_t count) {
  for (int32_t i = 0; i < count; ++i) Controllers.Add(std::make_unique<YMIDIController>(this, Controllers.GetCount()));
  if (count > 0) Options.StateFlags = uint8_t(Options.StateFlags | YPluginOptions::ModulationObjectsExist);
}

void YAudioPlugin::CreateNoteControllers(int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    NoteControllers.Add(std::make_unique<YMIDINoteController>(this, NoteControllers.GetCount()));
  }
  if (count > 0) Options.StateFlags = uint8_t(Options.StateFlags | YPluginOptions::ModulationObjectsExist);
}

// ---- MIDI ----

int32_t YAudioPlugin::GetMainController(int32_t assignment) const {
  if (assignment < 1 || assignment > MainControllerCount) return UnassignedController;
  return MainControllers[assignment - 1];
}

void YAudioPlugin::ApplyMIDIControllerValue(YMIDIController& link, double value, int32_t channel, int32_t source) {
  link.Apply(value, channel, source);
}

void YAudioPlugin::ApplyControllerLinks(int32_t source, double value, int32_t channel) {
  if (!ControllersEnabled) return;
  for (YMIDIController* link : Controllers) {
    if (link != nullptr && link->Matches(source, channel, SingleChannel, LastNoteChannel)) {
      ApplyMIDIControllerValue(*link, value, channel, source);
    }
  }
}

void YAudioPlugin::ApplyNoteToControllerLinks(const YMIDINoteEvent& event) {
  if (!ControllersEnabled || event.Kind == YMIDINoteEvent::Pressure) return;
  const bool on = event.Kind == YMIDINoteEvent::NoteOn;
  for (YMIDIController* link : Controllers) {
    if (link == nullptr) continue;
    double value = 0.0;
    const int32_t source = link->GetSourceNumber();
    switch (source) {
      case YMIDIController::VelocitySource:
        value = event.Velocity;
        break;
      case YMIDIController::VelocityOnSource:
        if (!on) continue;
        value = event.Velocity;
        break;
      case YMIDIController::NoteOnOffSource:
        value = on ? 1.0 : 0.0;
        break;
      case YMIDIController::NoteIndexSource:
        value = double(event.Note) / 127.0;
        break;
      case YMIDIController::NoteIndexOnSource:
        if (!on) continue;
        value = double(event.Note) / 127.0;
        break;
      default:
        continue;
    }
    if (link->Matches(source, event.Channel, SingleChannel, LastNoteChannel)) {
      ApplyMIDIControllerValue(*link, value, event.Channel, source);
    }
  }
}

void YAudioPlugin::ApplyNoteToNoteControllers(const YMIDINoteEvent& event) {
  if (!NoteControllersEnabled || event.Kind == YMIDINoteEvent::Pressure) return;
  // A stray note-off (after a host loop or a reset) must not leave the count
  // below 0, where pitch bend would stop reaching the pitch modes.
  if (event.Kind == YMIDINoteEvent::NoteOn) {
    ++HeldNoteCount;
  } else if (HeldNoteCount > 0) {
    --HeldNoteCount;
  }
  for (YMIDINoteController* controller : NoteControllers) {
    if (controller == nullptr || !controller->Enabled.IsOn() || !controller->TakesChannel(event.Channel)) continue;
    if (controller->ProcessNote(event, PitchBend)) LastNote = event.Note;
  }
}

void YAudioPlugin::ReevaluateNoteControllers(int32_t channel) {
  if (!NoteControllersEnabled || HeldNoteCount <= 0) return;
  for (YMIDINoteController* controller : NoteControllers) {
    if (controller == nullptr || !controller->Enabled.IsOn() || !controller->IsPitchMode() ||
        !controller->TakesChannel(channel)) {
      continue;
    }
    controller->ProcessPitchBend(LastNote, PitchBend);
  }
}
