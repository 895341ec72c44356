// The module slot's trigger hook on its module's MIDI events: probability,
// the release trigger and the pedal and controller gestures.

#include <algorithm>
#include <cmath>

#include "core/YRandom.h"
#include "platform/YPlatformClock.h"
#include "plugin/YAudioPluginModular.h"
#include "plugin/YModuleSlot.h"

namespace {

bool InMIDIRange(int32_t channel, int32_t note) { return channel >= 0 && channel < 16 && note >= 0 && note < 128; }

}  // namespace

// Audio thread.
bool YModuleSlot::YTriggerHook::AcceptNote(const YMIDINoteEvent* event) {
  if (event->Kind != YMIDINoteEvent::NoteOn && event->Kind != YMIDINoteEvent::NoteOff) return true;
  const int32_t channel = event->Channel;
  const int32_t note = event->Note;
  if (!InMIDIRange(channel, note)) return true;
  YAudioPluginModular& owner = Slot.GetModular();

  if (event->Kind == YMIDINoteEvent::NoteOn) {
    // One draw per note-on; its note-off follows the same answer.
    const bool passed = Slot.TProbability >= CertainProbability || YRandom::NextUniform() <= Slot.TProbability;
    DroppedNoteOn[channel][note] = passed ? 0 : 1;
    if (!passed) return false;
    owner.NoteOnVelocity[note] = float(event->Velocity);
    owner.NoteOnTime[note] = PlatformMilliseconds();
    return Slot.TNoteOn != 0;
  }

  if (DroppedNoteOn[channel][note] != 0) {
    DroppedNoteOn[channel][note] = 0;
    return false;
  }
  if (Slot.TNoteOff == 0) return true;

  YMIDINoteEvent copy = *event;
  copy.Kind = YMIDINoteEvent::NoteOn;
  copy.Velocity = GetReleaseVelocity(*event);
  YAudioPlugin& module = Slot.GetPlugin();
  module.ProcessNotePerformCore(&copy, true);
  const uint8_t message[4] = {uint8_t(0x80 + channel), uint8_t(note),
                              uint8_t(std::lround(std::clamp(copy.Velocity, 0.0, 1.0) * 127.0)), 1};
  module.ScheduleMIDIEvent(int32_t(std::lround(module.InternalSampleRate)), message);
  return false;
}

double YModuleSlot::YTriggerHook::GetReleaseVelocity(const YMIDINoteEvent& release) const {
  if (Slot.TVOOverride == 0 && release.Velocity >= 1e-5) return release.Velocity;
  const YAudioPluginModular& owner = Slot.GetModular();
  const int32_t note = release.Note;
  switch (Slot.TVOBy) {
    case 0:
      return owner.NoteOnVelocity[note];
    case 1:
      return 1.0;
    case 2: {
      const uint32_t held = PlatformMilliseconds() - uint32_t(owner.NoteOnTime[note]);
      double v = Slot.TVOIncPerSec * 0.001 * double(held);
      if (v < 0.0) v += 1.0;
      return std::clamp(v, 0.0, 1.0);
    }
    default:
      return release.Velocity;
  }
}

void YModuleSlot::YTriggerHook::PerformGestureNote(int32_t offset, double position, int32_t channel, bool on) {
  YMIDINoteEvent record;
  record.Offset = offset;
  record.Position = position;
  record.Channel = int8_t(channel);
  record.Note = GestureNote;
  record.Kind = on ? YMIDINoteEvent::NoteOn : YMIDINoteEvent::NoteOff;
  record.Velocity = 1.0;
  Slot.GetPlugin().ProcessNotePerformCore(&record, true);
}

// Audio thread.
bool YModuleSlot::YTriggerHook::AcceptController(int32_t offset, double position, int32_t channel, int8_t controller,
                                                 double value) {
  if (controller != Slot.TCC) return true;
  const uint8_t on = value >= 0.5 ? 1 : 0;
  if (on == Slot.LastControllerState) return true;
  Slot.LastControllerState = on;
  if (Slot.TCCOn != 0) PerformGestureNote(offset, position, channel, on != 0);
  if (Slot.TCCOff != 0) PerformGestureNote(offset, position, channel, on == 0);
  return true;
}

// Audio thread.
bool YModuleSlot::YTriggerHook::AcceptSustain(int32_t offset, double position, int32_t channel, bool down,
                                              double value) {
  static_cast<void>(value);
  const uint8_t pressed = down ? 1 : 0;
  if (pressed == Slot.LastSustainState) return true;
  Slot.LastSustainState = pressed;
  if (Slot.TSustainOn != 0) PerformGestureNote(offset, position, channel, down);
  if (Slot.TSustainOff != 0) PerformGestureNote(offset, position, channel, !down);
  return true;
}
