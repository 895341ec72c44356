// YAudioPlugin::YLFO::Serialize: the modulator's element in the plug-in's
// settings ("LFO" and the index inside "LFOs"). One operation writes and
// reads; the sections of modes not in use are reset on reading, and two
// rules keep older documents loading as they did.

#include <algorithm>
#include <cmath>

#include "core/YKeywordTable.h"
#include "core/YVariant.h"
#include "params/YLogFrequencyParameter.h"
#include "plugin/YLFO.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YSettingsValues.h"
#include "system/YXmlNode.h"

namespace {

using YSettingsValues::StoreBool;
using YSettingsValues::StoreFlag;
using YSettingsValues::StoreInt;

// The form defaults that differ from the parameters' own.
constexpr double MissingFrequency = 0.1;
constexpr double ButterworthQ = 0.7071067811865476;
constexpr double Log20Hz = YLogFrequencyValue::Min20Hz;
constexpr double Log50Hz = 1.6989700043360187;
constexpr double Log20kHz = YLogFrequencyValue::Max20kHz;
// The release-mode index from which a level detector's shape is custom.
constexpr int32_t FirstCustomShape = 6;

YHashedName Key(const char* name) { return YHashedName::FromAscii(name); }

YString TextOf(const char* text) { return YString::FromCString(text); }

// A name of a table, written always. Reading: a missing attribute gives
// `missing`; an empty or unknown name gives the table's first entry.
template <int32_t N>
void StoreName(const YSettingsArchive& archive, const char* key, int32_t& field, const YKeywordTable<N>& table,
               int32_t missing) {
  YXmlNode& node = archive.GetNode();
  const YHashedName name = Key(key);
  if (archive.IsStoring()) {
    node.SetAttribute(name, YVariant(TextOf(table.GetKeyword(field))));
    return;
  }
  if (!node.HasAttribute(name)) {
    field = missing;
    return;
  }
  const YString text = node.GetAttribute().ToString();
  const int32_t found = text.IsEmpty() ? -1 : table.Find(text.View());
  field = found < 0 ? 0 : found;
}

// A continuous parameter under the rule of numbers, against its own default.
void StoreOwn(const YSettingsArchive& archive, const char* key, YContinuousParameter& parameter) {
  parameter.SerializeValue(archive, TextOf(key), parameter.GetDoubleValue().GetDefault());
}

void StoreNumber(const YSettingsArchive& archive, const char* key, YContinuousParameter& parameter,
                 double formDefault) {
  parameter.SerializeValue(archive, TextOf(key), formDefault);
}

// A switch's state without a change notification.
void SetSwitch(YSwitchParameter& parameter, bool on) {
  parameter.GetStore().Get<int8_t>() = on ? 1 : 0;
  parameter.GetStore().MarkChanged();
}

// The child element of that name, made when missing, as an archive with the
// parent's direction and naming.
YSettingsArchive Child(const YSettingsArchive& archive, const char* name) {
  return archive.ForSubItem(archive.GetNode().GetOrAddSubItem(TextOf(name)));
}

// The meters panel "Meters2": the node the section keeps. An open display
// writes its settings into it before saving and reads what was loaded.
void StoreMeters(const YSettingsArchive& archive, YXmlNode& kept, YGraphView* display) {
  static const YString name = YString("Meters2");
  YXmlNode& element = archive.GetNode().GetOrAddSubItem(name);
  if (archive.IsStoring()) {
    if (display != nullptr) display->SyncSettings(kept, false);
    element.CopyFrom(kept);
    element.SetName(name);
  } else {
    const YString keptName = kept.GetName();
    kept.CopyFrom(element);
    kept.SetName(keptName);
    if (display != nullptr) display->SyncSettings(kept, true);
  }
}

}  // namespace

void YAudioPlugin::YLFO::Serialize(const YSettingsArchive& archive) {
  YXmlNode& node = archive.GetNode();
  const bool loading = archive.IsLoading();
  const bool audioInput = Plugin != nullptr && Plugin->InputBusCount != 0;

  // 1. "Frequency", outside the parameter form: a stored rate is taken as it
  // stands, also beyond the range, unless it is no rate at all.
  YDoubleValue& frequency = Frequency.GetDoubleValue();
  const YHashedName frequencyKey = Key("Frequency");
  if (!loading) {
    if (std::fabs(frequency.GetNumber() - MissingFrequency) >= 1e-10) {
      node.SetAttribute(frequencyKey, YVariant(frequency.GetNumber()));
    }
  } else if (!node.HasAttribute(frequencyKey)) {
    frequency.SetNumber(MissingFrequency);
  } else {
    const double stored = node.GetAttribute().GetDouble();
    if (std::isfinite(stored) && stored > 0.0) frequency.SetNumber(stored);
  }
  Frequency.GetProcessingStore().Get<double>() = frequency.GetNumber();
  Frequency.GetProcessingStore().MarkChanged();
  Frequency.RememberValue();

  // The modulator's switch: written when on; a document without it leaves
  // the modulator off. Set through the parameter, so that the handlers of a
  // change (restoring targets, the plug-in's modulator activity) run.
  const YHashedName enabledKey = Key("Enabled");
  if (!loading) {
    if (Enabled.IsOn()) node.SetAttribute(enabledKey, YVariant(int8_t(1)));
  } else {
    Enabled.SetNormalized(YSettingsValues::ReadBool(node, enabledKey, false) ? 1.0 : 0.0);
  }

  // 2 to 5.
  StoreFlag(archive, Key("RestoreWhenDisabled"), RestoreWhenDisabled);
  StoreInt(archive, Key("PhaseSyncGroup"), PhaseSyncGroup, 0);
  StoreName(archive, "Mode", Mode, ModulatorModeKeywords(), ModeNormal);
  if (Plugin != nullptr && Plugin->InputBusCount == 2) SideChain.SerializeValue(archive, TextOf("SideChain"), false);

  // "MIDIReset": the trigger settings and the arpeggiator reset; an empty
  // element does not stay.
  {
    YXmlNode& element = node.GetOrAddSubItem(TextOf("MIDIReset"));
    const YSettingsArchive reset = archive.ForSubItem(element);
    YMIDITrigger::Store(reset);
    if (Plugin != nullptr && Plugin->Arpeggiator != nullptr) StoreFlag(reset, Key("ArpReset"), ArpReset);
    if (element.GetAttributeCount() == 0 && element.GetSubItemCount() == 0) node.RemoveSubItem(&element, false);
  }

  if (audioInput) {
    YXmlNode& element = node.GetOrAddSubItem(TextOf("Envelope"));
    const YSettingsArchive envelope = archive.ForSubItem(element);
    // Older documents switched the follower on and off with "Enabled".
    const YHashedName enabled = Key("Enabled");
    if (loading && element.HasAttribute(enabled)) Mode = element.GetAttribute().GetBool() ? ModeEnvelope : ModeNormal;
    if (Mode == ModeEnvelope) {
      SerializeFollower(envelope);
    } else if (loading) {
      ResetFollowerSettings();
    }
    if (Mode == ModeEnvelope || Mode == ModeMIDIEnvelope) {
      SerializeDetector(archive, element);
    } else if (loading) {
      PitchModulation.ResetToDefault();
      TransientModulation.ResetToDefault();
      TransientMode = TransientEnhanced;
      if (Mode == ModePitch) FeedbackChannel = 0;
      if (Detector != nullptr) Detector->SetDefaults();
    }
    if (Plugin->ProvidesSignalChannels) StoreInt(envelope, Key("FeedbackChannel"), FeedbackChannel, 0);
  }

  if (Mode == ModeMIDIEnvelope) {
    SerializeEnvelope(archive);
  } else if (loading) {
    ResetEnvelopeSettings(audioInput);
  }
  if (Mode == ModeRandom) {
    SerializeRandom(Child(archive, "Random"));
  } else if (loading) {
    ResetRandomSettings();
  }
  if (audioInput && Mode == ModePitch) {
    SerializePitch(Child(archive, "Pitch"));
  } else if (loading && audioInput) {
    ResetPitchSettings();
  }
  ShapeGenerator.Store(Child(archive, "Signal"));
  HostSync.Store(Child(archive, "Sync"));
  if (loading && Plugin != nullptr) Plugin->SetListFlags(ListResetRamps);

  // 9. The target slots' switch. A document without stored links cannot
  // have used them: the switch goes off.
  const YHashedName ranges = Key("ParameterRangesEnabled");
  if (!loading) {
    if (!GetRangesEnabled()) node.SetAttribute(ranges, YVariant(false));
    return;
  }
  bool on = YSettingsValues::ReadBool(node, ranges, true);
  if (on && !node.HasSubItem(TextOf(LinkElement))) on = false;
  SetRangesEnabled(on);
}

void YAudioPlugin::YLFO::SerializeFollower(const YSettingsArchive& archive) {
  YLFOFollowerSection& f = Follower;
  StoreNumber(archive, "LFOModulation", f.LFOModulation, 0.0);
  StoreNumber(archive, "Attack", f.Attack, 0.01);
  StoreNumber(archive, "Release", f.Release, 0.1);
  StoreName(archive, "ReleaseTimeMode", f.ReleaseTimeMode, ReleaseTimeModeKeywords(), 0);
  StoreNumber(archive, "Hold", f.Hold, 0.0);
  StoreNumber(archive, "RMSLength", f.RMSLength, 0.01);
  StoreNumber(archive, "Delay", f.Delay, 0.0);
  StoreBool(archive, Key("Project"), f.Project, true);
  StoreNumber(archive, "PhaseShift", f.Phase, 0.75);
  StoreNumber(archive, "IntervalSize", f.IntervalSize, 0.5);
  StoreFlag(archive, Key("Maximize"), f.Maximize);
  StoreName(archive, "FollowerMode", f.FollowerMode, FollowerModeKeywords(), YLFOFollowerSection::FollowerLinear);
  StoreNumber(archive, "LevelMin", f.LevelMin, -50.0);
  StoreNumber(archive, "LevelMax", f.LevelMax, 0.0);
  StoreNumber(archive, "Threshold", f.Threshold, 0.025);
  StoreMeters(archive, f.MeterSettings, f.MeterDisplay);
  StoreOwn(archive, "BandPassMin", f.BandpassMin);
  StoreOwn(archive, "BandPassMax", f.BandpassMax);
  StoreNumber(archive, "BandPassQ", f.BandpassQ, ButterworthQ);
}

void YAudioPlugin::YLFO::ResetFollowerSettings() {
  YLFOFollowerSection& f = Follower;
  for (YContinuousParameter* parameter :
       {static_cast<YContinuousParameter*>(&f.LFOModulation), static_cast<YContinuousParameter*>(&f.Attack),
        static_cast<YContinuousParameter*>(&f.Release), static_cast<YContinuousParameter*>(&f.Hold),
        static_cast<YContinuousParameter*>(&f.RMSLength), static_cast<YContinuousParameter*>(&f.Delay),
        static_cast<YContinuousParameter*>(&f.Phase), static_cast<YContinuousParameter*>(&f.IntervalSize),
        static_cast<YContinuousParameter*>(&f.LevelMin), static_cast<YContinuousParameter*>(&f.LevelMax),
        static_cast<YContinuousParameter*>(&f.Threshold), static_cast<YContinuousParameter*>(&f.BandpassMin),
        static_cast<YContinuousParameter*>(&f.BandpassMax), static_cast<YContinuousParameter*>(&f.BandpassQ)}) {
    parameter->ResetToDefault();
  }
  f.ReleaseTimeMode = 0;
  f.Project = true;
  f.Maximize = false;
  f.FollowerMode = YLFOFollowerSection::FollowerLinear;
}

void YAudioPlugin::YLFO::SerializeDetector(const YSettingsArchive& archive, YXmlNode& element) {
  // Writing never makes the detector: without one (a mode changed since the
  // last preparation), a stand-in at its defaults with the mode's timing,
  // what the preparation would make, writes the rows and goes.
  std::unique_ptr<YModulatorDetector> standIn;
  if (Detector == nullptr && !archive.IsLoading()) {
    standIn = std::make_unique<YModulatorDetector>(this);
    ApplyDetectorTiming(standIn->LevelSettings);
  } else if (Detector == nullptr) {
    Detector = std::make_unique<YModulatorDetector>(this);
  }
  YModulatorDetector& detector = standIn != nullptr ? *standIn : *Detector;
  StoreNumber(archive, "PitchModulation", PitchModulation, 0.0);
  StoreNumber(archive, "TransientModulation", TransientModulation, 0.0);
  StoreName(archive, "TransientMode", TransientMode, TransientModeKeywords(), TransientEnhanced);
  const YString advancedName = TextOf("Advanced");
  if (archive.IsLoading() && !element.HasSubItem(advancedName)) {
    detector.SetDefaults();
  } else {
    const YSettingsArchive advanced = archive.ForSubItem(element.GetOrAddSubItem(advancedName));
    detector.LevelSettings.Store(advanced);
    if (detector.LevelSettings.AttackMode >= FirstCustomShape) {
      detector.Dynamics.CustomAttackShape.Serialize(Child(advanced, "CustomAttackShape"), true);
    }
    if (detector.LevelSettings.ReleaseMode >= FirstCustomShape) {
      detector.Dynamics.CustomReleaseShape.Serialize(Child(advanced, "CustomReleaseShape"), true);
    }
    detector.Store(advanced, true);
  }
  if (archive.IsLoading()) detector.RebuildEqualizer();
}

void YAudioPlugin::YLFO::SerializeEnvelope(const YSettingsArchive& archive) {
  YLFOEnvelopeSection& e = Envelope;
  const YSettingsArchive notes = Child(archive, "MIDIEnvelope");
  e.ADSR.Store(notes);
  StoreName(notes, "ActionOn", e.ActionOn, MidiEnvelopeActionKeywords(), YLFOEnvelopeSection::ActionStartSingle);
  StoreName(notes, "ActionOff", e.ActionOff, MidiEnvelopeActionKeywords(), YLFOEnvelopeSection::ActionStopSingle);
  StoreInt(notes, Key("MIDIChannel"), e.MIDIChannel, 0);
  StoreInt(notes, Key("MIDINoteMin"), e.MIDINoteMin, 0);
  StoreInt(notes, Key("MIDINoteMax"), e.MIDINoteMax, 127);

  const YSettingsArchive audio = Child(archive, "AudioEnvelope");
  StoreNumber(audio, "LFOModulation", e.LFOModulation, 0.0);
  e.Trigger.SerializeValue(audio, TextOf("Trigger"), false);
  if (Plugin != nullptr && Plugin->InputBusCount != 0) {
    StoreName(audio, "Threshold", e.TriggerSource, ModulatorThresholdKeywords(), YLFOEnvelopeSection::TriggerAudio);
    StoreOwn(audio, "ThresholdOn", e.ThresholdOn);
    StoreOwn(audio, "ThresholdOff", e.ThresholdOff);
    StoreOwn(audio, "Attack", e.DetectorAttack);
    StoreOwn(audio, "Release", e.DetectorRelease);
    StoreName(audio, "ReleaseTimeMode", e.ReleaseTimeMode, ReleaseTimeModeKeywords(), 0);
    StoreOwn(audio, "Hold", e.DetectorHold);
    StoreOwn(audio, "RMSLength", e.RMSLength);
    StoreOwn(audio, "BandPassMin", e.BandpassMin);
    StoreOwn(audio, "BandPassMax", e.BandpassMax);
    StoreNumber(audio, "BandPassQ", e.BandpassQ, ButterworthQ);
  }
  StoreBool(audio, Key("Project"), e.Project, true);
  StoreNumber(audio, "PhaseShift", e.Phase, 0.75);
  StoreNumber(audio, "IntervalSize", e.IntervalSize, 0.5);
  StoreMeters(audio, e.MeterSettings, e.MeterDisplay);
}

void YAudioPlugin::YLFO::ResetEnvelopeSettings(bool audioInput) {
  YLFOEnvelopeSection& e = Envelope;
  e.ActionOn = YLFOEnvelopeSection::ActionStartSingle;
  e.ActionOff = YLFOEnvelopeSection::ActionStopSingle;
  e.LFOModulation.ResetToDefault();
  SetSwitch(e.Trigger, e.Trigger.GetDefault());
  if (audioInput) {
    e.TriggerSource = YLFOEnvelopeSection::TriggerAudio;
    for (YContinuousParameter* parameter :
         {static_cast<YContinuousParameter*>(&e.ThresholdOn), static_cast<YContinuousParameter*>(&e.ThresholdOff),
          static_cast<YContinuousParameter*>(&e.DetectorAttack),
          static_cast<YContinuousParameter*>(&e.DetectorRelease), static_cast<YContinuousParameter*>(&e.DetectorHold),
          static_cast<YContinuousParameter*>(&e.RMSLength), static_cast<YContinuousParameter*>(&e.BandpassMin),
          static_cast<YContinuousParameter*>(&e.BandpassMax), static_cast<YContinuousParameter*>(&e.BandpassQ)}) {
      parameter->ResetToDefault();
    }
    e.ReleaseTimeMode = 0;
  }
  e.Project = true;
  e.Phase.ResetToDefault();
  e.IntervalSize.ResetToDefault();
}

void YAudioPlugin::YLFO::SerializeRandom(const YSettingsArchive& archive) {
  YLFORandomSection& r = Random;
  StoreNumber(archive, "LFOModulation", r.LFOModulation, 0.0);
  StoreNumber(archive, "Speed", r.Speed, 0.0);
  StoreNumber(archive, "Smoothness", r.Smoothness, 1.0);
  StoreName(archive, "Mode", r.RandomType, ModulatorSmoothnessKeywords(), YLFORandomSection::TypeSmooth);
  StoreFlag(archive, Key("SyncToLFO"), r.SyncToLFO);
  StoreFlag(archive, Key("EachTargetDifferent"), r.EachTargetDifferent);
  StoreBool(archive, Key("Project"), r.Project, true);
  StoreNumber(archive, "PhaseShift", r.Phase, 0.75);
  StoreNumber(archive, "IntervalSize", r.IntervalSize, 0.5);
  StoreFlag(archive, Key("TrueRandom"), r.TrueRandom);
}

void YAudioPlugin::YLFO::ResetRandomSettings() {
  YLFORandomSection& r = Random;
  for (YContinuousParameter* parameter :
       {static_cast<YContinuousParameter*>(&r.LFOModulation), static_cast<YContinuousParameter*>(&r.Speed),
        static_cast<YContinuousParameter*>(&r.Smoothness), static_cast<YContinuousParameter*>(&r.Phase),
        static_cast<YContinuousParameter*>(&r.IntervalSize)}) {
    parameter->ResetToDefault();
  }
  r.RandomType = YLFORandomSection::TypeSmooth;
  r.SyncToLFO = false;
  r.EachTargetDifferent = false;
  r.Project = true;
  r.TrueRandom = false;
}

void YAudioPlugin::YLFO::SerializePitch(const YSettingsArchive& archive) {
  YLFOPitchSection& p = Pitch;
  StoreNumber(archive, "LFOModulation", p.LFOModulation, 0.0);
  p.ShiftOctaves.SerializeValue(archive, TextOf("ShiftOctaves"), 0);
  p.ShiftSemitones.SerializeValue(archive, TextOf("ShiftSemitones"), 0);
  StoreNumber(archive, "ShiftCents", p.ShiftCents, 0.0);
  StoreNumber(archive, "MinFrequency", p.MinFrequency, Log20Hz);
  StoreNumber(archive, "MaxFrequency", p.MaxFrequency, Log20kHz);
  StoreNumber(archive, "MinFrequencyRec", p.MinRecognizedFrequency, Log50Hz);
  StoreNumber(archive, "MaxFrequencyRec", p.MaxRecognizedFrequency, Log20kHz);
  p.PitchDetectionMode.SerializeValue(archive, TextOf("PitchDetectionMode"));
  StoreNumber(archive, "Stabilization", p.Stabilization, 0.0);
  StoreNumber(archive, "Speed", p.Speed, 1.0);
  StoreNumber(archive, "Threshold", p.Threshold, 0.0);
  StoreNumber(archive, "Accuracy", p.DetectionAccuracy, 0.8);
  p.FFTSize.SerializeValue(archive, TextOf("FFTSize"), DefaultFFTExponent);
  // The exponent sizes an analysis buffer: a stored one beyond the range
  // would ask for no buffer or an enormous one.
  if (archive.IsLoading()) p.FFTSize.GetIntValue().SetNumber(GetFFTExponent());
  StoreFlag(archive, Key("AutoTuneEnable"), p.AutoTuneEnable);
  StoreNumber(archive, "AutoTuneSpeed", p.AutoTuneSpeed, 0.5);
  StoreNumber(archive, "AutoTuneDepth", p.AutoTuneDepth, 0.5);
}

void YAudioPlugin::YLFO::ResetPitchSettings() {
  YLFOPitchSection& p = Pitch;
  for (YContinuousParameter* parameter :
       {static_cast<YContinuousParameter*>(&p.LFOModulation), static_cast<YContinuousParameter*>(&p.ShiftCents),
        static_cast<YContinuousParameter*>(&p.MinFrequency), static_cast<YContinuousParameter*>(&p.MaxFrequency),
        static_cast<YContinuousParameter*>(&p.MinRecognizedFrequency),
        static_cast<YContinuousParameter*>(&p.MaxRecognizedFrequency),
        static_cast<YContinuousParameter*>(&p.Stabilization), static_cast<YContinuousParameter*>(&p.Speed),
        static_cast<YContinuousParameter*>(&p.Threshold), static_cast<YContinuousParameter*>(&p.DetectionAccuracy),
        static_cast<YContinuousParameter*>(&p.AutoTuneSpeed), static_cast<YContinuousParameter*>(&p.AutoTuneDepth)}) {
    parameter->ResetToDefault();
  }
  for (YIntParameter* shift : {&p.ShiftOctaves, &p.ShiftSemitones}) {
    YIntValue& value = shift->GetIntValue();
    value.SetNumber(std::clamp(value.GetDefault(), value.GetMin(), value.GetMax()));
  }
  YSelectionValue& mode = p.PitchDetectionMode.GetSelectionValue();
  mode.GetStore().Get<int32_t>() = mode.GetDefaultIndex();
  mode.GetStore().MarkChanged();
  mode.Clamp();
  p.AutoTuneEnable = false;
}
