#pragma once
// YMIDIEventHook: lets an owner pass or stop each MIDI event before it reaches
// a nested MIDI processor. A processor's MIDIEventHook (null by default) is
// asked by its parent, after the parent's own tests (enabled, channel mask,
// note range), with the operation for the event's kind; the parent hands the
// event on only when the answer is true. A null hook passes everything.
//
//   struct NoBend : YMIDIEventHook { ... AcceptPitchBend(...) { return false; } ... };
//   NoBend hook;
//   nested.MIDIEventHook = &hook;   // set-up, not per block
//
// The ten operations, in this order: note, controller, sustain pedal,
// sostenuto pedal, mono mode, aftertouch, program change, volume, pan, pitch
// bend. They run on the audio thread while the parent holds its processor
// lock: an implementation allocates nothing and waits for no lock.

#include <cstdint>

struct YMIDINoteEvent;

class YMIDIEventHook {
 public:
  // 1: a note on or off.
  virtual bool AcceptNote(const YMIDINoteEvent* event) = 0;
  // 2: a controller, every number (the pedals and 7, 10, 123, 126 too, before
  // their own operations).
  virtual bool AcceptController(int32_t offset, double position, int32_t channel, int8_t controller, double value) = 0;
  // 3: the sustain pedal; down is value at or above the parent's threshold.
  virtual bool AcceptSustain(int32_t offset, double position, int32_t channel, bool down, double value) = 0;
  // 4: the sostenuto pedal.
  virtual bool AcceptSostenuto(int32_t offset, double position, int32_t channel, bool down, double value) = 0;
  // 5: mono mode (controller 126).
  virtual bool AcceptMonoMode(int32_t offset, double position, int32_t channel) = 0;
  // 6: polyphonic or channel pressure (note -1).
  virtual bool AcceptAftertouch(const YMIDINoteEvent* event) = 0;
  // 7 to 10.
  virtual bool AcceptProgramChange(int32_t offset, double position, int32_t channel, int8_t program) = 0;
  virtual bool AcceptVolume(int32_t offset, double position, int32_t channel, double value) = 0;
  virtual bool AcceptPan(int32_t offset, double position, int32_t channel, double value) = 0;
  virtual bool AcceptPitchBend(int32_t offset, double position, int32_t channel, double value) = 0;

 protected:
  YMIDIEventHook() = default;
  YMIDIEventHook(const YMIDIEventHook&) = default;
  YMIDIEventHook& operator=(const YMIDIEventHook&) = default;
  ~YMIDIEventHook() = default;
};
