#pragma once
// YMIDITrigger: a MIDI processor that fires an action when a note event
// matches its settings. Every modulator is built on one: its action
// (OnTrigger) restarts the modulator at Phase, and SingleShot with
// SingleShotEndPhase decide where a single-shot cycle stops. The plug-in
// registers the trigger as a listener of its own MIDI processor, so notes reach
// it through ProcessNotePerform and its own note counting fills ChannelCount of
// each event (with its own sustain and sostenuto) before ProcessNote tests it.
//
//   struct Restart : YMIDITrigger { void OnTrigger() override { phase = Phase; } };
//   Restart trigger;
//   trigger.TriggerEnabled = true;
//   plugin.Listeners.Add(&trigger);  // set-up, not per block
//
// The firing test runs on the audio thread while the parent holds the
// processing lock; it allocates nothing.

#include <cstdint>

#include "midi/YMIDIProcessor.h"

class YSettingsArchive;

class YMIDITrigger : public YMIDIProcessorBase {
 public:
  static constexpr char TriggerName[] = "MIDI reset - (Re)Trigger";
  // Where a single-shot cycle stops without SingleShotReset: the last point
  // of an 8192-point shape table.
  static constexpr double HoldEndPhase = 8191.0 / 8192.0;

  YMIDITrigger();

  // The firing test: calls OnTrigger when the event matches the settings.
  void ProcessNote(YMIDINoteEvent* event) override;
  // The action; the owner implements it.
  virtual void OnTrigger() {}

  // 1.0 (wraps to the start of the shape, so the output returns to its start
  // value) with SingleShotReset, else 8191/8192 (holds the shape's last point).
  double SingleShotEndPhase() const { return SingleShotReset ? 1.0 : HoldEndPhase; }

  // Writes or reads the thirteen settings as attributes of the archive's node
  // (the owner hands it its "MIDIReset" element). Values equal to their
  // defaults are not written; missing keys load as the defaults.
  void Store(const YSettingsArchive& archive);

  bool TriggerEnabled = false;   // "Enabled": the trigger fires only when set
  bool NoteOn = true;            // note-ons can fire
  bool NoteOnOnlyFirst = false;  // ...only the first note sounding on its channel
  bool NoteOff = false;          // note-offs can fire
  bool NoteOffOnlyLast = false;  // ...only when no note sounds on the channel any more
  double MinVelocity = 0.0;
  double MaxVelocity = 1.0;
  int32_t Channel = 0;  // 0 any channel, 1-16 only that channel
  int32_t MinNote = 0;
  int32_t MaxNote = 127;
  double Phase = 0.0;  // where the owner restarts
  bool SingleShot = false;
  bool SingleShotReset = true;
};
