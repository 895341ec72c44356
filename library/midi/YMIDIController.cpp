#include "midi/YMIDIController.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "params/YLinkOwner.h"
#include "params/YParameterLink.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YSettingsValues.h"
#include "system/YXmlNode.h"

namespace {

// ---- the source table ----

// Controller numbers with a name of their own; the others show only their
// category word and number.
struct NamedRange {
  int32_t First;
  int32_t Last;
  const char* Category;
  // Either one name per number (Names) or a counted name ("Knob" 1, 2, ...).
  const char* const* Names;
  const char* Counted;
};

constexpr const char* GlobalNames[] = {
    "Bank select", "Modulation wheel", "Breath controller", "", "Foot controller", "Glide time",
    "Data entry",  "Volume",           "Balance",           "", "Panorama",        "Expression",
    "Effect 1",    "Effect 2"};
constexpr const char* PedalNames[] = {"Sustain", "Portamento", "Sostenuto", "Soft pedal", "Legato", "Hold 2"};
constexpr const char* SynthNames[] = {"Sound variation", "Resonance", "Release time", "Attack time", "Cut-off"};
constexpr const char* EffectNames[] = {"Reverb", "Tremolo", "Chorus", "Detune", "Phaser"};
constexpr const char* ActionNames[] = {"All sound off", "All controllers off",
                                       "Local control", "All notes off",
                                       "off",           "on",
                                       "Mono on",       "Poly on"};
constexpr const char* SpecialNames[] = {"Aftertouch",  "Pitch-bend", "Velocity (on & off)", "Velocity (on)",
                                        "Note on/off", "Note index", "Note index (on)"};

constexpr NamedRange ControllerRanges[] = {
    {0, 13, "Global", GlobalNames, nullptr}, {14, 15, "User", nullptr, nullptr},
    {16, 21, "User", nullptr, "Knob"},       {22, 31, "User", nullptr, "Ctrl"},
    {32, 63, "X", nullptr, nullptr},         {64, 69, "Pedals", PedalNames, nullptr},
    {70, 74, "Synth", SynthNames, nullptr},  {75, 79, "Synth", nullptr, "Control"},
    {80, 90, "Synth", nullptr, "Tone"},      {91, 95, "Effects", EffectNames, nullptr},
    {96, 119, "Utility", nullptr, nullptr},  {120, 127, "Action", ActionNames, nullptr},
};

std::string MakeSourceName(int32_t source) {
  if (source >= YMIDIController::FirstMainSource) {
    return "Main " + std::to_string(source - YMIDIController::FirstMainSource + 1);
  }
  if (source >= YMIDIController::ControllerSourceCount) {
    return std::string("Special ") + SpecialNames[source - YMIDIController::ControllerSourceCount];
  }
  for (const NamedRange& range : ControllerRanges) {
    if (source < range.First || source > range.Last) continue;
    char number[12];
    std::snprintf(number, sizeof number, "%03d", int(source));
    std::string text = std::string(range.Category) + " " + number;
    if (range.Names != nullptr && *range.Names[source - range.First] != 0) {
      text += std::string(" ") + range.Names[source - range.First];
    } else if (range.Counted != nullptr) {
      text += std::string(" ") + range.Counted + " " + std::to_string(source - range.First + 1);
    }
    return text;
  }
  return std::string();
}

// Built once, on first use (thread-safe); the selection parameters keep the
// address of Table.
struct SourceNames {
  SourceNames() {
    for (int32_t i = 0; i < YMIDIController::SourceCount; ++i) {
      Texts[size_t(i)] = MakeSourceName(i);
      Pointers[size_t(i)] = Texts[size_t(i)].c_str();
    }
  }
  std::array<std::string, YMIDIController::SourceCount> Texts;
  std::array<const char*, YMIDIController::SourceCount> Pointers{};
  const char* const* Table = Pointers.data();
};

const SourceNames& GetSourceNames() {
  static const SourceNames names;
  return names;
}

// ---- parameters ----

void InitNumbered(YParameter& parameter, int32_t index, const char* word) {
  // No owner and no settings name: the controller list stores and publishes
  // these parameters itself.
  parameter.Init(nullptr, YMIDIController::NumberedName(index, word), YString(YParameter::UnstoredIdentifier),
                 YString());
}

// Every setting back to its default, clamped into its range, without events.
void ResetToDefault(YParameter& parameter) {
  if (YValue* value = parameter.GetValue()) {
    value->ResetToDefault();
    value->Clamp();
  }
}

void ResetToDefault(YSwitchParameter& parameter) {
  parameter.GetStore().Get<int8_t>() = parameter.GetDefault() ? 1 : 0;
  parameter.GetStore().MarkChanged();
}

int32_t Clamp(int32_t value, int32_t low, int32_t high) { return std::min(std::max(value, low), high); }

YHashedName Key(const char* name) { return YHashedName::FromAscii(name); }

constexpr int32_t LastChannel = 16;
constexpr uint8_t ControlChange = 0xB0;

}  // namespace

YMIDIController::YMIDIController(YLinkOwner* owner, int32_t index)
    : Enabled(YValueStore::Bind(EnabledOn)),
      Invert(YValueStore::Bind(InvertOn)),
      Value(owner, &TargetIndex, 0.0),
      MaxValue(owner, &TargetIndex, 1.0),
      Range(YValueStore::Own<double>(1.0), 0.0, 1.0),
      Controller(YValueStore::Bind(ControllerIndex), SourceCount, &GetSourceNames().Table),
      Owner(owner) {
  Enabled.Init(nullptr, NumberedName(index, "Enabled"), YString(YParameter::UnstoredIdentifier), YString(), false, 0,
               false);
  Invert.Init(nullptr, NumberedName(index, "Invert"), YString(YParameter::UnstoredIdentifier), YString(), false, 0,
              false);
  InitNumbered(Value, index, "Value");
  InitNumbered(MaxValue, index, "MaxValue");
  InitNumbered(Range, index, "Range");
  Controller.Init(nullptr, NumberedName(index, "Controller"), YString(YParameter::UnstoredIdentifier), YString(),
                  DefaultSource);
}

YMIDIController::~YMIDIController() = default;

YString YMIDIController::NumberedName(int32_t index, const char* word) {
  return YString::FromCString((std::to_string(index + 1) + " " + word).c_str());
}

const char* YMIDIController::GetSourceName(int32_t source) {
  return source >= 0 && source < SourceCount ? GetSourceNames().Table[source] : "";
}

void YMIDIController::Reset() {
  TargetIndex = -1;
  ParameterName = YString();
  ResetToDefault(Enabled);
  ResetToDefault(Invert);
  ResetToDefault(Value);
  ResetToDefault(MaxValue);
  ResetToDefault(Range);
  ResetToDefault(Controller);
  Channel = 0;
  RangeMode = RangeValueToMax;
  Interpolated = true;
  Trigger = false;
  Toggle = false;
}

int32_t YMIDIController::ResolveTargetName(YLinkOwner* owner, const YString& name) {
  return name.IsEmpty() || owner == nullptr ? -1 : owner->ResolveLinkTargetName(name);
}

void YMIDIController::ResolveTarget() { TargetIndex = ResolveTargetName(Owner, ParameterName); }

bool YMIDIController::StoreTarget(const YSettingsArchive& archive, YLinkOwner* owner, YSwitchParameter& enabled,
                                  YString& parameterName, int32_t& targetIndex) {
  YXmlNode& node = archive.GetNode();
  enabled.SerializeValue(archive, YString("Enabled"), false);
  const YHashedName nameKey = Key("ParameterName");
  if (archive.IsStoring()) {
    if (parameterName.IsEmpty()) return false;
    node.SetAttribute(nameKey, YVariant(parameterName));
    return true;
  }
  const YString name = node.GetAttributeText(nameKey, YString());
  if (name.IsEmpty()) return false;
  parameterName = name;
  targetIndex = ResolveTargetName(owner, name);
  // A target found under an older or a similar name is saved under its
  // current one next time.
  if (targetIndex >= 0) {
    const YString current = owner->GetLinkTargetName(targetIndex);
    if (!current.IsEmpty()) parameterName = current;
  }
  return true;
}

void YMIDIController::Store(const YSettingsArchive& archive) {
  using namespace YSettingsValues;
  if (!StoreTarget(archive, Owner, Enabled, ParameterName, TargetIndex)) {
    if (archive.IsLoading()) Reset();
    return;
  }
  Value.SerializeValue(archive, YString("Value"), 0.0);
  MaxValue.SerializeValue(archive, YString("MaxValue"), 1.0);
  Range.SerializeValue(archive, YString("Range"), 1.0);
  Invert.SerializeValue(archive, YString("Invert"), false);
  StoreInt(archive, Key("Channel"), Channel, 0);
  int32_t source = ControllerIndex;
  StoreInt(archive, Key("Controller"), source, DefaultSource);
  StoreInt(archive, Key("FullRange"), RangeMode, RangeValueToMax);
  StoreBool(archive, Key("Interpolated"), Interpolated, true);
  StoreBool(archive, Key("Trigger"), Trigger, false);
  StoreBool(archive, Key("Toggle"), Toggle, false);
  if (archive.IsLoading()) {
    // A channel outside 0..16 would never match; a source outside the table
    // has no text.
    Channel = Clamp(Channel, 0, LastChannel);
    Controller.GetSelectionValue().SetIndex(Clamp(source, 0, SourceCount - 1));
  }
}

int32_t YMIDIController::GetSourceNumber() const {
  const int32_t index = ControllerIndex;
  if (index < FirstMainSource) return index;
  const int32_t assignment = index - FirstMainSource + 1;
  return Owner != nullptr ? Owner->GetMainController(assignment) : YLinkOwner::GetInitialMainController(assignment);
}

bool YMIDIController::TakesChannel(int32_t source, int32_t channel, bool singleChannel,
                                   int32_t lastNoteChannel) const {
  if (Channel == channel + 1) return true;
  if (Channel != 0) return false;
  if (source >= VelocitySource && source <= NoteIndexOnSource) return true;
  return !singleChannel || lastNoteChannel < 0 || lastNoteChannel == channel;
}

bool YMIDIController::Matches(int32_t source, int32_t channel, bool singleChannel, int32_t lastNoteChannel) const {
  return Enabled.IsOn() && GetSourceNumber() == source &&
         TakesChannel(source, channel, singleChannel, lastNoteChannel);
}

double YMIDIController::MapDeflection(double d) const {
  // The link range mapping takes the position m = (d + 1) / 2 of the swing.
  return YParameterLink::MapRange((d + 1.0) / 2.0, RangeMode, Value.GetNumber(), Range.GetNumber(),
                                  MaxValue.GetNumber(), false);
}

bool YMIDIController::SetTarget(YLinkOwner* owner, int32_t index, double value, bool viaController) {
  if (owner == nullptr || index < 0 || index >= owner->GetLinkTargetCount()) return false;
  YParameter* target = owner->GetLinkTarget(index);
  if (target == nullptr) return false;
  if (viaController) {
    owner->SetParameterFromController(index, value);
    target->SetNormalized(value);
  } else if (target->SetNormalized(value)) {
    target->SetProcessingNormalized(target->GetNormalized());
  }
  owner->ParameterEdited(index, value);
  return true;
}

void YMIDIController::Apply(double value, int32_t channel, int32_t source) {
  if (Toggle) {
    if (!Trigger) {
      // Only a rising crossing of 0.5 flips.
      const bool wasHigh = ToggleLatch;
      ToggleLatch = value >= 0.5;
      if (wasHigh || value < 0.5) return;
    }
    const YParameter* target = GetTarget();
    if (target == nullptr) return;
    SetTarget(Owner, TargetIndex, target->GetNormalized() < 0.5 ? 1.0 : 0.0, false);
    return;
  }

  const bool invert = Invert.IsOn();
  if (Trigger) {
    const bool press = value >= 0.5;
    const double position = MapDeflection(press != invert ? 1.0 : -1.0);
    if (press && Owner != nullptr) {
      // The release comes back through the plug-in's own MIDI processing as
      // a controller change with value 0. The source number travels as the
      // (signed) controller byte: for sources 128 to 134 it matches no link.
      const uint8_t release[4] = {uint8_t(ControlChange | (channel & 0x0F)), uint8_t(source & 0xFF), 0, 1};
      Owner->ScheduleMIDIEvent(ReleaseDelay, release);
    }
    SetTarget(Owner, TargetIndex, position, false);
    return;
  }

  const double d = invert ? 1.0 - 2.0 * value : 2.0 * value - 1.0;
  SetTarget(Owner, TargetIndex, MapDeflection(d), Interpolated);
}
