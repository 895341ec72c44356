#include "midi/YMIDINoteController.h"

#include <algorithm>
#include <cmath>

#include "core/YKeywordTable.h"
#include "midi/YMIDIController.h"
#include "midi/YMIDIProcessor.h"
#include "params/YLinkOwner.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YSettingsValues.h"
#include "system/YXmlNode.h"

namespace {

// The audio band that the full note range maps onto in the frequency modes.
constexpr double LowestFrequency = 20.0;
constexpr double FrequencySpan = 19980.0;                      // 20 kHz - 20 Hz
constexpr double Log10LowestOverDecades = 0.4336766652213271;  // log10(20) / 3
constexpr double Decades = 3.0;

constexpr int32_t HighestNote = 127;
constexpr int32_t LastChannel = 16;

double Clamp01(double value) { return std::min(std::max(value, 0.0), 1.0); }
int32_t Clamp(int32_t value, int32_t low, int32_t high) { return std::min(std::max(value, low), high); }
int32_t PitchClass(int32_t note) { return ((note % 12) + 12) % 12; }

YHashedName Key(const char* name) { return YHashedName::FromAscii(name); }

}  // namespace

YMIDINoteController::YMIDINoteController(YLinkOwner* owner, int32_t index)
    : Enabled(YValueStore::Bind(EnabledOn)),
      Value(owner, &TargetIndex, 0.0),
      MaxValue(owner, &TargetIndex, 1.0),
      Shift(YValueStore::Bind(ShiftNumber), -ShiftRange, ShiftRange),
      Owner(owner) {
  // No owner and no settings name: the note-controller list stores and
  // publishes these parameters itself.
  const YString unstored(YParameter::UnstoredIdentifier);
  Enabled.Init(nullptr, YMIDIController::NumberedName(index, "Enabled"), unstored, YString(), false, 0, false);
  Value.Init(nullptr, YMIDIController::NumberedName(index, "Value"), unstored, YString());
  MaxValue.Init(nullptr, YMIDIController::NumberedName(index, "MaxValue"), unstored, YString());
  Shift.InitWithDefault(nullptr, YMIDIController::NumberedName(index, "Shift"), unstored, YString(), 0);
}

YMIDINoteController::~YMIDINoteController() = default;

double YMIDINoteController::NoteFrequency(double note) { return 440.0 * std::exp2(note / 12.0 - 5.75); }

void YMIDINoteController::Reset() {
  TargetIndex = -1;
  ParameterName = YString();
  Enabled.GetStore().Get<int8_t>() = 0;
  Enabled.GetStore().MarkChanged();
  for (YParameter* parameter :
       {static_cast<YParameter*>(&Value), static_cast<YParameter*>(&MaxValue), static_cast<YParameter*>(&Shift)}) {
    YValue* value = parameter->GetValue();
    value->ResetToDefault();
    value->Clamp();
  }
  Mode = ModeLogarithmic;
  Channel = 0;
  Note = DefaultNote;
  NoteMin = 0;
  NoteMax = HighestNote;
  FONR = false;
}

void YMIDINoteController::ResolveTarget() { TargetIndex = YMIDIController::ResolveTargetName(Owner, ParameterName); }

void YMIDINoteController::Store(const YSettingsArchive& archive) {
  using namespace YSettingsValues;
  YXmlNode& node = archive.GetNode();
  if (!YMIDIController::StoreTarget(archive, Owner, Enabled, ParameterName, TargetIndex)) {
    if (archive.IsLoading()) Reset();
    return;
  }

  Value.SerializeValue(archive, YString("Value"), 0.0);
  MaxValue.SerializeValue(archive, YString("MaxValue"), 1.0);
  Shift.SerializeValue(archive, YString("Shift"), 0);

  const YHashedName modeKey = Key("Mode");
  const YHashedName logarithmicKey = Key("Logarithmic");
  if (archive.IsStoring()) {
    node.SetAttribute(modeKey, YVariant(YString::FromCString(MidiControllerModeKeywords().GetKeyword(Mode))));
  } else {
    if (!node.HasAttribute(modeKey)) {
      Mode = ModeLogarithmic;
    } else {
      // An empty or unknown name reads as "Key".
      Mode = std::max(MidiControllerModeKeywords().Find(node.GetAttributeText(modeKey, YString())), ModeKey);
    }
    // Documents of older versions: a truth value in place of the mode.
    if (node.HasAttribute(logarithmicKey)) Mode = node.GetAttribute().GetBool() ? ModeLogarithmic : ModeLinear;
  }

  StoreInt(archive, Key("Channel"), Channel, 0);
  StoreInt(archive, Key("Note"), Note, DefaultNote);
  StoreInt(archive, Key("NoteMin"), NoteMin, 0);
  StoreInt(archive, Key("NoteMax"), NoteMax, HighestNote);
  StoreBool(archive, Key("FONR"), FONR, false);
  if (archive.IsLoading()) {
    Channel = Clamp(Channel, 0, LastChannel);
    Note = Clamp(Note, 0, HighestNote);
    NoteMin = Clamp(NoteMin, 0, HighestNote);
    NoteMax = Clamp(NoteMax, 0, HighestNote);
  }
}

bool YMIDINoteController::MapNote(int32_t note, double bend, double& position) const {
  if (!IsPitchMode()) return false;
  if (!FONR && (note < NoteMin || note > NoteMax)) return false;
  double d = 0.0;
  if (Mode == ModeKeyInOctave) {
    d = Clamp01(PitchClass(note) / 11.0);
  } else if (Mode == ModeKey || NoteMin == NoteMax) {
    // A range of one note has no width: at or above it is the top. The
    // frequency modes take the same rule rather than divide by zero.
    d = NoteMax == NoteMin ? (note >= NoteMin ? 1.0 : 0.0) : Clamp01(double(note - NoteMin) / (NoteMax - NoteMin));
  } else {
    const double f = NoteFrequency(note + ShiftNumber + bend);
    const bool logarithmic = Mode == ModeLogarithmic;
    if (NoteMin != 0 || NoteMax != HighestNote) {
      const double low = NoteFrequency(NoteMin);
      const double high = NoteFrequency(NoteMax);
      d = logarithmic ? (std::log10(f) - std::log10(low)) / (std::log10(high) - std::log10(low))
                      : (f - low) / (high - low);
      d = Clamp01(d);
    } else {
      // The whole note range: the audio band is the scale.
      d = logarithmic ? std::log10(f) / Decades - Log10LowestOverDecades : (f - LowestFrequency) / FrequencySpan;
    }
  }
  const double low = Value.GetNumber();
  position = Clamp01(low + (MaxValue.GetNumber() - low) * d);
  return true;
}

void YMIDINoteController::SetTarget(double value) const {
  YMIDIController::SetTarget(Owner, TargetIndex, value, true);
}

bool YMIDINoteController::ProcessNote(const YMIDINoteEvent& event, double bend) {
  const bool on = event.Kind == YMIDINoteEvent::NoteOn;
  if (!on && event.Kind != YMIDINoteEvent::NoteOff) return false;
  const int32_t note = event.Note;
  switch (Mode) {
    case ModeKey:
    case ModeKeyInOctave:
    case ModeLinear:
    case ModeLogarithmic: {
      if (!on) return false;
      double position = 0.0;
      if (MapNote(note, bend, position)) SetTarget(position);
      return true;
    }
    case ModeOnOff:
    case ModeOnOffAllOctaves:
      if (Mode == ModeOnOff ? note == Note : PitchClass(note) == PitchClass(Note)) {
        SetTarget(on ? MaxValue.GetNumber() : Value.GetNumber());
      }
      return false;
    case ModeSwitch:
    case ModeSwitchAllOctaves:
      if (on && (Mode == ModeSwitch ? note == Note : PitchClass(note) == PitchClass(Note))) {
        const YParameter* target = GetTarget();
        if (target != nullptr) SetTarget(target->GetNormalized() >= 0.5 ? Value.GetNumber() : MaxValue.GetNumber());
      }
      return false;
    case ModeVelocity:
    case ModeVelocityOn:
    case ModeVelocityOff:
      if ((Mode == ModeVelocityOn && !on) || (Mode == ModeVelocityOff && on)) return false;
      if (note >= NoteMin && note <= NoteMax) {
        const double low = Value.GetNumber();
        SetTarget(low + (MaxValue.GetNumber() - low) * event.Velocity);
      }
      return false;
    default:
      return false;
  }
}

void YMIDINoteController::ProcessPitchBend(int32_t lastNote, double bend) {
  double position = 0.0;
  if (MapNote(lastNote, bend, position)) SetTarget(position);
}
