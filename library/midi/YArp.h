#pragma once
// YArp: the framework's arpeggiator. A plug-in with the arpeggiator capability
// owns one. While it is enabled the plug-in's MIDI entry points route incoming
// notes to it; it keeps a table of held notes and, once per sub-block, runs a
// step clock locked to the host's position or to its own tempo. For every step
// that falls into the sub-block it plays one column of the selected bank of
// step matrices (YArpBank) and injects each note back into the owner's MIDI
// path as if it had been played: to the owner's listeners, its note counting
// and its MIDI output to the host. Note-offs follow after the note length,
// carried into later sub-blocks when needed.
//
//   YArp arp(owner);                 // owner: YArpOwner (the plug-in)
//   arp.Reset();                     // set-up, ResetArpeggiator
//   arp.ProcessNotePerformCore(&event, true);   // routed input notes
//   arp.Process(n);                  // audio thread, once per sub-block
//
// The arpeggiator is itself a MIDI processor (named "ARP"): of the processor
// interface it overrides ProcessNote, which updates the held-note table, and
// Reset, which is the whole generator's reset (nothing routes the processor's
// own all-notes-off or ResetAll to it).
//
// Process and ProcessNote run on the audio thread inside the owner's block
// processing. They allocate only when the player fills an empty bank slot or
// the pending note-offs outgrow their room (32 events, then powers of two).

#include <cstdint>
#include <memory>

#include "core/YArray.h"
#include "core/YEventKinds.h"
#include "midi/YArpBank.h"
#include "midi/YMIDIOutput.h"
#include "midi/YMIDIProcessor.h"
#include "params/YModulatorParameters.h"
#include "params/YTempoParameter.h"
#include "params/YTypedParameters.h"

class YParameter;
class YSettingsArchive;

// What the arpeggiator needs of the plug-in that owns it.
class YArpOwner {
 public:
  // The owner's MIDI processor: transport, processing sample rate, listeners,
  // note counting and its lock.
  virtual YMIDIProcessor& GetArpProcessor() = 0;
  // The owner's way to the host's MIDI input; null sends nothing.
  virtual YMIDIOutput* GetArpOutput() = 0;
  // A sequence starts: every modulator whose "ArpReset" option is on returns
  // to its reset phase. Audio thread.
  virtual void RestartArpModulators() {}
  // Appends an arpeggiator parameter to the owner's host parameter list under
  // the group with the host ordering key (a higher key already there stays),
  // leaving its automatable flag as it is.
  virtual void PublishArpParameter(YParameter& parameter, const YString& group, int32_t key) = 0;

 protected:
  YArpOwner() = default;
  YArpOwner(const YArpOwner&) = default;
  YArpOwner& operator=(const YArpOwner&) = default;
  ~YArpOwner() = default;
};

class YArp : public YEventReceiver, public YMIDIProcessorBase {
 public:
  static constexpr int32_t BankCount = 64;
  static constexpr int32_t RateCount = 10;
  static constexpr int32_t GeneratorRows = 6;  // note rows 18 to 23 keep counters
  static constexpr int32_t MaxStepsPerCall = 1000;
  static constexpr int32_t PendingRoom = 32;
  static constexpr uint64_t RandomSeed = 235342;
  // The clock's position after a reset, in beats.
  static constexpr double ResetPosition = -10.0;
  static constexpr double TempoOff = 10.0;
  static constexpr double TempoMax = 3200.0;
  // Host ordering keys of "Channel" and "Bank".
  static constexpr int32_t ChannelHostKey = 140000;
  static constexpr int32_t BankHostKey = 140300;
  // The "Rate" a settings document without one loads.
  static constexpr int32_t StoredRateDefault = 4;

  static constexpr char GroupName[] = "Arpeggiator";
  static constexpr char ProcessorName[] = "ARP";
  static constexpr char ProcessOperation[] = "YArp::Process";
  static constexpr char ProcessNoteOperation[] = "YArp::ProcessNote";

  explicit YArp(YArpOwner& owner);
  ~YArp() override;
  YArp(const YArp&) = delete;
  YArp& operator=(const YArp&) = delete;

  // ---- parameters and settings ----
  // Initialises the eleven parameters and the options, fills bank slot 1 and
  // resets the generator. Called once by the constructor.
  void Initialize();
  // Publishes the eleven parameters under "Arpeggiator"; each keeps the larger
  // of its own key and the given one.
  void PublishParameters(int32_t key);
  // The value-changed handler of "Enabled": a change runs the owner
  // processor's ResetAll.
  void OnEnabledChanged(YEventArgs* args);
  // Writes or reads the arpeggiator's settings document on the archive's node.
  void Store(const YSettingsArchive& archive, bool withEnabled);
  // Steps per beat of a "Rate" index (0-9): 2^(index / 2), times 1.5 for odd.
  static double GetStepsPerBeat(int32_t rateIndex);
  // Every integer setting inside the range the generator relies on.
  void ClampSettings();

  // ---- generator ----
  // The clock back to -10 beats, step 0, counters and held notes cleared,
  // pending note-offs dropped unsent, random state 235342.
  void Reset() override;
  // Updates the held-note table (audio thread).
  void ProcessNote(YMIDINoteEvent* event) override;
  // Runs the generator over the next n samples of the owner (audio thread).
  void Process(int32_t n);

  bool IsEnabled() const { return EnabledOn != 0; }
  // "Channel": 0 is "Off" (the arpeggiator replaces its input).
  int32_t GetChannel() const { return ChannelNumber; }
  YArpBank* GetBank(int32_t number) const;   // 1..64; null when empty
  YArpBank& GetBankForPlay(int32_t number);  // fills an empty slot
  int32_t GetHeldCount(int32_t note) const { return note >= 0 && note < NoteTotal ? HeldCounts[note] : 0; }
  int32_t GetStepIndex() const { return StepIndex; }
  int32_t GetPendingCount() const { return Pending.GetCount(); }
  uint64_t GetRandomState() const { return RandomState; }
  double GetPosition() const { return OwnPosition; }
  double GetNextStepTime() const { return NextStepTime; }
  // Posted after a sub-block in which steps played (GUI tick).
  YPlainEvent StepEvent;

  // ---- parameter values (the parameters are bound to them) ----
  int8_t EnabledOn = 0;
  int32_t StepCount = 8;
  int32_t RateIndex = 2;
  int32_t OctaveCount = 1;
  double NoteLengthValue = 1.0;
  double ShuffleValue = 0.0;
  int32_t SequenceLengthValue = 32;
  int32_t ChannelNumber = 0;
  int32_t BankNumber = 1;
  double TempoValue = TempoOff;
  int8_t HoldOn = 0;

  YSwitchParameter Enabled;
  YIntParameter Steps;
  YSelectionParameter Rate;
  YIntParameter Octaves;
  YPercentParameter NoteLength;
  YPercentParameter Shuffle;
  YIntParameter SequenceLength;
  YIntOffParameter Channel;
  YIntParameter Bank;
  YTempoParameter Tempo;
  YSwitchParameter Hold;

  // ---- options (settings only) ----
  bool Monophonic = false;
  bool IgnoreVelocity = true;
  bool NoteLength8 = false;
  bool AutoReset = true;

 private:
  // One step's note selection: plays column `column` of the bank for the held
  // notes (ascending, count >= 1). stepLength is the step's length in beats;
  // late, the samples by which the step's time lies before the sub-block.
  void PlayStep(const YArpBank& bank, int32_t column, const int8_t* held, int32_t count, int32_t offset, double late,
                double time, double stepLength, double samplesPerBeat, double lengthFactor, int32_t subBlock);
  // Emits a note and its note-off (now, or pending when it falls after the
  // sub-block of n samples).
  void EmitSelected(int32_t note, double velocity, double lengthScale, int32_t offset, double late, double time,
                    double stepLength, double samplesPerBeat, double lengthFactor, int32_t n);
  // Sends one note event to the owner's listeners, its note counting and its
  // MIDI output.
  void EmitNote(YMIDINoteEvent& event);
  // The next draw of the arpeggiator's own 48-bit generator (bits 16 to 47).
  uint32_t Draw();
  void RestartSequence();
  void PostStepEvent();

  YArpOwner& Owner;
  bool RememberedEnabled = false;
  double OwnPosition = ResetPosition;
  double NextStepTime = ResetPosition;
  int32_t StepIndex = 0;
  int32_t Counters[GeneratorRows] = {};
  bool NewNote = false;
  YArray<YMIDINoteEvent, 1> Pending;
  std::unique_ptr<YArpBank> Banks[BankCount];
  int32_t HeldCounts[NoteTotal] = {};
  double HeldVelocities[NoteTotal] = {};
  uint64_t RandomState = RandomSeed;
};
