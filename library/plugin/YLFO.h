#pragma once
// YAudioPlugin::YLFO: one modulator of a plug-in. A modulation source whose
// links drive target parameters of its plug-in, and a MIDI trigger whose
// notes restart it. One object holds all five modes at once ("Normal" shape
// LFO, "Envelope" follower, "MIDI Envelope", "Random", "Pitch"), so switching
// the mode keeps every mode's settings.
//
// Life: the plug-in constructs it (the constructor runs ResetModulator), adds
// it to its lists, sets index and host-order base and calls InitSections.
// Registration, set-up, processing, displays and the settings form use the
// members below.
//
//   auto lfo = std::make_unique<YAudioPlugin::YLFO>(plugin);
//   lfo->Index = 0;
//   lfo->InitSections();
//
// Threads: the links are guarded by the source's lock; OnEnabledChanged holds
// it while it records or restores target values. The detector timing flags
// are atomics that the handlers set on any thread and the GUI tick clears.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "midi/YMIDITrigger.h"
#include "generator/YSignalGenerator.h"
#include "modulation/modulator/YLFOEnvelopeSection.h"
#include "modulation/modulator/YLFOFollowerSection.h"
#include "modulation/modulator/YLFOPitchSection.h"
#include "modulation/modulator/YLFORandomSection.h"
#include "params/YLFOFrequencyParameter.h"
#include "params/YModulationSource.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YHostSync.h"
#include "plugin/YLFOShapeSection.h"
#include "modulation/modulator/YModulatorDetector.h"

class YSettingsArchive;
class YXmlNode;

// The modulation-source part of a modulator. The MIDI part has a Reset of its
// own (all notes and controllers), so the source's Reset reaches the
// modulator under another name.
class YLFOModulationSource : public YModulationSource {
 public:
  using YModulationSource::YModulationSource;

  void Reset() final { ResetModulator(); }
  // The modulator's Reset: deletes the links and gives every parameter its
  // identity, range and default.
  virtual void ResetModulator() = 0;
};

class YAudioPlugin::YLFO : public YLFOModulationSource, public YMIDITrigger {
 public:
  // Modes, stored by name under "Mode".
  static constexpr int32_t ModeNormal = 0;
  static constexpr int32_t ModeEnvelope = 1;
  static constexpr int32_t ModeMIDIEnvelope = 2;
  static constexpr int32_t ModeRandom = 3;
  static constexpr int32_t ModePitch = 4;
  static constexpr int32_t ModeCount = 5;
  static const char* const ModeNames[ModeCount];
  // The registration pages of the modes ("" for "Normal").
  static const char* const ModePages[ModeCount];
  // The host-order base of modulators at or above the plug-in's late index,
  // and the least base of the shape section.
  static constexpr int32_t WideHostOrderBase = 90000;
  static constexpr int32_t ShapeHostOrderMinimum = 5;
  // "TransientMode".
  static constexpr int32_t TransientEnhanced = 0;
  static constexpr int32_t TransientBasic = 1;
  static constexpr int32_t TransientEnhancedAttack = 2;
  static constexpr int32_t TransientBasicAttack = 3;
  // The plug-in's phase-sync groups and signal channels: stored numbers
  // above these count as none where they are used.
  static constexpr int32_t PhaseSyncGroupCount = 4;
  static constexpr int32_t SignalChannelCount = 16;
  // The range of "FFT size" (exponents of two), which loading keeps to.
  static constexpr int32_t MinFFTExponent = 8;
  static constexpr int32_t MaxFFTExponent = 14;
  static constexpr int32_t DefaultFFTExponent = 12;
  // The rate for which "FFT size" gives the detector size 2^exponent.
  static constexpr double PitchReferenceRate = 48000.0;

  explicit YLFO(YAudioPlugin* owner);
  ~YLFO() override;
  YLFO(const YLFO&) = delete;
  YLFO& operator=(const YLFO&) = delete;

  // The second construction phase: binds the shape section to the plug-in
  // and the generator (base at least 5) and creates the envelope section's
  // ADSR parameters (with the tremolo and hold ones).
  void InitSections();

  // ---- modulation-source operations ----
  // The slots' creation and the shape section's block; true when either
  // was created or removed.
  bool CreateTargets() override;
  // The slots' update, then whether the outermost plug-in links any of the
  // shape block's parameters.
  void UpdateTargets() override;
  // Deletes the links, names every parameter and gives it its range and
  // default (YLFOReset.cpp).
  void ResetModulator() override;

  // ---- MIDI part ----
  // The trigger action: while "Enabled" is on, the LFO restarts at the MIDI
  // part's reset phase.
  void OnTrigger() override;
  // The modulator's note handler (audio thread, between sub-blocks): the
  // MIDI reset, a new value for "Change on MIDI note" and the MIDI trigger
  // of "MIDI Envelope" with its actions.
  void ProcessNote(YMIDINoteEvent* event) override;

  // ---- handlers ----
  // "Enabled" changed: with "RestoreWhenDisabled", switching on records every
  // target's value in its link's "ValueBackup" and switching off writes it
  // back for enabled links that have one.
  void OnEnabledChanged(YEventArgs* args);
  void OnFollowerTimingChanged(YEventArgs* args);
  void OnDetectorTimingChanged(YEventArgs* args);

  // ---- set-up (YLFOSetup.cpp) ----
  // Brings the modulator in line with the plug-in's rate, channels and
  // settings: phase, values, envelope, random seeds, the audio detector and
  // the pitch detector. Runs inside the plug-in's set-up, locked.
  void Setup();
  // Creates the audio detector when the mode measures a level and hands it
  // the current mode's timing. Set-up only (it may allocate).
  void UpdateDetector();
  // Creates and prepares what the current settings need on the audio
  // thread (the audio detector, the pitch detector) so that no block has to.
  // Set-up only: the caller holds the plug-in's locks or runs before
  // processing starts.
  void PrepareDetectors();
  // Gives the audio detector's level buffer room for the longest block
  // (set-up only).
  void ReserveLevelBuffer();
  // Changes the mode and asks for the detectors the new mode needs; they
  // are made on the GUI tick under the plug-in's locks.
  void SetMode(int32_t mode);
  // Posts DetectorRequest without waiting (any thread, the audio thread
  // included); false when the event lock was busy and nothing was posted.
  bool RequestDetectors();
  // Whether the mode listens to the audio input.
  static bool IsAudioMode(int32_t mode) { return mode != ModeNormal && mode != ModeRandom; }
  // Whether the mode measures a level with the audio detector: "Pitch"
  // listens through the pitch detector alone, so only the level modes make
  // the audio detector (over 100 kB with its buffers).
  static bool UsesLevelDetector(int32_t mode) { return mode == ModeEnvelope || mode == ModeMIDIEnvelope; }
  // Hands the audio detector's level settings the current mode's timing.
  void ApplyDetectorTiming(YLevelDetectorSettings& settings) const;
  // The nearest power of two to n (1 for n below 2); P/2 wins a tie with P.
  static int32_t NearestPowerOfTwo(int32_t n);
  // The pitch detector's size at a rate: the nearest power of two to
  // round(rate x 2^exponent / 48000).
  static int32_t GetPitchDetectorSize(double sampleRate, int32_t exponent);
  // "FFT size" limited to its range.
  int32_t GetFFTExponent() const;
  // Whether the pitch detector exists and was prepared for the rate and the
  // current "FFT size" (what a block needs before it feeds it).
  bool IsPitchDetectorReady() const;
  // The pitch detector's overlap for "Detection accuracy" a:
  // 0.995 - 0.295 (1 - a)^2 (0.7 at 0, 0.995 at 1).
  static double GetPitchOverlap(double accuracy);
  // The seconds a new pitch must hold for the pitch "Speed" s:
  // 0.25 (1 - s)^2 (a quarter second at 0, none at 1).
  static double GetPitchSmoothingTime(double speed);
  // Hands the pitch detector the current "Stabilization" and "Speed"
  // (arithmetic only: the audio thread may call it).
  void UpdatePitchSmoothing();
  // The zero-based phase-sync group and signal channel, or -1 for none (0,
  // or a stored number beyond the plug-in's groups or channels).
  int32_t GetPhaseSyncGroupIndex() const {
    return PhaseSyncGroup >= 1 && PhaseSyncGroup <= PhaseSyncGroupCount ? PhaseSyncGroup - 1 : -1;
  }
  int32_t GetFeedbackChannelIndex() const {
    return FeedbackChannel >= 1 && FeedbackChannel <= SignalChannelCount ? FeedbackChannel - 1 : -1;
  }

  // ---- block processing (YLFOProcess.cpp) ----
  // One sub-block on the audio thread, inside the plug-in's processing lock:
  // advances the phase (own speed, phase-sync group, host sync, MIDI reset),
  // computes the mode's output from the shape and writes it to every enabled
  // link's target. inputs: the plug-in's input channels (side-chain after
  // the main bus), blockLength samples, channelCount plug-in channels.
  void Process(float* const* inputs, int32_t blockLength, int32_t channelCount);
  // The most channels a modulator analyses at once.
  static constexpr int32_t MaxAnalysedChannels = SignalChannelCount * 2;
  // With "FeedbackChannel" naming a signal channel of a plug-in that
  // provides them: points buffers (MaxAnalysedChannels entries) at that
  // channel's audio, makes inputs and channelCount (at most the channel's
  // own count) refer to it, empties the channel and returns its sample
  // count (0 when it holds nothing). Otherwise returns m unchanged.
  int32_t TakeSignalChannel(float** buffers, float* const*& inputs, int32_t m, int32_t& channelCount);
  // The shape table (8192 points and the guard point after them) read at x
  // with linear interpolation in single precision. x wraps into 0..1; a
  // non-finite x reads the first point.
  static float LookupShape(const float* table, double x);
  // LookupShape at an x already wrapped into 0..1 (1 reads the first point,
  // as the wrap would make it): the interpolation alone, for the block's own
  // phase.
  static float LookupWrappedShape(const float* table, double x) {
    constexpr int32_t size = YSignalGenerator::TableSize;
    // Plus 0 makes -0 the +0 it reads as; at or above 0 the conversion
    // truncates to the floor.
    const double scaled = double(size) * x + 0.0;
    const int32_t whole = int32_t(scaled);
    // x just below 1 may round up to the table's end.
    const int32_t i = whole & (size - 1);
    const float f = float(scaled - double(whole));
    return table[i] + f * (table[i + 1] - table[i]);
  }
  // std::floor of x without the library call the SSE2 build makes (the same
  // result for every x, -0 and NaN among them): below 2^52 in magnitude
  // through the integer conversion; above it (and for NaN) the library's,
  // where x is whole anyway.
  static double Floor(double x) {
    if (!(std::fabs(x) < 4503599627370496.0)) return std::floor(x);
    const auto whole = double(int64_t(x));
    // A whole x (-0 among them) is its own floor.
    if (whole == x) return x;
    return whole > x ? whole - 1.0 : whole;
  }
  // The generator's table at x (LookupShape).
  float GetShapeValue(double x) const { return LookupShape(ShapeGenerator.Table, x); }
  // The follower's raw level mapped to 0..1 between "Level min" and
  // "Level max" by "FollowerMode". The two levels' amplitudes are kept for
  // the next call (the block's thread only).
  double MapFollowerLevel(double level) const;
  // The GUI tick while the editor is open: the follower's and the
  // envelope's meter displays refresh, and the shape display repaints its
  // position marker (the generator's change event, posted once) when
  // "ShowHighlightPosition" is on.
  static constexpr char ProcessUpdateOperation[] = "YAudioPlugin::YLFO::ProcessUpdate";
  void ProcessUpdate();

  // ---- detection (YLFODetection.cpp) ----
  // The level of m samples of c input channels: the side-chain filter (when
  // its settings differ from low, high and q it is redesigned first), then
  // with direct the middle of the signal's range, else the mean power per
  // sample (1 at or above "Threshold" with maximize, else 0), the pitch and
  // transient modulation, the level detector and the delay. FollowerValue
  // takes the block's raw level; the result is the level buffer of m
  // values, or null (direct, or nothing to analyse).
  const float* ComputeLevel(const float* const* inputs, int32_t m, int32_t c, bool direct, double low, double high,
                            double q, bool maximize);
  // Mixes the pitch of the inputs and the transient modulation into the m
  // values of level; true when a transient mode was applied.
  bool ModulateLevel(const float* const* inputs, float* level, int32_t m);
  // Whether either modulation amount is set, so that ModulateLevel has work.
  bool ModulatesLevel() const {
    return std::fabs(Load(Block.PitchModulation)) >= 1e-10 || std::fabs(Load(Block.TransientModulation)) >= 1e-10;
  }
  // The pitch of the first input channel's n samples as a value (bipolar
  // -1..1 over "Min frequency".."Max frequency" on a log scale, or 0..1
  // linear in Hz); below 20 Hz, silence, or without a prepared pitch
  // detector (then asked for) the last value. Stored in Pitch.PitchValue.
  double ComputePitchValue(const float* const* inputs, int32_t n, bool linear);
  // A detected frequency (Hz) shifted and mapped as ComputePitchValue does.
  double MapPitch(double frequency, bool linear) const;
  // Whether the audio detector exists, was set up and can take a block of
  // m samples of c channels without allocating (asked every block).
  bool IsDetectorReady(int32_t m, int32_t c) const {
    return Detector != nullptr && Detector->Prepared && Detector->GetChannelCount() >= c &&
           Detector->LevelBuffer.Capacity() >= m &&
           Detector->WorkBuffer.Capacity() >= int64_t(m) * (GetAnalysedChannelCount() + 1);
  }
  // The channels a block analyses at most: the detector's, up to MaxAnalysedChannels.
  int32_t GetAnalysedChannelCount() const {
    return Detector != nullptr ? std::min(Detector->GetChannelCount(), MaxAnalysedChannels) : 0;
  }
  // The follower's detection of a block (ComputeLevel with its settings),
  // or a request for the detector when it is not ready.
  void AnalyseFollower(const float* const* inputs, int32_t m, int32_t channelCount);
  // True when the detector can measure the block; otherwise (also with
  // changed timing, dirty) asks the GUI tick to prepare it.
  bool AskForDetector(bool dirty, int32_t m, int32_t channelCount) {
    if (!dirty && IsDetectorReady(m, channelCount)) return true;
    RequestDetectorFor(m);
    return false;
  }
  // AskForDetector's request: the detector, with room for blocks of m.
  void RequestDetectorFor(int32_t m);

  // ---- event-driven modes (YLFOModes.cpp) ----
  // The per-target values of "EachTargetDifferent".
  static constexpr int32_t TargetValueCount = YLFORandomSection::TargetCount;
  // The random mode's hash of a step seed s for target j: 0..65535. Inline:
  // a block takes four per target.
  static uint32_t RandomHash(uint64_t s, int32_t j) {
    const uint64_t y = (s + 256u * uint64_t(uint32_t(j))) * 0x7F902C850237D73Dull;
    return uint32_t((y ^ (y >> 19) ^ (y >> 37)) & 0xFFFFu);
  }
  // The "Random" block: fills TargetValues (one entry, or one per link up to
  // 64 with eachTargetDifferent) from the shape value l and returns entry 0.
  double ProcessRandom(double l, int32_t n, bool eachTargetDifferent);
  double TargetValues[TargetValueCount] = {};
  // The "MIDI Envelope" block: the audio gate or the "Trigger" button start
  // and stop the envelope voice, which then advances by n samples; returns
  // the output mixed with the shape value l.
  double ProcessEnvelope(double l, const float* const* inputs, int32_t m, int32_t n, int32_t channelCount);
  // Rebuilds the envelope generator when its parameters marked it changed.
  void RebuildEnvelopeIfChanged();
  // Applies "ActionOn" (gate opened) or "ActionOff" to the voice at offset 0.
  void ApplyTriggerAction(bool gate);
  // One of the seven actions at a sample offset.
  void ApplyEnvelopeAction(int32_t action, double offset);

  // Writes out (bipolar) to the enabled links' targets, when the link lock
  // is free; false when it was busy and nothing was written.
  // With eachTargetDifferent link i receives TargetValues[i mod 64].
  bool WriteLinks(double out, bool eachTargetDifferent = false);

  // ---- registration (YLFORegistration.cpp) ----
  // Adds every parameter of the modulator to the plug-in's parameter list
  // under its group and pages, with its host ordering key.
  void RegisterParameters();

  // ---- settings form (YLFOSettings.cpp) ----
  // Writes or reads the modulator on the archive's element ("LFO" and the
  // index, inside "LFOs").
  void Serialize(const YSettingsArchive& archive);
  void Store(const YSettingsArchive& archive) { Serialize(archive); }

  // The group of the modulator's parameters, "Modulators - Mod " and
  // index + 1, and the name of its settings element, "LFO" and the index.
  YString GetGroupName() const;
  YString GetElementName() const;

  YAudioPlugin* GetPlugin() const { return Plugin; }
  // "Enabled", from the block's numbers (asked every block).
  bool IsEnabled() const { return Load(Block.Enabled) != 0; }

  // ---- members, in construction order ----
  // What every block reads and writes comes first and together, a few
  // hundred bytes: the numbers of the parameters the block asks each time
  // (the parameters themselves, over a kilobyte each, read and write them in
  // place: see the Block numbers below) and the modulator's running state.
  // The set-up and mode objects after them (the parameters, the shape
  // generator and its table, the mode sections, the host sync) are several
  // pages each, of which a block reads little or nothing; a block spread
  // over them found most of its data out of cache when the host had run
  // other work between blocks.
  struct BlockNumbers {
    double Frequency = 0.0;
    double PitchModulation = 0.0;
    double TransientModulation = 0.0;
    int8_t Enabled = 0;
    int8_t SideChain = 0;
    int8_t MIDIReset = 0;
    // The host sync's "Enabled" (its panel switch's number, bound here by
    // the constructor): an unsynced block reads nothing else of the sync.
    int8_t HostSync = 0;
  };
  BlockNumbers Block;

 private:
  // Read by every block: with Block, not after the mode sections' pages.
  YAudioPlugin* Plugin;

 public:
  // A number of Block read whole (its parameter may be set on another thread).
  template <typename T>
  static T Load(const T& number) {
    return std::atomic_ref<T>(const_cast<T&>(number)).load(std::memory_order_relaxed);
  }
  bool LastEnabled = false;
  bool LastResetValue = false;
  bool ArpReset = false;
  bool RestoreWhenDisabled = false;
  int32_t FeedbackChannel = 0;
  int32_t Mode = ModeNormal;
  int32_t TransientMode = TransientEnhanced;
  int32_t PhaseSyncGroup = 0;
  double ModulatorPhase = 1.0;
  double FollowerValue = 0.0;
  double EnvelopeValue = 0.0;
  // MapFollowerLevel's "Level min" and "Level max" (dB) of its last call and
  // their amplitudes; NaN: none yet.
  mutable double MappedLevelMin = std::numeric_limits<double>::quiet_NaN();
  mutable double MappedLevelMax = std::numeric_limits<double>::quiet_NaN();
  mutable double MappedAmplitudeMin = 0.0;
  mutable double MappedAmplitudeMax = 0.0;
  // The logarithmic mode's last level (NaN: none yet) and its logarithm.
  mutable double MappedLogInput = std::numeric_limits<double>::quiet_NaN();
  mutable double MappedLog = 0.0;
  // The random mode's rate exponent of its last block and 2 to that power;
  // NaN: none yet.
  double RandomRateExponent = std::numeric_limits<double>::quiet_NaN();
  double RandomRate = 1.0;
  // The wrapped phase of the last block, which the shape display highlights
  // (written by the audio thread, read by the GUI).
  std::atomic<double> ShapePosition{0.0};
  // Set by the timing handlers (any thread) and taken by the GUI tick's
  // detector preparation; blocks only read them.
  std::atomic<bool> FollowerDetectorDirty{false};
  std::atomic<bool> EnvelopeDetectorDirty{false};
  // The longest block that found the level buffer too short (processing
  // lock); the next preparation makes room for it.
  int32_t LevelBufferRequest = 0;
  // Made by set-up when a mode needs the audio input.
  std::unique_ptr<YModulatorDetector> Detector;
  // The shape generator: the block reads its table pointer and render flag,
  // the generator's first bytes, on the page of the state above.
  YSignalGenerator ShapeGenerator;
  // ---- the parameters on Block's numbers ----
  YSwitchParameter Enabled;
  YLFOFrequencyParameter Frequency;
  YSwitchParameter SideChain;
  YSwitchParameter MIDIResetParameter;
  // ---- set-up, modes and displays ----
  YLFOShapeSection ShapeSection;
  YLFOFollowerSection Follower;
  YLFOEnvelopeSection Envelope;
  YLFORandomSection Random;
  YLFOPitchSection Pitch;
  YPercentParameter PitchModulation;
  YPercentParameter TransientModulation;
  YHostSync HostSync;
  int32_t Index = 0;
  int32_t HostOrderBase = 0;
  // Posted by RequestDetectors; its handler runs PrepareDetectors under the
  // plug-in's locks on the GUI tick.
  YPlainEvent DetectorRequest;

 private:
  void OnDetectorRequest(YEventArgs* args);
  // The settings form's parts (YLFOSettings.cpp).
  void SerializeFollower(const YSettingsArchive& archive);
  // Rows on the modulator's element, "Advanced" inside "Envelope".
  void SerializeDetector(const YSettingsArchive& archive, YXmlNode& envelope);
  void SerializeEnvelope(const YSettingsArchive& archive);
  void SerializeRandom(const YSettingsArchive& archive);
  void SerializePitch(const YSettingsArchive& archive);
  void ResetFollowerSettings();
  void ResetEnvelopeSettings(bool audioInput);
  void ResetRandomSettings();
  void ResetPitchSettings();

  // The parameter rows that exist only with an audio input.
  void ResetFollower();
  void ResetEnvelopeDetector();
  void ResetPitch();
};
