#pragma once
// The MIDI event engine. Every plug-in object, every modulator's trigger and the
// arpeggiator is a MIDI processor. Processors form a tree: each operation goes
// to the listeners (child processors) first and then acts on the processor
// itself. A listener's MIDIEventHook may stop an event on its way to that
// listener (YMIDIEventHook.h).
//
// YMIDIProcessorBase counts held notes per channel and note, with sustain and
// sostenuto holding, and turns controllers 7, 10, 64, 66, 123 and 126 into
// their own operations. YMIDIProcessor adds the transport record and decodes
// raw channel messages (ProcessMIDIEvent).
//
//   YMIDIProcessor processor;
//   processor.Listeners.Add(&trigger);             // set-up, not per block
//   const uint8_t noteOn[4] = {0x90, 60, 100, 1};
//   processor.ProcessMIDIEvent(0, noteOn);         // audio thread
//
// Per event the work is one pass over the listeners and constant work on fixed
// 128-entry tables; nothing allocates while processing. The note tables are
// one block made with the object: a channel's tables "exist" from its first
// note event until the next Reset, which only changes which channels take part
// in the totals. A channel's tables are written first when they come to exist
// (EnsureChannelArrays empties them) and read only while they do, so the
// block is made uninitialised: the 24 kB of every plug-in object and
// modulator trigger that never sees a note take no memory pages.

#include <cstdint>
#include <memory>

#include "core/YLockable.h"
#include "core/YRefArray.h"
#include "core/YString.h"
#include "midi/YMIDIEventHook.h"

// A note, note-off or pressure event, passed by pointer through the tree.
struct YMIDINoteEvent {
  enum : uint8_t { NoteOff = 0, NoteOn = 1, Pressure = 2 };

  int32_t Offset = 0;   // sample offset in the current sub-block
  double Position = 0;  // musical position in quarter notes
  int8_t Channel = 0;   // 0-15
  int8_t Note = 0;      // 0-127, or -1 for channel pressure
  uint8_t Kind = NoteOff;
  double Velocity = 0;  // 0 to 1; the pressure for kind Pressure
  // Filled by note counting.
  int32_t NoteCount = 0;     // instances of this note sounding on the channel after the event
  int32_t ChannelCount = 0;  // instances sounding on the channel after the event
  // On a note on: whether the sustain pedal is down. On a note off: false when
  // the event ended an instance, true when a pedal deferred it or nothing sounded.
  bool Held = false;
};

class YMIDIProcessorBase {
 public:
  static constexpr int32_t ChannelTotal = 16;
  static constexpr int32_t NoteTotal = 128;

  YMIDIProcessorBase();
  virtual ~YMIDIProcessorBase();
  YMIDIProcessorBase(const YMIDIProcessorBase&) = delete;
  YMIDIProcessorBase& operator=(const YMIDIProcessorBase&) = delete;

  // The processor interface. Every operation holds Lock for its whole duration.

  // Resets the enabled listeners, lifts both pedals and drops all note counts.
  virtual void Reset();
  // Receives a counted note; the base only waits for the lock.
  virtual void ProcessNote(YMIDINoteEvent* event);
  // ProcessNote under the lock: for note-offs the processor makes itself.
  virtual void DispatchNote(YMIDINoteEvent* event);
  // Forwards the note, then counts it and, when deliver is set, hands it to ProcessNote.
  virtual void ProcessNotePerform(YMIDINoteEvent* event, bool deliver);
  // Every listener (enabled or not), then a note-off for every sounding
  // instance, pedal-held ones included, then Reset.
  virtual void ProcessAllNotesOff(int32_t offset, double position);
  virtual void ProcessSustainPedal(int32_t offset, double position, int32_t channel, bool down, double value);
  virtual void ProcessSostenutoPedal(int32_t offset, double position, int32_t channel, bool down, double value);
  // The enabled listeners' ResetAll, then Reset.
  virtual void ResetAll();
  // Forwards, then this processor's ProcessAllNotesOff.
  virtual void ProcessMonoMode(int32_t offset, double position, int32_t channel);
  virtual void ProcessAftertouch(YMIDINoteEvent* event);
  virtual void ProcessProgramChange(int32_t offset, double position, int32_t channel, int8_t program);
  virtual void ProcessVolume(int32_t offset, double position, int32_t channel, double value);
  // value -1 (left) to 1 (right).
  virtual void ProcessPan(int32_t offset, double position, int32_t channel, double value);
  // value -1 to 8191/8192.
  virtual void ProcessPitchBend(int32_t offset, double position, int32_t channel, double value);
  // Forwards and ORs the listeners' results; controllers 7, 10, 64, 66, 123
  // and 126 go on to their own operations and return true.
  virtual bool ProcessMIDIController(int32_t offset, double position, int32_t channel, int8_t controller,
                                     double value);

  // Counts the note and, when deliver is set, hands it to ProcessNote. Returns
  // false when the event went no further: a channel or note outside the MIDI
  // range, inconsistent counters (then ResetAll has run) or a failure.
  bool ProcessNotePerformCore(YMIDINoteEvent* event, bool deliver);
  // The pedal logic; the callers hold the lock. Both pedals act on every
  // channel when released; sostenuto captures only the given channel's notes.
  void ProcessSustain(int32_t offset, double position, int32_t channel, bool down);
  void ProcessSostenuto(int32_t offset, double position, int32_t channel, bool down);
  // The forwarding step of ProcessNotePerform.
  void ForwardNote(YMIDINoteEvent* event);
  // The forwarding step of ProcessSustainPedal (the caller holds the lock).
  void ForwardSustainPedal(int32_t offset, double position, int32_t channel, bool down, double value);
  // Recomputes SustainTotal[note], HeldTotal[note] and TotalCount.
  void UpdateNoteTotals(int32_t note);
  // Makes the channel's three note tables exist, all entries 0 when new.
  void EnsureChannelArrays(int32_t channel);

  // Read-outs of the note counting (0 for a channel or note out of range).
  bool HasChannelArrays(int32_t channel) const;
  int32_t GetHeld(int32_t channel, int32_t note) const;
  int32_t GetSustainHeld(int32_t channel, int32_t note) const;
  int32_t GetSostenutoHeld(int32_t channel, int32_t note) const;
  int32_t GetChannelCount(int32_t channel) const;
  int32_t GetHeldTotal(int32_t note) const;
  int32_t GetSustainTotal(int32_t note) const;
  int32_t GetTotalCount() const { return TotalCount; }
  int32_t GetBank(int32_t channel) const;
  bool IsSustainDown() const { return SustainDown; }
  bool IsSostenutoDown() const { return SostenutoDown; }

  // Settings and state that owners set or read.

  bool EnabledFlag = true;
  // A parent skips this processor while the pointed-to switch is false. An
  // owner may point it at a switch of its own.
  const bool* EnabledPointer = &EnabledFlag;
  YString Name;
  double Volume = 0.5;   // last value given to ProcessVolume
  double Pan = 0;        // last value given to ProcessPan
  double PitchBend = 0;  // last value given to the base ProcessPitchBend
  // Child processors, not owned. Changed only during set-up, never while events flow.
  YRefArray<YMIDIProcessorBase> Listeners;
  uint32_t ChannelMask = 0xFFFFFFFFu;  // bit c lets the parent pass events of channel c
  int8_t LowestNote = 0;               // the parent passes notes only within this range
  int8_t HighestNote = 127;
  bool SustainEnabled = true;
  bool SostenutoEnabled = true;
  double PedalThreshold = 0.5;  // a pedal value at or above it means down
  // Asked by the parent before it hands this processor an event; not owned.
  YMIDIEventHook* MIDIEventHook = nullptr;
  YLockable* Lock = nullptr;  // not owned; null locks nothing; must be re-entrant

 protected:
  // The last coarse controller 0-31 not yet paired with its fine part (-1 none).
  int8_t PendingMSBController = -1;
  int8_t PendingMSBValue = 0;
  // Last bank select per channel: the 7-bit value, or the 14-bit value once completed.
  int32_t Bank[ChannelTotal] = {};

 private:
  // Whether a listener takes an event of this channel (enabled, channel bit set).
  static bool Passes(const YMIDIProcessorBase* listener, int32_t channel);
  // Whether a listener takes this note or poly-pressure event (channel and note range).
  static bool PassesNote(const YMIDIProcessorBase* listener, const YMIDINoteEvent* event);
  // Ends one instance of a note and sends its note-off through DispatchNote.
  void ReleaseInstance(int32_t offset, double position, int32_t channel, int32_t note);
  void DropChannelArrays();

  // The three per-channel note tables, 24 kB, in a block of their own made
  // with the object. Left uninitialised: a channel's rows are emptied when its
  // tables come to exist (ChannelArraysExist) and read only while they do.
  // Out of the object, they no longer lie between the fields an owner's block
  // reads before and after this base (a plug-in object's set-up lock and its
  // block fields, a modulator's lock and its state).
  struct NoteTables {
    int32_t Held[ChannelTotal][NoteTotal];           // instances sounding
    int32_t SustainHeld[ChannelTotal][NoteTotal];    // note-offs deferred by sustain
    int32_t SostenutoHeld[ChannelTotal][NoteTotal];  // instances captured by sostenuto
  };

  bool SustainDown = false;
  bool SostenutoDown = false;
  bool ChannelArraysExist[ChannelTotal] = {};
  const std::unique_ptr<NoteTables> Tables = std::make_unique_for_overwrite<NoteTables>();
  int32_t SustainTotal[NoteTotal] = {};
  int32_t HeldTotal[NoteTotal] = {};
  int32_t ChannelCount[ChannelTotal] = {};
  int32_t TotalCount = 0;
};

// The host's transport as the plug-in core fills it for every block.
struct YTransportInfo {
  double Tempo = 120;   // beats per minute
  double Position = 0;  // quarter notes
  double BarStart = 0;
  int64_t SamplePosition = -1;
  int32_t TimeSignatureNumerator = 4;
  int32_t TimeSignatureDenominator = 4;
  // Loop start and end; their meaning belongs to the plug-in core.
  double LoopStart = -1;
  double LoopEnd = -1;
  uint8_t Flags = 0;  // playing state, low three bits
};

class YMIDIProcessor : public YMIDIProcessorBase {
 public:
  YMIDIProcessor() = default;

  // Decodes one raw channel message (4 bytes, always whole: running status is
  // not supported) into the processor operations. Returns true for notes,
  // pressure and pitch bend, false for program changes and ignored messages
  // (data bytes, system messages), the controller operation's result for
  // controllers.
  bool ProcessMIDIEvent(int32_t offset, const uint8_t* message);

  YTransportInfo Transport;
  double SampleRate = 48000;  // the owner's processing rate
};
