#pragma once
// YADSR: the framework's ADSR envelope generator. Fourteen envelope values
// (delay, attack, hold, decay and release with their levels, curvatures and
// corner smoothing, plus a tremolo), a handful of switches, two hand-drawn
// custom shapes and a tremolo wave shape become one breakpoint envelope and
// its compiled curve, which envelope voices (YEnvelopeVoice) then play.
//
// The values are kept twice: bound parameters, editors and the settings
// document write EditedValues, CommitParameters copies them to ActiveValues,
// and building reads only ActiveValues. The owner (a modulator's envelope
// section) sets the lock and the sample rate, calls Update whenever
// RebuildNeeded is set, hands it the host tempo once per block and advances
// its voice once per block:
//
//   adsr.SetLock(&processingLock);
//   adsr.SampleRate = 48000.0;
//   adsr.Update();
//   ...                              // per block, under the processing lock:
//   if (adsr.RebuildNeeded.exchange(0)) adsr.Update();
//   adsr.SetTempo(hostTempo);
//   double level = adsr.AdvanceVoice(voice, blockLength);
//
// Implemented in YADSR.cpp (model, settings, presets), YADSREnvelope.cpp
// (building and tremolo timing) and YADSRVoice.cpp (voices).

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/YEventKinds.h"
#include "core/YLockable.h"
#include "core/YString.h"
#include "envelope/YEnvelope.h"
#include "modulation/YEnvelopeVoice.h"
#include "params/YBoundParameterModel.h"
#include "presets/YCurrentPreset.h"
#include "presets/YPresetable.h"

class YADSRParameters;
class YSettingsArchive;
class YSignalGenerator;
class YVoiceModulationContext;
class YXmlNode;

class YADSR : public YPresetableSettings, public YBoundParameterModel {
 public:
  // ---- the fourteen values, in their fixed order ----
  static constexpr int32_t ValueDelay = 0;
  static constexpr int32_t ValueAttack = 1;
  static constexpr int32_t ValueHold = 2;
  static constexpr int32_t ValueDecay = 3;
  static constexpr int32_t ValueRelease = 4;
  static constexpr int32_t ValueTremoloFadeIn = 5;
  static constexpr int32_t ValueSustain = 6;
  static constexpr int32_t ValueSmoothing = 7;
  static constexpr int32_t ValueHoldLevel = 8;
  static constexpr int32_t ValueTremolo = 9;
  static constexpr int32_t ValueAttackShape = 10;
  static constexpr int32_t ValueDecayShape = 11;
  static constexpr int32_t ValueReleaseShape = 12;
  static constexpr int32_t ValueTremoloRate = 13;
  static constexpr int32_t ValueCount = YEnvelopeVoice::ValueCount;

  // One row of the value table: settings key, default and the range of the
  // parameter bound to the value.
  struct ValueInfo {
    const char* Key;
    double Default;
    double Min;
    double Max;
  };
  static const ValueInfo ValueTable[ValueCount];

  // ---- events ----
  // 0 to 13: one per value (the bound parameter re-sends its change); 14: the
  // relay of every bound parameter's change (ChangeEvent); 15: the tempo
  // changed (TempoChanged), posted for the GUI tick.
  static constexpr int32_t EventCount = 16;
  static constexpr int32_t EventParameterRelay = 14;
  static constexpr int32_t EventTempoChanged = 15;

  // ---- sync modes ----
  static constexpr int32_t TremoloSyncCount = 25;  // "TempoSync": "Off", "32", "32 T" ... "1/64 T"
  static constexpr int32_t EnvelopeSyncCount = 8;  // "ADSRTempoSync": "Off", "Straight" ... "1/4"

  YADSR();
  ~YADSR() override;
  YADSR(const YADSR&) = delete;
  YADSR& operator=(const YADSR&) = delete;

  // ---- values ----
  // Copies the edited values into the active values.
  void CommitParameters() override;
  // Sets edited and active value k at once and fires its event, so that the
  // bound parameter shows it (changes the generator makes itself).
  void SetValue(int32_t index, double value);
  // The event of the given index (0 to 15).
  YPlainEvent& GetEvent(int32_t index);

  // ---- building (YADSREnvelope.cpp) ----
  // Under the lock: builds the envelope from the active values into the shared
  // compiled envelope, compiles it and derives the tremolo increments.
  void Update();
  // Fills the stage boundaries, fade-out decrement and tremolo switch of a
  // compiled part and replaces the envelope's points, from fourteen values.
  // Takes the lock (which admits its holder again).
  void BuildEnvelope(YCompiledADSR& compiled, YEnvelope& envelope, const double* values);
  // Stores the tempo (beats per minute); a change of 1e-10 or more rebuilds a
  // tempo-synchronised envelope and posts TempoChanged. Then computes the
  // compiled part's tremolo increments. Audio thread: waits for no lock but
  // the generator's own.
  void SetTempo(YCompiledADSR& compiled, double tempo);
  void SetTempo(double tempo) { SetTempo(SharedEnvelope, tempo); }
  double GetTempo() const { return Tempo; }
  // Q(t): a time in seconds rounded by the envelope sync mode at the current
  // tempo. Times at or below 0 (and not-a-number) give 0.
  double QuantizeTime(double seconds) const;

  // ---- voices (YADSRVoice.cpp), audio thread, no lock ----
  // Starts or restarts the voice offset samples after the current step start;
  // a sounding voice restarts legato from its current level. Without a
  // context the voice copies the shared compiled envelope; with one (and a
  // bound parameter set) it builds its own from the values as the parameters'
  // modulation moves them for that voice, and draws its random tremolo phase
  // from the context's random state.
  void Trigger(YEnvelopeVoice& voice, double offset, YVoiceModulationContext* context = nullptr);
  // Note-off offset samples after the current step start; immediate releases
  // without waiting for the decay while ImmediateRelease is on. With a
  // context, a modulated "Release" or "ReleaseShape" rebuilds the voice's
  // envelope with the values of this moment.
  void Release(YEnvelopeVoice& voice, double offset, bool immediate, YVoiceModulationContext* context = nullptr);
  // Moves the voice by step samples and returns its level (0 while waiting).
  double AdvanceVoice(YEnvelopeVoice& voice, double step);

  // ---- the tremolo wave ----
  // Null until first needed (Store, or the owner's set-up). Until then the
  // voices play the table of a generator at its defaults (a sine from -1 to
  // 1), one for the whole process: a trigger never makes a shape, so the
  // audio thread allocates nothing for it, and a shape made later is what a
  // fresh one plays.
  YSignalGenerator* GetTremoloShape() const { return TremoloShape.get(); }
  // Creates the tremolo shape generator when it does not exist yet (never
  // on the audio thread: it allocates).
  YSignalGenerator& EnsureTremoloShape();
  // The table the voices' tremolo reads: the shape's own, or the default.
  const float* GetTremoloTable() const { return TremoloTable.load(std::memory_order_acquire); }

  // ---- lock ----
  // The lock of Update and BuildEnvelope (null: no locking); the owner hands
  // its processing lock. The tremolo shape generator follows it.
  void SetLock(YLockable* lock);
  YLockable* GetLock() const { return Lock; }

  // ---- settings and presets (YADSR.cpp) ----
  // The "MIDIEnvelope" element: writes the edited values and switches, leaving
  // defaults out, or reads them back (limited to the parameters' ranges),
  // commits and rebuilds. Presets are saved after the new-preset question
  // and loaded through it (YPresetableSettings).
  void Store(const YSettingsArchive& archive) override;
  // The preset type of the generator's store.
  static constexpr char PresetTypeName[] = "YADSR";
  // Custom attack shape (0, 0), (0.5, 1), (1, 0.5) and release shape (0, 1),
  // (1, 0), both over x 0 to 1.
  static void SetDefaultAttackShape(YEnvelope& envelope);
  static void SetDefaultReleaseShape(YEnvelope& envelope);
  // After a random preset: about two in three lose their tremolo.
  void PostProcessRandom() override;

  // ---- state ----
  double ActiveValues[ValueCount];
  double EditedValues[ValueCount];
  // Built from the active values by Update; voices copy it when triggered.
  YCompiledADSR SharedEnvelope;
  // Samples per second; 0 until the owner sets it.
  double SampleRate = 0.0;
  // Index into the tremolo sync names; 0 is the free rate.
  int32_t TremoloSync = 0;
  // The envelope Update builds.
  YEnvelope BuiltEnvelope;
  // Build from the two custom shapes instead of the stage values.
  bool CustomShape = false;
  YEnvelope CustomAttackShape;
  YEnvelope CustomReleaseShape;
  // A note-off releases at once instead of after the decay.
  bool ImmediateRelease = true;
  bool TremoloInDecayStage = false;
  bool TremoloInReleaseStage = false;
  bool TremoloRandomPhase = false;
  // The tremolo depth is multiplied by the sustain level.
  bool TremoloBySustain = false;
  // Index into the envelope sync names; 0 is off.
  int32_t EnvelopeSync = 0;
  // The envelope section whose parameters are bound to the values (not owned).
  YADSRParameters* OwnerParameters = nullptr;
  // The preset this generator was last set from.
  YCurrentPreset CurrentPreset;

  // Events 0 to 13; event 14 is ChangeEvent.
  YPlainEvent ValueChanged[ValueCount];
  YPlainEvent TempoChanged;

 private:
  // The tremolo increments of a compiled part at the current tempo.
  void ComputeTremolo(YCompiledADSR& compiled) const;
  void BuildStandardEnvelope(YCompiledADSR& compiled, YEnvelope& envelope, const double* values);
  void BuildCustomEnvelope(YCompiledADSR& compiled, YEnvelope& envelope, const double* values);
  // Posts TempoChanged once; false when the event lock was busy.
  bool PostTempoChanged();
  // The tremolo wave at a phase (cycles), by linear interpolation.
  double TremoloWave(double phase) const;
  // Clamps the edited values into the parameters' ranges (loading).
  void LimitEditedValues();
  // Own value k of a voice: the active value moved by its parameter's
  // modulation for the context; false when the parameter is not modulated.
  bool ComputeOwnValue(YEnvelopeVoice& voice, int32_t index, YVoiceModulationContext* context);
  // Builds and compiles the voice's own envelope from its own values.
  void BuildVoiceEnvelope(YEnvelopeVoice& voice);

  double Tempo = 120.0;
  YLockable* Lock = nullptr;
  std::unique_ptr<YSignalGenerator> TremoloShape;
  // TremoloShape's table once it exists, else the default's; published with
  // release after the shape is made, since a load may make it while a block
  // plays a voice.
  std::atomic<const float*> TremoloTable;
  // A tempo change whose announcement found the event lock busy.
  bool TempoChangeUnannounced = false;
  // Points of the standard envelope kept for reuse, so that a rebuild on the
  // audio thread allocates no points.
  static constexpr int32_t SparePointCount = 8;
  std::unique_ptr<YEnvelopePoint> SparePoints[SparePointCount];
  int32_t SpareCount = 0;
  // The envelope voices with their own values are built in.
  YEnvelope VoiceEnvelope;
};
