// YAudioPlugin::YLFO::ResetModulator: the modulator's parameter table. Every
// parameter gets its name, help text, range and default here, in creation
// order; the rows of the follower, the envelope's detector and the pitch
// section exist only when the plug-in has an audio input.

#include <cmath>
#include <cstring>

#include "core/YLocker.h"
#include "plugin/YLFO.h"
#include "system/YLibraryState.h"

namespace {

constexpr char Unstored[] = "~";

// ---- help texts ----
constexpr char FrequencyHelp[] = "<name>Frequency</name> defines the modulation speed.";
constexpr char SideChainHelp[] =
    "<name>Side-chain input</name> makes the modulator analyze the side-chain input instead of the regular input.";
constexpr char FollowerLFOHelp[] =
    "<name>LFO modulation</name> defines the amount of LFO modulation to be applied in addition to the follower. "
    "With 0% the modulator uses only the follower; with 100% the modulator does the same job as if the modulator "
    "were in <value>Normal</value> mode. To set the LFO parameters switch to normal mode temporarily.";
constexpr char LevelMinHelp[] =
    "<name>Level min</name> defines the minimum input level that is transformed into a modulator value of 0%. For "
    "example if you set the minimum / maximum levels to -50dB ... -20dB, then an input level of -50dB or lower "
    "results in a value of 0% and an input level at -20dB or above results in 100%.";
constexpr char LevelMaxHelp[] =
    "<name>Level max</name> defines the maximum input level that is transformed into a modulator value of 100%. For "
    "example if you set the minimum / maximum levels to -50dB ... -20dB, then an input level of -50dB or lower "
    "results in a value of 0% and an input level at -20dB or above results in 100%.";
constexpr char DelayHelp[] =
    "<name>Delay</name> defines how much the follower output should be delayed. It is a powerful way to keep "
    "attacks intact for example.";
constexpr char PhaseHelp[] =
    "<name>Phase</name> defines the offset from zero of the signal curve. By default it is 75%, because when you "
    "look at common oscillator shapes, such as a sine or triangle, at position 75% its value is minimal. Then when "
    "you look at the right side, the value is growing up to the 25%, where it becomes the maximum.";
constexpr char IntervalHelp[] =
    "<name>Interval</name> defines the size of the interval from the oscillator shape in addition to "
    "<control>Phase</control>. As a result, phase defines where you start on the shape and interval specifies size "
    "of the window on the shape. Default value is 50% as for example sine grows from minimum to maximum in 50% of "
    "the period.";
constexpr char ThresholdHelp[] =
    "<name>Maximize</name> enables threshold-based maximization. Normally the input signal is used to drive the "
    "level follower. In this mode however each input sample is treated as 0 or 1, depending on whether it is below "
    "or above the threshold. As a result you can get very fast and sharp transitions.";
constexpr char FollowerBandMinHelp[] =
    "<name>Minimum</name> defines the high-pass filter cut-off frequency. The band-pass is disabled if both the "
    "minimum and maximum frequencies are set to their limits, thus from 20Hz to 20kHz.";
constexpr char FollowerBandMaxHelp[] =
    "<name>Maximum</name> defines the low-pass filter cut-off frequency. The band-pass is disabled if both the "
    "minimum and maximum frequencies are set to their limits, thus from 20Hz to 20kHz.";
constexpr char BandQHelp[] = "<name>Q</name> defines the bandwidth for the high-pass and low-pass filters.";
constexpr char PitchModulationHelp[] =
    "<name>Pitch modulation</name> lets you employ the pitch detector (configurable from the <reference>Pitch "
    "tab</reference>) in the detector. Besides the level of the input, its pitch can be measured and used in the "
    "same way: the detected frequency is transformed so that it mimics the level axis of the detector graph."
    "<p>Imagine a legato bass line, whose level is practically a flat line, so the level alone cannot tell one note "
    "from the next. With pitch modulation an effect can start at each new note in <reference>Follower</reference> "
    "mode, an envelope can restart with every note in <reference>Envelope</reference> mode, and with "
    "<reference>Transformation</reference> an envelope can restart on every change of pitch. A setting half-way "
    "between makes the modulator react to both the level and the pitch.";
constexpr char TransientModulationHelp[] =
    "<name>Transient modulation</name> lets you detect transients and blend that detection with the control "
    "signal. This way you may let the modulator be controlled not by level (alone or in combination with pitch for "
    "example), but also by transients detected in either of these properties - level or pitch.";
constexpr char EnvelopeLFOHelp[] =
    "<name>LFO modulation</name> defines the amount of LFO modulation applied in addition to the envelope. With 0% "
    "the modulator uses only the envelope; with 100% the modulator does the same job as if the modulator were in "
    "<value>Normal</value> mode. To set the LFO parameters switch to normal mode temporarily.";
constexpr char TriggerHelp[] =
    "<name>Trigger</name> button serves for manual triggering. It can be associated to other modulators as well for "
    "example, so it enables you to trigger the envelope pretty much any way.";
constexpr char ThresholdOnHelp[] =
    "<name>Threshold On</name> defines the note-on level. When the input level rises above it the envelope is "
    "started. Then it stays into the sustain stage until the level falls below <reference>Threshold Off</reference> "
    "and the release stage is initiated.";
constexpr char ThresholdOffHelp[] =
    "<name>Threshold Off</name> defines the note off level. When the input level rises above <reference>Threshold "
    "On</reference>, the envelope is started. Then it stays into the sustain stage until the level falls below this "
    "threshold off and the release stage is initiated.";
constexpr char RMSLengthHelp[] =
    "<name>RMS length</name> defines the window length used for smoothing the input. The input contains many "
    "separate peaks and short transients: each of them would start a note, and each gap between them would end it. "
    "RMS smooths the input over a window; the longer the window, the longer the interval it covers and the longer "
    "the delay. A window that is too short gives unpredictable behaviour.";
constexpr char EnvelopeBandMinHelp[] =
    "<name>Minimum</name> defines the high-pass filter cut-off frequency. The bandpass is disabled if both "
    "frequencies are set to their limits, thus from 20Hz to 20kHz.";
constexpr char EnvelopeBandMaxHelp[] =
    "<name>Maximum</name> defines the low-pass filter cut-off frequency. The bandpass is disabled if both "
    "frequencies are set to their limits, thus from 20Hz to 20kHz.";
constexpr char RandomLFOHelp[] =
    "<name>LFO modulation</name> defines the amount of LFO modulation applied in addition to the random generator. "
    "With 0% the modulator uses only the randomizer; with 100% the modulator does the same job as if the modulator "
    "were in <value>Normal</value> mode. To set the LFO parameters switch to normal mode temporarily.";
constexpr char RandomSpeedHelp[] =
    "<name>Speed</name> defines the speed of the random changes proportional to the current tempo. 0% means that "
    "the speed is the same as your song's tempo.";
constexpr char RandomSmoothnessHelp[] =
    "<name>Smoothness</name> defines the amount of smoothing of the randomizer curve in order to minimize abrupt "
    "edges.";
constexpr char PitchLFOHelp[] =
    "<name>LFO modulation</name> defines the amount of LFO modulation applied in addition to the pitch detector. "
    "With 0% the modulator uses only the pitch detector; with 100% the modulator does the same job as if the "
    "modulator were in <value>Normal</value> mode. To set the LFO parameters switch to normal mode temporarily.";
constexpr char OctavesHelp[] = "<name>Octaves</name> shifts the detected pitch by the specified number of octaves.";
constexpr char SemitonesHelp[] =
    "<name>Semitones</name> shifts the detected pitch by the specified number of semitones.";
constexpr char CentsHelp[] =
    "<name>Cents</name> shifts the detected pitch by the specified number of cents of a semitone. The actual pitch "
    "change is the sum of these 3 control values.";
constexpr char MinFrequencyHelp[] =
    "<name>Min frequency</name> defines the frequency, which will cause the modulated parameters to have their "
    "minimum values. This basically manipulates the range of the parameters, but it is based on the frequency "
    "rather than on parameter values.";
constexpr char MaxFrequencyHelp[] =
    "<name>Max frequency</name> defines the frequency, which will cause the modulated parameters to have their "
    "maximum values. This basically manipulates the range of the parameters, but it is based on the frequency "
    "rather than on parameter values.";
constexpr char MinRecognizedHelp[] =
    "<name>Min frequency</name> defines the minimum recognizable frequency. Any lower frequency is taken for an "
    "error and ignored. For example female vocals rarely go below 100 Hz, so setting this value there keeps the "
    "detector from picking up hum or noises of the vocal tract.";
constexpr char MaxRecognizedHelp[] =
    "<name>Max frequency</name> defines the maximum recognizable frequency. Any higher frequency is taken for an "
    "error and ignored. Vocals rarely go above 1000 Hz, so setting this value there keeps the detector from taking "
    "a harmonic for the fundamental.<p>The detector's search for the fundamental avoids the harmonics, but above "
    "2200 Hz this is no longer possible and the search is switched off. Such a setting suits scientific analysis "
    "rather than common audio processing.";
constexpr char DetectionModeHelp[] =
    "<name>Pitch detection mode</name> controls the way the pitch is detected. By default the "
    "<value>Robust</value> algorithm is used, which takes both the spectrum and the time properties of the signal "
    "into account. In most signals the fundamental relates to the loudest harmonics, and the engine analyses these "
    "relations to find the most probable fundamental. Instruments with much inharmonic content, such as bells, may "
    "confuse it; then the other modes are worth a try.";
constexpr char StabilizationHelp[] =
    "<name>Stabilization</name> specifies how quickly can the pitch make bigger changes. This can be useful for "
    "more complicated material, such as voice, which often contains short pieces of inharmonic material, which "
    "would normally make the detector jump too quickly.";
constexpr char PitchSpeedHelp[] =
    "<name>Speed</name> specifies how quickly the pitch can change. By lowering this value the pitch won't be able "
    "to change so quickly, which can improve audio quality when modulating parameters, which are not handling "
    "abrupt changes well. It can also be used creatively.";
constexpr char PitchThresholdHelp[] =
    "<name>Threshold</name> controls the minimum input level for the pitch to change. This is provided to minimize "
    "artifacts caused by the beginning and ending sections of vocals for example, where the pitch usually "
    "fluctuates a lot. It also makes the detector ignore noise in-between actual performances.";
constexpr char AccuracyHelp[] =
    "<name>Accuracy</name> defines how quickly and accurately the detector will work at the expense of higher CPU "
    "usage.";
constexpr char FFTSizeHelp[] =
    "<name>FFT size</name> defines the resolution of the pitch detector (for 44/48kHz sampling rates, "
    "automatically converted when needed). The higher it is, the more accurate the pitch will be, but its response "
    "will also be slower.";
constexpr char AutoTuneSpeedHelp[] =
    "<name>Speed</name> defines how quickly the plugin adjusts, when a note has been changed. Higher speed makes "
    "the results immediately in tune, but can cause less natural results.";
constexpr char AutoTuneDepthHelp[] =
    "<name>Depth</name> defines how accurate the output should be. With 100% depth the output of the detector shall "
    "be exactly in tune. With a lower depth the plugin tolerates more deviation.";

// The items of "Pitch detection mode".
const char* const DetectionModes[] = {"Robust", "Spectrum", "Loudest frequency"};
constexpr int32_t DetectionModeCount = 3;
constexpr int32_t DetectionModeHostOrder = 160500;

constexpr double Log20Hz = YLogFrequencyValue::Min20Hz;
constexpr double Log20kHz = YLogFrequencyValue::Max20kHz;
constexpr double Log50Hz = 1.6989700043360187;
constexpr double Log1000Hz = 3.0;
constexpr double ButterworthQ = 0.7071067811865476;
// The envelope's attack and release in seconds and its sustain level.
constexpr double EnvelopeAttack = 0.02;
constexpr double EnvelopeRelease = 0.2;
constexpr double EnvelopeSustain = 1.0;

// A help text of this file (its constants above, or a literal), which every
// modulator's parameters borrow: a copy each would cost a modulator two dozen
// kilobytes.
YString Constant(const char* text) { return YString::BorrowLiteral(text, int32_t(std::strlen(text))); }

// Further attributes of a row.
struct RowAttributes {
  const char* ShortName = nullptr;
  double Origin = -1.0;
  bool Immediate = false;
};

// The default written into the value, the value set to it, then the
// parameter registered without owner and settings name.
void InitKeepingRange(YContinuousParameter& parameter, const char* name, double defaultNumber, const YString& help,
                      RowAttributes attributes = {}) {
  YDoubleValue& value = parameter.GetDoubleValue();
  value.SetDefault(defaultNumber);
  value.GetStore().MarkChanged();
  if (value.GetNumber() != defaultNumber) value.SetNumber(defaultNumber);
  parameter.Init(nullptr, YString::FromCString(name), YString::FromCString(Unstored), help);
  if (attributes.ShortName != nullptr) parameter.SetSecondDisplayName(YString::FromCString(attributes.ShortName));
  if (attributes.Origin >= 0.0) value.SetOrigin(attributes.Origin);
  if (attributes.Immediate) parameter.SetFlagsA(uint8_t(parameter.GetFlagsA() | YParameter::FlagImmediate));
}

void InitContinuous(YContinuousParameter& parameter, const char* name, double min, double max, double defaultNumber,
                    const YString& help, RowAttributes attributes = {}) {
  // The range update recomputes the steps.
  parameter.GetDoubleValue().SetRange(min, max);
  InitKeepingRange(parameter, name, defaultNumber, help, attributes);
}

void InitContinuous(YContinuousParameter& parameter, const char* name, double min, double max, double defaultNumber,
                    const char* help = "", RowAttributes attributes = {}) {
  InitContinuous(parameter, name, min, max, defaultNumber, Constant(help), attributes);
}

void InitSwitch(YSwitchParameter& parameter, const char* name, const char* help, bool firstOption = false) {
  parameter.Init(nullptr, YString::FromCString(name), YString::FromCString(Unstored), Constant(help), false, 0,
                 firstOption);
}

void InitInteger(YIntParameter& parameter, const char* name, int32_t min, int32_t max, int32_t defaultNumber,
                 const char* help) {
  YIntValue& value = parameter.GetIntValue();
  value.SetRange(min, value.GetMax());
  value.SetRange(min, max);
  parameter.InitWithDefault(nullptr, YString::FromCString(name), YString::FromCString(Unstored), Constant(help),
                            defaultNumber);
}

YString Description(const char* name) { return YLibraryState::Get().GetDescription(YString::FromCString(name)); }

}  // namespace

void YAudioPlugin::YLFO::ResetModulator() {
  {
    YLocker lock(&GetLock());
    GetLinks().Clear();
  }

  InitSwitch(Enabled, "Enabled", "");
  LastEnabled = false;
  Enabled.NotifyEvent.AddMethodHandler(Plugin, &YAudioPlugin::UpdateModulatorsActive);
  Enabled.NotifyEvent.AddMethodHandler(this, &YLFO::OnEnabledChanged);
  ShapeGenerator.Assignable = false;
  RestoreWhenDisabled = false;
  PhaseSyncGroup = 0;

  InitContinuous(Frequency, "Frequency", 0.001, 100.0, 1.0, FrequencyHelp);
  ModulatorPhase = 1.0;
  FollowerValue = 0.0;
  EnvelopeValue = 0.0;

  InitSwitch(SideChain, "Side-chain", SideChainHelp, true);
  FeedbackChannel = 0;

  InitSwitch(MIDIResetParameter, "MIDI reset parameter", "");
  LastResetValue = false;
  ArpReset = false;
  Mode = ModeNormal;
  TransientMode = TransientEnhanced;

  const bool audioInput = Plugin != nullptr && Plugin->InputBusCount != 0;
  if (audioInput) {
    if (Detector != nullptr) Detector->SetDefaults();
    ResetFollower();
  }

  InitContinuous(Envelope.LFOModulation, "LFO modulation", 0.0, 1.0, 0.0, EnvelopeLFOHelp);
  Envelope.TriggerSource = YLFOEnvelopeSection::TriggerMIDI;
  Envelope.ActionOn = YLFOEnvelopeSection::ActionStartSingle;
  Envelope.ActionOff = YLFOEnvelopeSection::ActionStopSingle;
  InitSwitch(Envelope.Trigger, "Trigger", TriggerHelp);
  Envelope.ADSR.ImmediateRelease = false;
  Envelope.ADSR.SetValue(YADSR::ValueAttack, EnvelopeAttack);
  Envelope.ADSR.SetValue(YADSR::ValueRelease, EnvelopeRelease);
  Envelope.ADSR.SetValue(YADSR::ValueSustain, EnvelopeSustain);
  if (audioInput) {
    Envelope.TriggerSource = YLFOEnvelopeSection::TriggerAudio;
    ResetEnvelopeDetector();
  }
  Envelope.Project = false;
  InitContinuous(Envelope.Phase, "Phase", 0.0, 1.0, 0.75, PhaseHelp);
  InitContinuous(Envelope.IntervalSize, "Interval size", 0.0, 2.0, 0.5, IntervalHelp);

  InitContinuous(Random.LFOModulation, "LFO modulation", 0.0, 1.0, 0.0, RandomLFOHelp);
  InitContinuous(Random.Speed, "Speed", -10.0, 10.0, 0.0, RandomSpeedHelp, {nullptr, 0.5, false});
  InitContinuous(Random.Smoothness, "Smoothness", 0.0, 1.0, 1.0, RandomSmoothnessHelp);
  Random.RandomType = YLFORandomSection::TypeSmooth;
  Random.EachTargetDifferent = false;
  Random.SyncToLFO = false;
  Random.Project = false;
  InitContinuous(Random.Phase, "Phase", 0.0, 1.0, 0.75, PhaseHelp);
  InitContinuous(Random.IntervalSize, "Interval size", 0.0, 2.0, 0.5, IntervalHelp);
  Random.TrueRandom = false;
  Random.RandomStep = 0;

  if (audioInput) ResetPitch();

  FollowerDetectorDirty.store(false, std::memory_order_relaxed);
  EnvelopeDetectorDirty.store(false, std::memory_order_relaxed);
}

void YAudioPlugin::YLFO::ResetFollower() {
  YLFOFollowerSection& f = Follower;
  InitContinuous(f.LFOModulation, "LFO modulation", 0.0, 1.0, 0.0, FollowerLFOHelp);
  InitContinuous(f.LevelMin, "Level min", -120.0, 0.0, -50.0, LevelMinHelp);
  InitContinuous(f.LevelMax, "Level max", -120.0, 0.0, 0.0, LevelMaxHelp, {nullptr, 1.0, false});
  InitContinuous(f.Attack, "Attack", 0.0, 1.0, 0.01, Description("D_Attack"));
  InitContinuous(f.Release, "Release", 0.0, 10.0, 0.1, Description("D_Release"));
  f.ReleaseTimeMode = 0;
  InitContinuous(f.Hold, "Hold", 0.0, 10.0, 0.0, Description("D_PeakHold"));
  InitContinuous(f.RMSLength, "RMS length", 0.0, 1.0, 0.01, Description("D_RMSLength"));
  InitContinuous(f.Delay, "Delay", 0.0, 10.0, 0.0, DelayHelp, {nullptr, -1.0, true});
  f.Project = false;
  InitContinuous(f.Phase, "Phase", 0.0, 1.0, 0.75, PhaseHelp);
  InitContinuous(f.IntervalSize, "Interval size", 0.0, 2.0, 0.5, IntervalHelp);
  f.Maximize = false;
  f.FollowerMode = YLFOFollowerSection::FollowerLogarithmic;
  InitContinuous(f.Threshold, "Threshold", 0.0, 1.0, 0.025, ThresholdHelp);
  InitKeepingRange(f.BandpassMin, "Bandpass min", f.BandpassMin.GetDoubleValue().GetMin(),
                   YString(FollowerBandMinHelp), {"Min", -1.0, false});
  InitKeepingRange(f.BandpassMax, "Bandpass max", f.BandpassMax.GetDoubleValue().GetMax(),
                   YString(FollowerBandMaxHelp), {"Max", 1.0, false});
  InitContinuous(f.BandpassQ, "Bandpass Q", 0.05, 10.0, ButterworthQ, BandQHelp, {"Q", -1.0, false});
  InitContinuous(PitchModulation, "Pitch modulation", 0.0, 1.0, 0.0, PitchModulationHelp);
  InitContinuous(TransientModulation, "Transient modulation", 0.0, 1.0, 0.0, TransientModulationHelp);
}

void YAudioPlugin::YLFO::ResetEnvelopeDetector() {
  YLFOEnvelopeSection& e = Envelope;
  InitContinuous(e.ThresholdOn, "Threshold on", -80.0, 0.0, -40.0, ThresholdOnHelp);
  InitContinuous(e.ThresholdOff, "Threshold off", -80.0, 0.0, -60.0, ThresholdOffHelp);
  InitContinuous(e.DetectorAttack, "Detector Attack", 0.0, 1.0, 0.01, Description("D_Attack"),
                 {"Attack", -1.0, false});
  InitContinuous(e.DetectorRelease, "Detector Release", 0.0, 10.0, 0.01, Description("D_Release"),
                 {"Release", -1.0, false});
  InitContinuous(e.DetectorHold, "Detector Hold", 0.0, 10.0, 0.02, Description("D_PeakHold"));
  InitContinuous(e.RMSLength, "RMS length", 0.0, 1.0, 0.02, RMSLengthHelp);
  InitKeepingRange(e.BandpassMin, "Bandpass min", e.BandpassMin.GetDoubleValue().GetMin(),
                   YString(EnvelopeBandMinHelp), {"Min", -1.0, false});
  InitKeepingRange(e.BandpassMax, "Bandpass max", e.BandpassMax.GetDoubleValue().GetMax(),
                   YString(EnvelopeBandMaxHelp), {"Max", 1.0, false});
  InitContinuous(e.BandpassQ, "Bandpass Q", 0.05, 10.0, ButterworthQ, BandQHelp, {"Q", -1.0, false});
}

void YAudioPlugin::YLFO::ResetPitch() {
  YLFOPitchSection& p = Pitch;
  InitContinuous(p.LFOModulation, "LFO modulation", 0.0, 1.0, 0.0, PitchLFOHelp);
  InitInteger(p.ShiftOctaves, "Shift octaves", -10, 10, 0, OctavesHelp);
  InitInteger(p.ShiftSemitones, "Shift semitones", -24, 24, 0, SemitonesHelp);
  p.ShiftCents.GetTypedValue().SetFormat(YString("{+0.1}"));
  InitContinuous(p.ShiftCents, "Shift cents", -100.0, 100.0, 0.0, CentsHelp, {nullptr, 0.5, false});
  InitKeepingRange(p.MinFrequency, "Min frequency", Log20Hz, YString(MinFrequencyHelp));
  InitKeepingRange(p.MaxFrequency, "Max frequency", Log20kHz, YString(MaxFrequencyHelp), {nullptr, 1.0, false});
  InitKeepingRange(p.MinRecognizedFrequency, "Min recognized frequency", Log50Hz, YString(MinRecognizedHelp),
                   {"Min recognized", -1.0, false});
  InitKeepingRange(p.MaxRecognizedFrequency, "Max recognized frequency", Log1000Hz, YString(MaxRecognizedHelp),
                   {"Max recognized", 1.0, false});
  p.DetectionModeNames = DetectionModes;
  p.PitchDetectionMode.GetSelectionValue().SetCount(DetectionModeCount);
  p.PitchDetectionMode.Init(nullptr, YString("Pitch detection mode"), YString("PitchDetectionMode"),
                            YString(DetectionModeHelp), 0);
  p.PitchDetectionMode.SetHostOrder(DetectionModeHostOrder);
  InitContinuous(p.Stabilization, "Stabilization", 0.0, 1.0, 0.01, StabilizationHelp);
  InitContinuous(p.Speed, "Speed", 0.0, 1.0, 0.75, PitchSpeedHelp);
  InitContinuous(p.Threshold, "Threshold", 0.0, 1.0, 0.1, PitchThresholdHelp);
  InitContinuous(p.DetectionAccuracy, "Detection accuracy", 0.0, 1.0, 0.8, AccuracyHelp);
  InitInteger(p.FFTSize, "FFT size", 8, 14, 12, FFTSizeHelp);
  p.AutoTuneEnable = false;
  InitContinuous(p.AutoTuneSpeed, "Auto-tune speed", 0.0, 1.0, 0.5, AutoTuneSpeedHelp);
  InitContinuous(p.AutoTuneDepth, "Auto-tune depth", 0.0, 1.0, 0.5, AutoTuneDepthHelp);
}
